#include "surface/bezier_cell.h"

#include <algorithm>

#include "spline/bezier_piece.h"
#include "spline/control_entry.h"

namespace velm::detail {
namespace {

constexpr int kMaxHullSteps = 6;
// The squared cosines of 30 and of 2 degrees.
constexpr double kStraightEnough = 0.75;
constexpr double kAlwaysStraight = 0.9988;
// A leg's angle to its chord is a third or a half of the whole turn, so this keeps well inside the radius of curvature.
constexpr double kFocalMargin = 8;
// The squared share of the longest chord below which a vector has no direction worth the name, as around a pole.
constexpr double kNegligible = 1e-10;

}  // namespace

void BezierCell::cut(const SpanTree::Part& span, const Gk_Span& cell) {
  const ControlWindow window = m_tree.controlPoints(span);
  m_weighted.resize(static_cast<std::size_t>(window.rows()) * window.columns());
  m_offsets.resize(m_weighted.size());
  for (int i = 0; i < window.rows(); ++i)
    std::copy_n(&m_tree.net().controlPoint(window.firstRow + i, window.firstColumn), window.columns(),
                &m_weighted[static_cast<std::size_t>(i) * stride(0)]);
  cutAlong(0, span.fromBreak[0], cell.uDomain());
  cutAlong(1, span.fromBreak[1], cell.vDomain());

  std::ranges::transform(m_weighted, m_offsets.begin(),
                         [&](const auto& point) { return point.GetCoords() - m_target; });
  const auto nearest = std::ranges::min_element(m_offsets, {}, &VELMPoint3D::LengthSquared);
  m_nearest = static_cast<int>(nearest - m_offsets.begin());
}

void BezierCell::cutAlong(int direction, int fromBreak, const Gk_Domain& range) {
  const Gk_Partition& knots = m_tree.knots(direction);
  const int p = knots.degree(), along = stride(direction), across = stride(1 - direction), lines = count(1 - direction);
  m_knots.resize(std::size_t{2} * p);
  for (int k = 0; k < 2 * p; ++k) m_knots[k] = knots.knot(knots.knotIndex(fromBreak) - p + 1 + k);

  cutToBezierPiece(p, m_knots.data(), range.low(), range.high(), [&](int i, int other, double share) {
    for (int line = 0; line < lines; ++line)
      moveTowards(m_weighted[line * across + i * along], m_weighted[line * across + other * along], share);
  });
}

// Walks over the convex hull towards the target (Gilbert), in search of a plane that keeps them `reach` apart.
bool BezierCell::mayComeWithin(double reach) const {
  VELMPoint3D inHull = m_offsets[m_nearest];
  for (int step = 0; step < kMaxHullSteps; ++step) {
    const double distance = inHull.Length();
    if (distance < reach) break;
    const VELMPoint3D& foremost =
        *std::ranges::min_element(m_offsets, {}, [&](const VELMPoint3D& offset) { return offset * inHull; });
    if (foremost * inHull >= reach * distance) return false;
    const VELMPoint3D edge = foremost - inHull;
    inHull += edge * std::min(-(inHull * edge) / (edge * edge), 1.0);
  }
  return true;
}

VELMPoint3D BezierCell::chord(int direction, int line) const {
  return offset(direction, count(direction) - 1, line) - offset(direction, 0, line);
}

// How little the net turns along a direction: the legs of each line against its chord, and the chords of the lines that
// run across against each other. It is the least signed square of their cosines.
double BezierCell::straightness(int direction) const {
  const int across = 1 - direction, last = count(direction) - 1;
  double least = 1;
  const auto compare = [&least](const VELMPoint3D& a, const VELMPoint3D& b, double negligible) {
    if (a * a <= negligible) return;
    const double dot = a * b;
    least = std::min(least, dot == 0 ? 0 : dot * std::abs(dot) / ((a * a) * (b * b)));
  };

  const double negligibleLeg = kNegligible * longestChord(direction).LengthSquared();
  for (int line = 0; line < count(across); ++line)
    for (int i = 0; i < last; ++i)
      compare(offset(direction, i + 1, line) - offset(direction, i, line), chord(direction, line), negligibleLeg);

  const VELMPoint3D longest = longestChord(across);
  for (int i = 0; i <= last; ++i) compare(chord(across, i), longest, kNegligible * longest.LengthSquared());
  return least;
}

VELMPoint3D BezierCell::longestChord(int direction) const {
  VELMPoint3D longest;
  for (int line = 0; line < count(1 - direction); ++line)
    if (const VELMPoint3D next = chord(direction, line); next * next > longest * longest) longest = next;
  return longest;
}

std::optional<int> BezierCell::bentDirection(double distance) const {
  const VELMPoint3D chords[] = {longestChord(0), longestChord(1)};
  // A sheared cell folds sooner: it may turn by no more than half the angle between its two directions.
  const double shear = std::abs(chords[0].Normalize() * chords[1].Normalize());
  const double againstFolds = std::max(kStraightEnough, (1 + shear) / 2 - kNegligible);
  // From near a centre of curvature, a gentle bend is enough to give the distance several minima.
  const auto shortfall = [&](int direction) {
    const double allowedSine = chords[direction].Length() / (kFocalMargin * distance);
    const double againstFocus = std::min(1 - allowedSine * allowedSine, kAlwaysStraight);
    return std::max(againstFolds, againstFocus) - straightness(direction);
  };
  const double u = shortfall(0), v = shortfall(1);
  if (!(std::max(u, v) > 0)) return std::nullopt;
  return v > u ? 1 : 0;
}

VELMPoint2D BezierCell::nearestFractions() const {
  const int i = m_nearest / count(1), j = m_nearest % count(1);
  return {(i + 0.5) / count(0), (j + 0.5) / count(1)};
}

}  // namespace velm::detail
