/*
 * Draws knots, control points and whole spline definitions from fuzz input, consistent at first
 * and then damaged by a drawn number of flaws. RawKnots comes first, because its point count sizes
 * the RawPoints grid and its repeat count makes the grid's end copy its start. readCurveDef joins
 * one set of knots with a grid of one column, and readNetDef joins two sets with a full grid. Both
 * constructors add their flaws last, so the steps before them can rely on matching sizes.
 */
#include "definitions.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace {

// Half of the entries are 0, which leaves the data as it was built.
int flawCount(Input& in) { return in.oneOf({0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 20}); }

template <class T>
T& anyOf(Input& in, std::vector<T>& values) {
  // The list must not be empty, since the index is taken modulo its size.
  return values[(in.byte() * 7) % values.size()];
}

int pointsCarried(const RawKnots& knots) {
  // The starting value 1LL does two things. It makes the sum a long long, so that huge
  // multiplicities cannot overflow it, and it supplies the 1 in points = sum + 1 - degree, as the
  // two outermost knots are left out: multiplicities 3, 1, 3 at degree 3 give 5 points.
  const long long count = std::accumulate(knots.mults.begin(), knots.mults.end(), 1LL) - knots.degree;
  // A count outside 0 to 64 is dropped and the former one kept, which bounds the size of the point
  // grid.
  return count >= 0 && count <= 64 ? static_cast<int>(count) : knots.pointCount;
}

/// Adds `count` simple knots at each end, which continue the steps at the other end.
void unclamp(RawKnots& knots, int count) {
  // The copy keeps the original steps, as breaks grows at both ends in the loop. With breaks 0, 1,
  // 3 and a count of 2, the steps 1 and 2 follow the end, giving 4 and 6, and the steps 2 and 1
  // precede the start, giving -2 and -3.
  const std::vector<double> inner = knots.breaks;
  const int spans = knots.breakCount() - 1;
  for (int j = 0; j < count; ++j) {
    const int i = j % spans;
    knots.breaks.push_back(knots.breaks.back() + (inner[i + 1] - inner[i]));
    knots.breaks.insert(knots.breaks.begin(), knots.breaks.front() - (inner[spans - i] - inner[spans - i - 1]));
  }
  knots.mults.insert(knots.mults.begin(), count, 1);
  knots.mults.insert(knots.mults.end(), count, 1);
}

void addFlaw(Input& in, RawKnots& knots) {
  enum { Degree, Count, Periodicity, NoBreaks, Multiplicity, Value, NearlyEqual, Unsorted };
  // The flaws after NoBreaks pick an element through anyOf, so they are left out once an earlier
  // flaw has emptied the breaks.
  switch (in.between(Degree, knots.breaks.empty() ? NoBreaks : Unsorted)) {
    case Degree: knots.degree = in.integer(9); break;
    // Returns at once, because the recount at the end could undo the wrong count.
    case Count: knots.pointCount = in.between(-2, 20); return;
    case Periodicity: knots.periodic = !knots.periodic; break;
    case NoBreaks:
      knots.breaks.resize(in.between(0, 2));
      // Both arrays change size together; partition and the definitions pass one length for the
      // two.
      knots.mults.resize(knots.breaks.size(), 1);
      break;
    case Multiplicity: anyOf(in, knots.mults) = in.flag() ? in.hostileInteger() : in.between(0, 9); break;
    case Value: anyOf(in, knots.breaks) = in.hostileNumber(); break;
    case NearlyEqual: anyOf(in, knots.breaks) = anyOf(in, knots.breaks) + in.oneOf({0.0, 1e-15, -1e-11, 1e-10}); break;
    case Unsorted: std::swap(anyOf(in, knots.breaks), anyOf(in, knots.breaks)); break;
  }
  // In one case of four the point count stays as it was and may disagree with the changed knots.
  if (!in.oneIn(4)) knots.pointCount = pointsCarried(knots);
}

/// The source of point i of n, where the last `repeats` are copies.
int original(int i, int n, int repeats) { return n > repeats ? i % (n - repeats) : i; }

}  // namespace

RawKnots::RawKnots(Input& in) : degree(in.oneOf({3, 3, 3, 1, 1, 2, 2, 4, 5, 7})) {
  const bool uniform = !in.flag();
  const double unit = in.oneIn(8) ? std::abs(in.hostileNumber()) : 1;
  // An end multiplicity below the degree leaves the end unclamped; unclamp then adds the missing
  // degree - endMult simple knots outside it.
  const int endMult = in.oneIn(3) ? in.between(1, degree) : degree;
  breaks = {in.oneIn(4) ? in.number() : 0};
  mults = {endMult};
  for (int spans = in.oneOf({1, 2, 3, 4, 6}); spans > 0; --spans) {
    breaks.push_back(breaks.back() + unit * (uniform ? 1 : in.oneOf({1.0, 0.5, 2.0, 0.1, 1e-3, 1e-9, 1e3})));
    // The last break gets the same multiplicity as the first, so that the two ends can join in a
    // periodic spline.
    mults.push_back(spans == 1 ? endMult : in.oneOf({1, 1, degree, std::min(2, degree)}));
  }
  unclamp(*this, degree - endMult);
  periodic = in.oneIn(3);
  // Full end multiplicity gives 1 repeated point, the shared end point; simple end knots at degree
  // 3 give 3.
  repeats = periodic || in.oneIn(8) ? degree - endMult + 1 : 0;
  pointCount = pointsCarried(*this);

  for (int left = flawCount(in); left > 0; --left) addFlaw(in, *this);
  // Growing a vector can leave spare capacity, which would hide a read just past the last element.
  breaks.shrink_to_fit();
  mults.shrink_to_fit();
}

