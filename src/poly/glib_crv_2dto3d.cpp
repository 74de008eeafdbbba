#include <velm/base/gk_error.h>
#include <velm/curve/VELMBSCurve.h>
#include <velm/curve/VELMLine.h>
#include <velm/poly/glib_crv_2dto3d.h>
#include <velm/poly/glib_shared.h>
#include <velm/surface/gk_bssurface.h>

#include <numeric>
#include <optional>

#include "poly/non_rational.h"

using namespace velm::detail;

namespace {

constexpr const char* kSource = "glib_crv_2dto3d";
constexpr int kCubic = 3;

using Points = std::vector<VELMPoint3D>;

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
      : m_pcurve(pcurve), m_surface(surface), m_params(sampleParameters(pcurve.knots(), steps(pcurve, degreeSum))) {}
  Trace(const VELMBSplineDef2D& pcurve, const Gk_BSSurface3& net)
      : Trace(pcurve, net, static_cast<double>(net.getData().uDegree()) + net.getData().vDegree()) {}

  VELMPoint3D at(double t) const { return m_surface.eval(m_pcurve.eval(t, nullptr), nullptr); }
  Gk_Domain range() const { return m_pcurve.getDomain(); }
  /// Where to take the samples.
  const std::vector<double>& params() const { return m_params; }

  bool isCollapsed() const {
    const double zero = GLIB_Shared::GetZero();
    const VELMPoint3D start = at(range().low());
    return start.DistanceTo(at(range().locate(0.5))) < zero && start.DistanceTo(at(range().high())) < zero;
  }

  Points samples(const VELMSnapper3D& snapper) const {
    Points points;
    points.reserve(m_params.size());
    for (const double t : m_params) points.push_back(snapped(at(t), snapper));
    return points;
  }

 private:
  static int steps(const VELMBSplineDef2D& pcurve, double degreeSum) {
    constexpr double kMostSteps = 10;
    return static_cast<int>(std::clamp(pcurve.degree() * degreeSum, 1.0, kMostSteps));
  }

  VELMBSCurve2D m_pcurve;
  const Gk_BaseSurface3& m_surface;
  std::vector<double> m_params;
};

Points withoutRepeats(const Points& samples, double tolerance) {
  Points kept;
  kept.reserve(samples.size());
  for (const VELMPoint3D& sample : samples) {
    const bool repeats = !kept.empty() && sample.DistanceTo(kept.back()) < tolerance;
    if (!repeats) kept.push_back(sample);
  }
  return kept;
}

/// Over [0, 1]. Points that coincide share a multiple knot.
VELMBSplineDef3D chordLengthCubic(const Points& points, const std::vector<double>& lengths) {
  Gk_Partition knots(kCubic);
  VELMPolygonWeight3D values;
  for (std::size_t i = 0, last = points.size() - 1; i <= last; ++i) {
    knots.insert(lengths[i] / lengths[last], i == 0 || i == last ? kCubic : 1);
    values.add(VELMWeightPoint3D(points[i], 1, true));
  }
  if (!knots.HasValidKnotMultiplicities()) throw Gk_Exception("Knot multiplicity is greater than Degree");
  return cubicThrough<VELMBInterpWeightPoint3D>(knots, values);
}

VELMCurve3DHandle curveThrough(const Points& samples, double tolerance, const Gk_Domain& range, Gk_Domain* domain) {
  const Points points = withoutRepeats(samples, tolerance);
  const std::vector<double> lengths = runningLengths(points);
  if (lengths.back() == 0 || !std::isfinite(lengths.back())) return {};
  VELMBSplineDef3D def = chordLengthCubic(points, lengths);
  def.reparametrize(range);
  def.knots().bsearch(range.high(), nullptr);  // Takes the rounding out of the last knot.
  if (!def.isWellFormed()) return {};
  return sharedCurve(new VELMBSCurve3D(def), def.domain(), domain);
}

enum class Controller { Default, SnappersOwn };

template <class Surface>
VELMCurve3DHandle sampledCurve(const VELMBSplineDef2D& pcurve, const Surface& surface, VELMSnapper3D& snapper,
                               Controller controller, double tolerance, Gk_Domain* domain, int reportLine) {
  clearRange(domain);
  if (!VELM_CHECK(pcurve.isWellFormed(), kSource, reportLine)) return {};
  const Trace trace(pcurve, surface);
  if (trace.isCollapsed()) return {};
  std::optional<DefaultSnapping> snapping;
  if (controller == Controller::Default) snapping.emplace(snapper);
  return curveThrough(trace.samples(snapper), tolerance, trace.range(), domain);
}

