#include <velm/base/gk_error.h>
#include <velm/curve/VELMBSCurve.h>
#include <velm/curve/VELMCurveDerivatives.h>
#include <velm/curve/VELMLine.h>
#include <velm/poly/glib_crv_2dto3d.h>
#include <velm/poly/glib_shared.h>
#include <velm/surface/gk_bssurface.h>
#include <velm/surface/gk_flat.h>

#include <cmath>
#include <functional>
#include <numeric>
#include <optional>
#include <utility>

#include "numerics/budget.h"
#include "numerics/limits.h"
#include "poly/cubic_fit.h"
#include "poly/non_rational.h"

using namespace velm::detail;

namespace {

constexpr const char* kSource = "glib_crv_2dto3d";
constexpr int kNewtonSteps = 8;

/// Lends a snapper the default controller, and leaves it with none.
class DefaultSnapping {
 public:
  explicit DefaultSnapping(VELMSnapper3D& snapper) : m_snapper(snapper) { m_snapper.setCntl(&m_controller); }
  DefaultSnapping(const DefaultSnapping&) = delete;
  DefaultSnapping& operator=(const DefaultSnapping&) = delete;
  ~DefaultSnapping() { m_snapper.setCntl(nullptr); }

 private:
  VELMSnapper3D& m_snapper;
  VELMSnapController3D m_controller;
};

VELMPoint3D snapped(VELMPoint3D point, const VELMSnapper3D& snapper) {
  snapper.snapPoint(&point);
  return point;
}

void clearRange(Gk_Domain* domain) {
  if (domain) *domain = {0, 0};
}

VELMCurve3DHandle sharedCurve(const VELMBaseCurve3DHandle& base, const Gk_Domain& range, Gk_Domain* domain) {
  if (domain) *domain = range;
  const Gk_LinMap identity(1, 0);  // The default map of a line without length has no inverse.
  return VELMCurve3D::Create(base, &identity);
}

/// A well-formed p-curve on its surface, which must outlive it.
class Trace {
 public:
  /// Without a net, the surface counts as one whose degrees add up to 9.
  Trace(const VELMBSplineDef2D& pcurve, const Gk_BaseSurface3& surface, double degreeSum = 9)
      : m_pcurve(pcurve),
        m_surface(surface),
        m_params(sampleParameters(pcurve.knots(), steps(pcurve, degreeSum))),
        m_corners(cornersOf(pcurve)) {}
  Trace(const VELMBSplineDef2D& pcurve, const Gk_BSSurface3& net)
      : Trace(pcurve, net, static_cast<double>(net.getData().uDegree()) + net.getData().vDegree()) {}

  VELMPoint3D at(double t) const {
    if (m_budget) m_budget->charge();
    return m_surface.eval(m_pcurve.eval(t, nullptr), nullptr);
  }
  /// The point at t and the derivative of the trace there, which costs about two points.
  std::pair<VELMPoint3D, VELMPoint3D> withTangent(double t) const {
    if (m_budget) m_budget->charge(2);
    VELMCurveDerivatives2D pcurve(2);
    m_pcurve.eval(t, &pcurve);
    Gk_Flat3 flat(2);
    const VELMPoint3D point = m_surface.eval(pcurve.location(), &flat);
    const VELMPoint2D along = pcurve.derivative(1);
    return {point, flat.uDeriv() * along[0] + flat.vDeriv() * along[1]};
  }
  /// Charges `budget` for every point evaluated from now on, by its cost.
  void chargeTo(Budget* budget) const { m_budget = budget; }
  Gk_Domain range() const { return m_pcurve.getDomain(); }
  /// Where to take the first samples.
  const std::vector<double>& params() const { return m_params; }
  /// Those of them where the trace may turn a corner.
  const std::vector<double>& corners() const { return m_corners; }

  bool isCollapsed() const {
    const double zero = GLIB_Shared::GetZero();
    const VELMPoint3D start = at(range().low());
    return start.DistanceTo(at(range().locate(0.5))) < zero && start.DistanceTo(at(range().high())) < zero;
  }

 private:
  static int steps(const VELMBSplineDef2D& pcurve, double degreeSum) {
    constexpr double kMostSteps = 10;
    return static_cast<int>(std::clamp(pcurve.degree() * degreeSum, 1.0, kMostSteps));
  }