std::vector<int> RawKnots::fullMults() const {
  std::vector<int> full = mults;
  if (!full.empty())
    for (int* end : {&full.front(), &full.back()}) *end += *end < std::numeric_limits<int>::max();
  return full;
}

Gk_Partition RawKnots::partition() const {
  return {degree, breaks.data(), breakCount(), mults.data(), breakCount(), false, Gk_Def::FuzzKnot};
}

RawPoints::RawPoints(Input& in, int dim, const RawKnots& u, const RawKnots* v) : dim(dim) {
  // A flawed point count can be negative and is taken as 0 here, while the definition still
  // receives the raw count.
  const int rows = std::max(u.pointCount, 0), columns = v ? std::max(v->pointCount, 0) : 1, count = rows * columns;
  // One byte of input seeds the noise of the whole grid. The 1 is added because this generator
  // treats seed 0 like seed 1.
  std::minstd_rand random(in.byte() + 1);
  const auto noise = [&random] { return static_cast<int>(random() % 2001) / 1000.0 - 1; };
  const double step = in.oneOf({0.5, 0.5, 0.5, 0.0}), roughness = in.oneOf({0.2, 0.0, 3.0, 1e-7});
  const double size = in.mostly(1), weightSpread = in.oneOf({0.0, 0.0, 0.5, 0.999});
  coords.resize(static_cast<std::size_t>(count) * dim);
  weights.resize(weightSpread > 0 || in.oneIn(4) ? count : 0);
  // The flaws below take an index modulo count and need at least one point.
  if (count == 0) return;

  const auto copyPoint = [&](int from, int to) {
    for (int c = 0; c < dim; ++c) coords[to * dim + c] = coords[from * dim + c];
    if (!weights.empty()) weights[to] = weights[from];
  };
  for (int k = 0; k < count; ++k) {
    const int i = k / columns, j = k % columns, place[] = {i, j, 0};
    for (int c = 0; c < dim; ++c) coords[k * dim + c] = size * (step * place[c] + roughness * noise());
    // Noise lies between -1 and 1, so even the widest spread of 0.999 keeps the weight at 0.001 or
    // more until a flaw replaces it.
    if (!weights.empty()) weights[k] = 1 + weightSpread * noise();
    // The source never comes after k in the grid, so it is already filled. A point that is its own
    // source is copied onto itself.
    copyPoint(original(i, rows, u.repeats) * columns + original(j, columns, v ? v->repeats : 0), k);
  }

  enum { Coordinate, Weight, AllWeights, Coincident, CollapsedRow, CollapsedColumn };
  for (int left = flawCount(in); left > 0; --left) {
    const int flaw = in.between(Coordinate, CollapsedColumn), k = in.flag() ? in.byte() % count : count - 1;
    if (flaw == Coordinate) anyOf(in, coords) = in.hostileNumber();
    if (flaw == Weight && !weights.empty()) weights[k] = in.hostileNumber();
    // Also gives weights to a grid that had none.
    if (flaw == AllWeights) weights.assign(count, in.hostileNumber());
    if (flaw == Coincident && k > 0) copyPoint(k, k - 1);
    for (int j = 0; flaw == CollapsedRow && j < columns; ++j) copyPoint(k, k - k % columns + j);
    for (int i = 0; flaw == CollapsedColumn && i < rows; ++i) copyPoint(k, i * columns + k % columns);
  }
}

std::vector<double> RawPoints::flat() const {
  if (weights.empty()) return coords;
  std::vector<double> flat(coords.size() + weights.size());
  for (std::size_t k = 0; k < weights.size(); ++k)
    for (int c = 0; c <= dim; ++c) flat[k * (dim + 1) + c] = weights[k] * (c < dim ? coords[k * dim + c] : 1);
  return flat;
}

template <int Dim>
velm::detail::BSplineDefOf<Dim> readCurveDef(Input& in) {
  const RawKnots knots(in);
  const RawPoints points(in, Dim, knots);
  if constexpr (Dim == 3) {
    if (in.oneIn(4)) {
      // Writes each knot out as often as it occurs: breaks 0, 0.5, 1 with full multiplicities 4,
      // 1, 4 give 9 values. The clamp is needed because a negative multiplicity would turn into a
      // huge insert count.
      const std::vector<int> mults = knots.fullMults();
      std::vector<double> full;
      for (int i = 0; i < knots.breakCount(); ++i)
        full.insert(full.end(), std::clamp(mults[i], 0, 99), knots.breaks[i]);
      full.shrink_to_fit();
      return VELMBSplineDef3D(knots.degree, knots.pointCount, points.coords.data(), static_cast<int>(full.size()),
                              full.data(), points.weightsOrNull(), knots.periodic);
    }
  }
  return velm::detail::BSplineDefOf<Dim>(knots.degree, knots.pointCount, points.coords.data(), knots.breakCount(),
                                         knots.breaks.data(), knots.mults.data(), points.weightsOrNull(),
                                         knots.periodic);
}
template VELMBSplineDef2D readCurveDef<2>(Input&);
template VELMBSplineDef3D readCurveDef<3>(Input&);

VELMBSplineNetDef3D readNetDef(Input& in) {
  const RawKnots u(in), v(in);
  const RawPoints points(in, 3, u, &v);
  VELMBSplineNetDef3D net(u.degree, v.degree, u.pointCount, v.pointCount, points.coords.data(), points.weightsOrNull(),
                          u.breakCount(), u.breaks.data(), u.mults.data(), v.breakCount(), v.breaks.data(),
                          v.mults.data(), u.periodic, v.periodic, in.flag());
  // The size is tested first, since an empty net has no index to draw.
  if (net.uSize() > 0 && in.oneIn(32)) net.controlPoint(in.between(0, net.uSize() - 1)).endShrink(in.between(1, 9));
  return net;
}
