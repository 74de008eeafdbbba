// The surfaces that the laws in surface/laws_test.cpp are tried on. A new kind of surface adds its lines to the table.
#pragma once

#include <velm/surface/gk_surface.h>

#include "support/support.h"

struct SampleSurface {
  std::string name;
  Gk_BaseSurface3Handle surface;
  /// The bounded part that is sampled. Poles may lie on its border, but not at gridOver()'s inner pairs.
  Gk_Span span;
  /// How far the B-spline form may lie from the surface.
  double formTol = 1e-8;
  /// False where the normal is opposite to Su x Sv.
  bool forward = true;
  /// False for a kind that takes points off the surface along something other than its normals.
  bool findsFeet = true;
  /// False where the principal range of u is that of an open profile.
  bool rangesArePeriods = true;
};

/// Fresh surfaces of size about 10.
std::vector<SampleSurface> sampleSurfaces();

/// Fresh surfaces again: each of them bare, and inside a reversed, a scaled, a mirrored and a crossed wrapper.
std::vector<SampleSurface> sampleSurfacesAndWrappers();

/// An uneven grid of pairs inside the span, clear of round fractions and so of knots; `withBorder` extends it to the
/// sides and corners.
std::vector<VELMPoint2D> gridOver(const Gk_Span& span, bool withBorder);

/// The diagonal of the box of the surface's points on gridOver(span, true).
double sizeOver(const Gk_BaseSurface3& surface, const Gk_Span& span);

/// Whether `point` inverts to a point of `surface` within `tol` of it.
testing::AssertionResult LiesOn(const Gk_BaseSurface3& surface, const VELMPoint3D& point, double tol);

/// Whether size, entries and normal agree.
testing::AssertionResult SameFlat(const Gk_Flat3& actual, const Gk_Flat3& expected, double tol = 0);
