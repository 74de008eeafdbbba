#include "surface/profile_search.h"

#include <limits>
#include <vector>

#include "numerics/limits.h"

namespace velm::detail {
namespace {

/// Samples of a profile that has no knots to go by.
constexpr int kEvenSamples = 32;
/// How much longer the profile may be between two samples than their chord and speeds suggest.
constexpr double kLengthMargin = 1.5;
/// A stretch is cut further while it could come nearer than this share of the best distance.
constexpr double kWorthwhileShare = 0.99;

/// Collects the knots of a B-spline profile, without a copy of its control points.
class KnotVisitor final : public VELMCurveCallback3D {
 public:
  void doCallback(const VELMBSCurveDef3D& def) override { m_knots = def.knots(); }
  void doCallback(const VELMSPCurveDef3D&) override {}
  void doCallback(const VELMIntersectionCurveDef3D&) override {}
  void doCallback(const VELMEllipseDef3D&) override {}
  void doCallback(const VELMLineDef3D&) override {}
  void doDefaultCallback(const VELMBaseCurve3D*) override {}

  const Gk_Partition& knots() const { return m_knots; }

 private:
  Gk_Partition m_knots;
};

/// What the search's work grows with: a profile without knots counts as one span.
std::int64_t knotSpanCount(const VELMCurve3D& profile) {
  KnotVisitor visitor;
  profile.traverse(&visitor);
  return std::max(visitor.knots().n_brk() - 1, 1);
}

/// Increasing parameters from end to end of `range`, several for each knot span.
std::vector<double> sampleParameters(const VELMCurve3D& profile, const Gk_Domain& range) {
  KnotVisitor visitor;
  profile.traverse(&visitor);
  std::vector<double> joints = {range.low(), range.high()};
  for (const Gk_BreakPt& knot : visitor.knots().breaks()) {
    const double t = visitor.getMap().invert(knot.value());
    if (range.low() < t && t < range.high()) joints.push_back(t);
  }
  std::sort(joints.begin(), joints.end());

  const int pieces = static_cast<int>(joints.size()) - 1;
  const int perPiece = std::max(std::clamp(visitor.knots().degree(), 1, kEvenSamples) + 1, kEvenSamples / pieces);
  std::vector<double> params;
  for (int i = 0; i < pieces; ++i)
    for (int k = 0; k < perPiece; ++k) params.push_back(joints[i] + (joints[i + 1] - joints[i]) * k / perPiece);
  params.push_back(joints.back());
  return params;
}

/// Finds where a profile comes nearest to an orbit. Of places that are equally near, the one found first stays, and
/// nothing more is searched once the profile is known to meet the orbit.
class ProfileSearch {
 public:
  /// `point` is the one whose orbit this is. The profile and the orbit must outlive the search.
  ProfileSearch(const VELMCurve3D& profile, const Orbit& orbit, const VELMPoint3D& point);

  /// Goes downhill from `start`, if that lies in `range`, without leaving it.
  void descendFrom(double start, const Gk_Domain& range);
  /// Searches the whole of `range`, if that is finite.
  void scan(const Gk_Domain& range);

  bool meetsOrbit() const { return m_best.distance <= m_tolerance; }
  /// The best parameter so far; 0 before there is one.
  double nearest() const { return m_best.t; }

 private:
  struct Sample {
    double t = 0;
    double distance = std::numeric_limits<double>::infinity();
    VELMPoint3D point;
    double speed = 0;
    double slope = 0;  ///< the first and second derivatives of half the squared distance
    double bend = 0;
  };

  Sample sampleAt(double t) const;
  /// A sample that the budget pays for.
  Sample stepTo(double t) {
    m_steps.charge();
    return sampleAt(t);
  }
  bool improves(double distance) const { return distance < m_best.distance - m_tolerance; }
  void descend(const Sample& start, double low, double high);
  void subdivide(const Sample& low, const Sample& high, int depth);