  VELMBSCurve2D m_pcurve;
  const Gk_BaseSurface3& m_surface;
  std::vector<double> m_params;
  std::vector<double> m_corners;
  mutable Budget* m_budget = nullptr;
};

/// The distance within which the result must follow its trace: the caller's tolerance, or the library's where that
/// is less or the caller's is no distance.
double accuracyFor(double tolerance) {
  const double library = GLIB_Shared::GetTol();
  return tolerance > 0 && tolerance < library ? tolerance : library;
}

/// Whether the numbers of the range can keep the knots of many samples apart.
bool canHoldKnots(const Gk_Domain& range) {
  constexpr double kResolution = 1e-9;
  return range.length() > kResolution * std::max(std::abs(range.low()), std::abs(range.high()));
}

/// The cubic over `range` that follows `trace` from the first of `params` to the last, by chord length.
VELMCurve3DHandle curveThrough(const std::function<VELMPoint3D(double)>& trace, const std::vector<double>& params,
                               const std::vector<double>& corners, double tolerance, const Gk_Domain& range,
                               Gk_Domain* domain, Budget& budget,
                               std::size_t samplesPerFirst = limits::kMostFitSamplesPerFirst) {
  if (!canHoldKnots(range)) return {};
  FitRequest<3> request;
  request.trace = trace;
  request.params = params;
  request.corners = corners;
  request.range = range;
  request.tol = accuracyFor(tolerance);
  request.repeat = tolerance;
  request.maxSamples = samplesPerFirst * params.size();
  request.budget = &budget;
  CubicFit<3> fit = fitCubic(request);
  if (!fit.def.isWellFormed()) return {};
  VELM_CHECK(fit.met, kSource, "the curve did not meet the tolerance within its limits, and the last fit is given");
  return sharedCurve(new VELMBSCurve3D(fit.def), fit.def.domain(), domain);
}

enum class Controller { Default, SnappersOwn };

template <class Surface>
VELMCurve3DHandle sampledCurve(const VELMBSplineDef2D& pcurve, const Surface& surface, VELMSnapper3D& snapper,
                               Controller controller, double tolerance, Gk_Domain* domain, int reportLine) {
  clearRange(domain);
  if (!VELM_CHECK(pcurve.isWellFormed(), kSource, reportLine,
                  "a curve on a surface needs a well-formed parameter curve"))
    return {};
  const Trace trace(pcurve, surface);
  if (trace.isCollapsed()) return {};
  std::optional<DefaultSnapping> snapping;
  if (controller == Controller::Default) snapping.emplace(snapper);
  Budget budget(limits::kCurveOnSurfaceFitWork, static_cast<std::int64_t>(trace.params().size()));
  return curveThrough([&](double t) { return snapped(trace.at(t), snapper); }, trace.params(), trace.corners(),
                      tolerance, trace.range(), domain, budget);
}

/// The point of a trace nearest to a target, near a guess: steps of `step` lead from the guess while they bring it
/// nearer, within the trace's range and at most `mostSteps` of them each way; Newton's steps between the neighbours
/// of the last find the point.
VELMPoint3D nearPoint(const Trace& trace, const VELMPoint3D& target, double guess, double step, int mostSteps) {
  const Gk_Domain range = trace.range();
  const auto distance = [&](double t) { return target.DistanceTo(trace.at(range.stick(t))); };
  double here = range.stick(guess), nearest = distance(here);
  for (const double direction : {-1.0, 1.0}) {
    for (int i = 0; i < mostSteps; ++i) {
      const double there = range.stick(here + direction * step), farther = distance(there);
      if (!(farther < nearest)) break;
      here = there;
      nearest = farther;
    }
  }
  // Then Newton's steps on the foot, kept to the neighbours of the last step, while they bring it nearer.
  const Gk_Domain bracket(range.stick(here - step), range.stick(here + step));
  auto [point, tangent] = trace.withTangent(here);
  for (int i = 0; i < kNewtonSteps && tangent.LengthSquared() > 0; ++i) {
    const double next = bracket.stick(here + (target - point) * tangent / tangent.LengthSquared());
    if (!std::isfinite(next) || next == here) break;
    const auto [there, along] = trace.withTangent(next);
    const double farther = target.DistanceTo(there);
    if (!(farther < nearest)) break;
    here = next;
    nearest = farther;
    point = there;
    tangent = along;
  }
  return point;
}

/// The midpoints between a trace and the points of the other that are nearest to it.
std::function<VELMPoint3D(double)> meanTrace(const Trace& sampled, const Trace& other, const VELMSnapper3D& snapper) {
  const Gk_Domain from = sampled.range(), onto = other.range();
  const int steps = static_cast<int>(std::max<std::size_t>(sampled.params().size() - 1, 1));
  const double step = onto.length() / steps;
  return [&sampled, &other, &snapper, from, onto, step, steps](double t) {
    const VELMPoint3D point = snapped(sampled.at(t), snapper);
    const double guess = onto.locate((t - from.low()) / from.length());
    return (point + snapped(nearPoint(other, point, guess, step, steps), snapper)) / 2;
  };
}

}  // namespace