/// Looks for the point of a trace that is near a target, from guesses that increase.
class NearPointSearch {
 public:
  NearPointSearch(const Trace& trace, const std::vector<double>& guesses, const VELMPoint3D& target)
      : m_trace(trace), m_guesses(guesses), m_target(target) {}

  VELMPoint3D from(std::size_t i) const { return m_trace.at(walk(i).t); }

 private:
  struct Place {
    double t;
    double distance;
  };

  Place placeAt(double t) const { return {t, m_target.DistanceTo(m_trace.at(t))}; }

  /// A guess within the zero of `here` is taken for the same place.
  Place neighbour(const Place& here, std::size_t i) const {
    return Gk_Func::equal(m_guesses[i], here.t, m_zero) ? here : placeAt(m_guesses[i]);
  }

  /// Goes from guess to guess while that leads nearer.
  Place walk(std::size_t i) const {
    for (Place here = placeAt(m_guesses[i]);;) {
      const Place left = i > 0 ? neighbour(here, i - 1) : here;
      const Place right = i + 1 < m_guesses.size() ? neighbour(here, i + 1) : here;
      if (left.distance < here.distance) {
        here = left;
        --i;
      } else if (right.distance < here.distance) {
        here = right;
        ++i;
      } else if (left.distance > here.distance && right.distance > here.distance) {
        const Place refined = refine(left, right, here.distance);
        return refined.distance < here.distance ? refined : here;
      } else {
        return here;
      }
    }
  }

  /// The slope of the distance over a tenth of `step`, which may be negative.
  double slope(const Place& place, double step) const {
    constexpr double kProbe = 0.1;
    return (placeAt(place.t + kProbe * step).distance - place.distance) / (kProbe * step);
  }

  /// Halves the bracket until an end or its middle lies at the distance `reference`; that may be a poor place.
  Place refine(Place low, Place high, double reference) const {
    for (;;) {
      const Place middle = placeAt(std::midpoint(low.t, high.t));
      for (const Place& place : {low, middle, high})
        if (Gk_Func::equal(place.distance, reference, Gk_Def::FuzzPos)) return place;

      const double atLow = slope(low, middle.t - low.t), atHigh = slope(high, middle.t - high.t);
      if (atLow > 0 && atHigh > 0) {
        high = middle;
      } else if (atLow < 0 && atHigh < 0) {
        low = middle;
      } else if (!VELM_CHECK(atLow * atHigh <= 0, kSource, 827)) {
        return middle;  // The bracket cannot be halved any more, and the slopes are not numbers.
      } else {
        (slope(middle, high.t - middle.t) * atLow < 0 ? high : low) = middle;
        reference = high.distance;
      }
    }
  }

  const Trace& m_trace;
  const std::vector<double>& m_guesses;
  VELMPoint3D m_target;
  double m_zero = GLIB_Shared::GetZero();
};

/// The midpoints between the samples of one trace and the near points of the other.
Points meanPoints(const Trace& sampled, const Trace& other, VELMSnapper3D& snapper) {
  const Gk_Domain from = sampled.range(), onto = other.range();
  std::vector<double> guesses = sampled.params();
  for (double& t : guesses) t = onto.locate((t - from.low()) / from.length());

  const DefaultSnapping snapping(snapper);
  Points points = sampled.samples(snapper);
  for (std::size_t i = 0; i < points.size(); ++i)
    points[i] = (points[i] + snapped(NearPointSearch(other, guesses, points[i]).from(i), snapper)) / 2;
  return points;
}

}  // namespace

VELMCurve3DHandle ConstructCurve(const VELMBSplineDef2D& pcurve, const Gk_Plane3Def& plane, VELMSnapper3D& snapper,
                                 double /*unusedTolerance*/, Gk_Domain* domain) {
  clearRange(domain);
  const Gk_Plane3 surface(plane);
  const DefaultSnapping snapping(snapper);
  const auto image = [&](int i) { return snapped(surface.eval(pcurve.controlPoint(i).GetCoords()), snapper); };

  const int count = pcurve.controlPoints().size();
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
  if (!VELM_CHECK(pcurve1.isWellFormed() && pcurve2.isWellFormed(), kSource, 1060)) return {};
  const Gk_BSSurface3 surface1{Gk_BSSurface3Def(net1)}, surface2{Gk_BSSurface3Def(net2)};
  const Trace first(pcurve1, surface1), second(pcurve2, surface2);
  if (first.isCollapsed()) return {};
  const Points means = second.params().size() < first.params().size() ? meanPoints(second, first, snapper)
                                                                      : meanPoints(first, second, snapper);
  return curveThrough(means, tolerance, first.range(), domain);
}
