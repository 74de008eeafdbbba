// The exporter tests' fixture: each test runs in the model's unit and, through the scaled exporter, in metres.
#pragma once

#include <velm/geometry.h>

#include <cmath>
#include <memory>
#include <numeric>

#include "support/support.h"

constexpr long kOk = VELMResult::Ok, kFailure = VELMResult::Failure;

/// Room for three numbers, marked so that a test sees whether a query wrote them.
struct Triple {
  static constexpr double kUnwritten = -777;

  operator double*() { return values; }
  bool isUnwritten() const { return std::ranges::count(values, kUnwritten) == 3; }
  testing::AssertionResult Is(const VELMPoint3D& expected) const {
    return Near(VELMPoint3D(values[0], values[1], values[2]), expected);
  }

  double values[3] = {kUnwritten, kUnwritten, kUnwritten};
};

class Exporting : public testing::TestWithParam<VELMUnit> {
 protected:
  VELMIdentifier curveId(const VELMBaseCurve3DHandle& base, const Gk_LinMap* map = nullptr) {
    return identify(VELMCurve3D::Create(base, map));
  }
  VELMIdentifier pcurveId(const VELMBaseCurve2DHandle& base, const Gk_LinMap& map = {}) {
    return identify(VELMCurve2D::Create(base, map));
  }
  VELMIdentifier surfaceId(const Gk_BaseSurface3Handle& base, bool forward = true, const Gk_BiLinMap& map = {}) {
    return identify(Gk_Surface3::Create(base, forward, map));
  }

  const VELMPoint3D x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, place{10, 20, 30};
  const VELMIdentifier unknown{std::uint64_t{8}, VELMGeometryExporter::VELMGeometryTypeCurve, nullptr, ""};
  /// What a length of the model is multiplied by.
  const double s = GetParam() == VELMUnit::Meter ? 0.001 : 1;
  VELMDocument document{GetParam(), u"plain"};
  const std::unique_ptr<VELMGkGeometryExporter> exporter =
      s == 1 ? std::make_unique<VELMGkGeometryExporter>(&document)
             : std::make_unique<VELMGkScaledGeometryExporter>(&document);
  Triple origin, xAxis, zAxis;

 private:
  template <class Wrapper>
  VELMIdentifier identify(Wrapper* wrapper) {
    m_held.emplace_back(wrapper);
    VELMIdentifier id;
    wrapper->GetIdentifier(exporter.get(), id);
    return id;
  }

  std::vector<VELMReferenceHandle> m_held;
};

/// Knot vectors of degree 2 that match a count of control points but describe no spline: breaks that do not increase,
/// one that is not a number, a multiplicity of 0, and a step too small for any basis function.
struct IllFormedKnots {
  static constexpr int kDegree = 2;
  int count() const { return std::accumulate(mults.begin(), mults.end(), 0) - kDegree + 1; }
  int breakCount() const { return static_cast<int>(breaks.size()); }

  const char* name;
  std::vector<double> breaks;
  std::vector<int> mults;
};

inline std::vector<IllFormedKnots> illFormedKnots() {
  return {{"decreasing", {0, 0.7, 0.3, 1}, {2, 1, 1, 2}},
          {"repeated", {0, 0.5, 0.5, 1}, {2, 1, 1, 2}},
          {"not a number", {0, std::nan(""), 0.6, 1}, {2, 1, 1, 2}},
          {"a multiplicity of 0", {0, 0.5, 1}, {2, 0, 2}},
          {"a denormal step", {0, 1e-310, 1}, {2, 1, 2}}};
}

#define IN_BOTH_UNITS(Suite)                                                                \
  INSTANTIATE_TEST_SUITE_P(, Suite, testing::Values(VELMUnit::Millimeter, VELMUnit::Meter), \
                           [](const auto& test) { return test.index == 0 ? "Plain" : "Scaled"; })
