// The codes in which translators receive the kinds of geometry.
#pragma once

// The values are fixed codes, so a new kind needs an unused number and the present ones must keep
// theirs.
enum class VELM3DCurveType {
  Unknown = 0,
  Linear = 1,
  Circular = 2,
  Elliptical = 3,
  Nurbs = 4,
  Intersection = 5,
  SPCurve = 6
};

// Nurbs is 1 here, 4 for 3D curves and 6 for surfaces, so a code means nothing without its
// enumeration.
enum class VELM2DCurveType { Unknown = 0, Nurbs = 1 };

enum class VELMSurfaceType {
  Unknown = 0,
  Planar = 1,
  Cylindrical = 2,
  Conical = 3,
  Spherical = 4,
  Toroidal = 5,
  Nurbs = 6,
  Revolved = 7,
  Extruded = 8,
  Offset = 9,
  ConstantRadiusRollingBallBlend = 10,
};

enum class VELMParamClosureType { Unknown = 0, Periodic = 3 };

enum class VELMToroidalSurfaceType { Unknown = 0, Doughnut = 1, Apple = 2, Lemon = 3 };

enum class VELMBlendConvexity { Unknown = 0, Convex = 1, Concave = 2 };
