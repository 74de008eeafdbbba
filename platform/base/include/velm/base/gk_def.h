#pragma once

#include <velm/base/export.h>

#include <cmath>

/// The process-wide tolerances. They are read at each use; a host may set them at start-up.
class VELM_BASE_API Gk_Def {
 public:
  static double FuzzPos;   ///< positions: 1e-6
  static double FuzzSnap;  ///< snapping: 1e-6
  static double FuzzReal;  ///< ratios and directions: 1e-10
  static double FuzzKnot;  ///< knots: 1e-10

  static constexpr double VELMPI = 3.14159265358979323846;
  static constexpr double VELM2PI = 2 * VELMPI;
};

/// Comparisons within a tolerance, and a few numeric functions.
class Gk_Func {
 public:
  static bool equal(double a, double b, double tol) { return std::abs(a - b) <= tol; }
  static bool lesseq(double a, double b, double tol) { return a <= b + tol; }
  static bool notInRange(int low, int x, int high) { return x < low || x > high; }

  /// The angle of (x, y) in (-pi, pi]; 0 for the origin.
  static double atan2(double y, double x) {
    // Adding 0 turns a negative zero, which would select the far side of the cut, into a positive one.
    const double angle = std::atan2(y + 0.0, x + 0.0);
    return angle == -Gk_Def::VELMPI ? Gk_Def::VELMPI : angle;
  }

  /// n over k; 0 for k outside 0..n.
  static double binCoeff(int n, int k) {
    if (k < 0 || k > n) return 0;
    double value = 1;
    for (int i = 1; i <= k && i <= n - k; ++i) value = value * (n - i + 1) / i;
    return value;
  }

  /// The parameter at which a rational segment with end weights w0 and w1 has covered `ratio` of its length.
  static double projectConvexRatio(double ratio, double w0, double w1) {
    const double sum = ratio * w0 + (1 - ratio) * w1;
    return sum == 0 ? ratio : ratio * w0 / sum;
  }
};
