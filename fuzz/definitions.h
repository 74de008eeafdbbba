// Splines as a file holds them. Most are sound or have a few flaws, since only those reach the algorithms. Each array
// is exactly as long as its count says, so that reading past it is caught.
#pragma once

#include <vector>

#include "input.h"

/// One direction of a spline. The multiplicities are those of Gk_Partition.
struct RawKnots {
  explicit RawKnots(Input& in);

  int breakCount() const { return static_cast<int>(breaks.size()); }
  /// With the two outermost knots, as the flat records have them.
  std::vector<int> fullMults() const;
  Gk_Partition partition() const;

  int degree = 0;
  int pointCount = 0;
  std::vector<double> breaks;
  std::vector<int> mults;
  bool periodic = false;
  /// How many control points at the end repeat those at the start.
  int repeats = 0;
};

/// A grid of Cartesian control points, row after row. A curve is a grid of one column.
struct RawPoints {
  RawPoints(Input& in, int dim, const RawKnots& u, const RawKnots* v = nullptr);

  const double* weightsOrNull() const { return weights.empty() ? nullptr : weights.data(); }
  /// As the flat records have them: with the weights, if any, multiplied in and appended.
  std::vector<double> flat() const;
  int flatDim() const { return weights.empty() ? dim : dim + 1; }

  int dim;
  std::vector<double> coords;
  std::vector<double> weights;
};

template <int Dim>
velm::detail::BSplineDefOf<Dim> readCurveDef(Input& in);
VELMBSplineNetDef3D readNetDef(Input& in);