  const VELMCurve3D& m_profile;
  const Orbit& m_orbit;
  double m_roundoff;
  double m_tolerance;
  Budget m_steps;
  Sample m_best;
};

ProfileSearch::ProfileSearch(const VELMCurve3D& profile, const Orbit& orbit, const VELMPoint3D& point)
    : m_profile(profile),
      m_orbit(orbit),
      m_roundoff(limits::kArithmeticRounding * point.Length()),
      m_tolerance(std::max(Gk_Def::FuzzReal, 8 * m_roundoff)),
      m_steps(limits::kProfileSearchSteps, knotSpanCount(profile)) {}

ProfileSearch::Sample ProfileSearch::sampleAt(double t) const {
  VELMCurveDerivatives3D curve(3);
  const VELMPoint3D point = m_profile.eval(t, &curve);
  const Orbit::Foot foot = m_orbit.footOf(point);
  const VELMPoint3D gap = point - foot.point;
  const double along = curve[1] * foot.tangent;
  const double bend = curve[1].LengthSquared() - foot.gain * along * along + gap * curve[2];
  return {t, gap.Length(), point, curve[1].Length(), gap * curve[1], bend};
}

void ProfileSearch::descendFrom(double start, const Gk_Domain& range) {
  if (meetsOrbit() || !range.isContained(start)) return;
  constexpr double kEndless = std::numeric_limits<double>::infinity();
  descend(sampleAt(range.stick(start)), range.isBounded() ? range.low() : -kEndless,
          range.isBounded() ? range.high() : kEndless);
}

// Newton's steps inside a bracket that closes in on a foot; halving takes over where they would leave it, as they do
// at a corner of the profile.
void ProfileSearch::descend(const Sample& start, double low, double high) {
  Sample current = start;
  for (int i = 0; i < limits::kBracketedSteps && !m_steps.spent() && current.distance > m_roundoff; ++i) {
    (current.slope > 0 ? high : low) = current.t;
    double next = current.t - current.slope / current.bend;
    if (current.bend > 0 && std::abs(next - current.t) * current.speed <= m_roundoff && current.speed > 0) break;
    if (!(current.bend > 0 && low <= next && next <= high)) next = (low + high) / 2;
    if (next == current.t || !std::isfinite(next)) break;
    current = stepTo(next);
  }
  // Beside a foot the distance is too flat to show the last steps' gain, so the start wins only by a clear margin.
  const Sample& found = current.distance <= start.distance + 8 * m_roundoff ? current : start;
  if (improves(found.distance) || found.distance <= m_tolerance) m_best = found;
}

void ProfileSearch::scan(const Gk_Domain& range) {
  if (meetsOrbit() || !range.isFinite()) return;
  std::vector<Sample> samples;
  for (const double t : sampleParameters(m_profile, range)) samples.push_back(sampleAt(t));

  const int last = static_cast<int>(samples.size()) - 1;
  for (int i = 0; i <= last && !meetsOrbit(); ++i) {
    const Sample& before = samples[std::max(i - 1, 0)];
    const Sample& after = samples[std::min(i + 1, last)];
    if (samples[i].distance <= std::min(before.distance, after.distance)) descend(samples[i], before.t, after.t);
  }
  for (int i = 0; i < last; ++i) subdivide(samples[i], samples[i + 1], 0);
}

// Finds the feet that the samples do not tell apart, as on both sides of a crossing of the axis. The distance changes
// no faster than the profile runs, which bounds it from below between two samples.
void ProfileSearch::subdivide(const Sample& low, const Sample& high, int depth) {
  const double length = std::max(low.point.DistanceTo(high.point), (low.speed + high.speed) / 2 * (high.t - low.t));
  const double leastPossible = (low.distance + high.distance - kLengthMargin * length) / 2;
  // Nothing nearer by less than the tolerance could take the place of the best.
  const bool worthwhile = leastPossible < std::min(kWorthwhileShare * m_best.distance, m_best.distance - m_tolerance);
  if (!worthwhile || meetsOrbit() || depth == limits::kProfileSearchDepth || m_steps.spent()) return;

  const Sample middle = stepTo((low.t + high.t) / 2);
  const bool holdsBest = low.t <= m_best.t && m_best.t <= high.t;
  const bool dips = middle.distance < std::min(low.distance, high.distance) - m_tolerance;
  if (improves(middle.distance) || (dips && !holdsBest)) descend(middle, low.t, high.t);
  subdivide(low, middle, depth + 1);
  subdivide(middle, high, depth + 1);
}

}  // namespace

double nearestOnProfile(const VELMCurve3D& profile, const Orbit& orbit, const VELMPoint3D& point,
                        const Gk_Domain& first, const Gk_Domain& rest) {
  ProfileSearch search(profile, orbit, point);
  // Most profiles lie in one plane across all orbits, and there the curve's own inversion has the answer.
  const VELMPoint3D inPlane = orbit.footOf(profile.eval(first.locate(0.5), nullptr)).point;
  search.descendFrom(profile.invert(inPlane, nullptr), first);
  search.scan(first);
  if (!rest.isSame(first)) search.scan(rest);
  if (profile.principalRange().isBoundary(search.nearest())) search.descendFrom(search.nearest(), Gk_Domain());
  return search.nearest();
}

}  // namespace velm::detail
