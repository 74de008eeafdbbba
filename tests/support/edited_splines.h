// Fixtures for the operations that edit splines.
#pragma once

#include <velm/spline/VELMBSpline.h>

#include "support/sample_curves.h"

/// A net of two columns: the curve moved aside, and the curve itself.
VELMBSplinePolygon3D rowsAlong(const VELMBSplineDef3D& def);
VELMBSplineDef3D columnOf(const VELMBSplineDefPolygon3D& rows, int j);

/// The periodic sample curves, and two whose ends meet although their data do not repeat.
std::vector<SampleCurve> closedCurves();
/// Definitions around [0, 1] that no edit may accept, open and periodic.
std::vector<VELMBSplineDef3D> malformedCurves();

/// Whether both have the same breaks and flag, and the same control points but for rounding.
testing::AssertionResult Identical(const VELMBSplineDef3D& actual, const VELMBSplineDef3D& expected);
/// Whether `piece` has the domain `range` and there follows the closed curve, in whatever period.
testing::AssertionResult FollowsAround(const VELMBSplineDef3D& piece, const VELMBSplineDef3D& closed, Gk_Domain range);