VELMCurve3DHandle ConstructCurve(const VELMBSplineDef2D& pcurve, const Gk_Plane3Def& plane, VELMSnapper3D& snapper,
                                 double /*unusedTolerance*/, Gk_Domain* domain) {
  clearRange(domain);
  const int count = pcurve.controlPoints().size();
  if (!VELM_CHECK(count == 2 || pcurve.isWellFormed(), kSource,
                  "a curve on a plane needs a well-formed parameter curve"))
    return {};
  const Gk_Plane3 surface(plane);
  const DefaultSnapping snapping(snapper);
  const auto image = [&](int i) { return snapped(surface.eval(pcurve.controlPoint(i).GetCoords()), snapper); };

  if (count == 2) {
    const VELMPoint3D start = image(0), chord = image(1) - start;
    return sharedCurve(new VELMLine3D(start, chord.Normalize()), {0, chord.Length()}, domain);
  }
  VELMPolygonWeight3D points(count);
  for (int i = 0; i < count; ++i) points[i] = {image(i), pcurve.controlPoint(i).GetWeight(), true};
  const VELMBSplineDef3D def(pcurve.knots(), points, pcurve.isPeriodic());
  return sharedCurve(new VELMBSCurve3D(def), def.domain(), domain);
}

VELMCurve3DHandle ConstructCurve(const VELMBSplineDef2D& pcurve, const VELMBSplineNetDef3D& net, VELMSnapper3D& snapper,
                                 double tolerance, Gk_Domain* domain) {
  clearRange(domain);
  if (pcurve.domain().isDegenerate()) return {};
  const Gk_BSSurface3 surface{Gk_BSSurface3Def(net)};
  return sampledCurve(pcurve, surface, snapper, Controller::Default, tolerance, domain, 202);
}

VELMCurve3DHandle ConstructCurve(const VELMBSplineDef2D& pcurve, const Gk_Cone3Def& cone, VELMSnapper3D& snapper,
                                 double tolerance, Gk_Domain* domain) {
  return sampledCurve(pcurve, Gk_Cone3(cone), snapper, Controller::SnappersOwn, tolerance, domain, 341);
}

VELMCurve3DHandle ConstructCurve(const VELMBSplineDef2D& pcurve, const Gk_Ellipsoid3Def& ellipsoid,
                                 VELMSnapper3D& snapper, double tolerance, Gk_Domain* domain) {
  return sampledCurve(pcurve, Gk_Ellipsoid3(ellipsoid), snapper, Controller::SnappersOwn, tolerance, domain, 470);
}

VELMCurve3DHandle ConstructCurve(const VELMBSplineDef2D& pcurve, const Gk_SpunSurface3Def& spun, VELMSnapper3D& snapper,
                                 double tolerance, Gk_Domain* domain) {
  return sampledCurve(pcurve, Gk_SpunSurface3(spun), snapper, Controller::SnappersOwn, tolerance, domain, 599);
}

VELMCurve3DHandle ConstructCurve(const VELMBSplineDef2D& pcurve1, const VELMBSplineNetDef3D& net1,
                                 const VELMBSplineDef2D& pcurve2, const VELMBSplineNetDef3D& net2,
                                 VELMSnapper3D& snapper, double tolerance, Gk_Domain* domain) {
  clearRange(domain);
  if (!VELM_CHECK(pcurve1.isWellFormed() && pcurve2.isWellFormed(), kSource, 1060,
                  "a curve on two surfaces needs two well-formed parameter curves"))
    return {};
  const Gk_BSSurface3 surface1{Gk_BSSurface3Def(net1)}, surface2{Gk_BSSurface3Def(net2)};
  const Trace first(pcurve1, surface1), second(pcurve2, surface2);
  if (first.isCollapsed()) return {};
  const bool secondIsCheaper = second.params().size() < first.params().size();
  const Trace &sampled = secondIsCheaper ? second : first, &other = secondIsCheaper ? first : second;
  const DefaultSnapping snapping(snapper);
  // Every point that either side evaluates counts, the walks to the nearest point included.
  Budget budget(limits::kCurveOnTwoNetsFitWork, static_cast<std::int64_t>(sampled.params().size()));
  first.chargeTo(&budget);
  second.chargeTo(&budget);
  return curveThrough(meanTrace(sampled, other, snapper), sampled.params(), sampled.corners(), tolerance, first.range(),
                      domain, budget, limits::kMostMeanFitSamplesPerFirst);
}
