#pragma once

#include <velm/spline/VELMBSplineDef.h>

/// A start for inverting `point`: the parameter that belongs to the nearest place on the control polygon, or to the
/// first control point when no segment has a length. `place`, which may be null, receives that place. A definition
/// without points is reported and gives 0.
VELM_GEOMETRY_API double guessParamFromControlPolygon(const VELMBSplineDef2D& def, const VELMPoint2D& point,
                                                      VELMWeightPoint2D* place = nullptr);
VELM_GEOMETRY_API double guessParamFromControlPolygon(const VELMBSplineDef3D& def, const VELMPoint3D& point,
                                                      VELMWeightPoint3D* place = nullptr);
