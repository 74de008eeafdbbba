#include <velm/base/gk_error.h>
#include <velm/curve/VELMBSCurve.h>
#include <velm/surface/gk_bssurface.h>
#include <velm/surface/gk_offsetsurface.h>
#include <velm/surface/gk_spunsurface.h>
#include <velm/surface/gk_sweptsurface.h>
#include <velm/surface/gk_torus.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "surface/descent.h"
#include "surface/flat_filling.h"
#include "surface/offset_visitor.h"
#include "surface/profile.h"
#include "surface/spline_form.h"

using namespace velm::detail;

namespace {

/// The share of the way into the surface at which the normal stands for that of a pole. A longer step would turn the
/// normal further, and a shorter one would leave more of it to rounding.
constexpr double kStepOffPole = 3e-8;

/// The grid of starts for the inversion of a point that the ground's feet do not reach, and how many are tried.
constexpr int kSeedSteps = 33;
constexpr int kSeedsTried = 6;
/// At most this many of the ground's knots in each direction add a line to that grid. Where the ground's spans meet,
/// its curvature may jump, and a short piece of the offset turn over, narrower than the grid's steps.
constexpr std::size_t kKnotLines = 64;
/// Between two steps of that grid over which the offset runs this many times as far as the ground, the step is halved,
/// at most this many times over, and for at most this many places in all.
constexpr double kFastRun = 2;
constexpr double kSharpTurn = 0.3;
constexpr int kHalvingDepth = 8;
constexpr std::size_t kHalvings = 2048;

/// The foot of `point` that lies downhill from `start`, within `cell`, whose bounds may be infinite. Newton's method
/// finds the last digits, which the distance is too flat to show; on a side of the cell, where its steps are held
/// back, it may do worse, and then the descent's answer stands.
VELMPoint2D footFrom(const Gk_BaseSurface3& surface, const VELMPoint3D& point, const VELMPoint2D& start,
                     const Gk_Span& cell) {
  const auto eval = [&](const VELMPoint2D& uv, Gk_Flat3& flat) { surface.eval(uv, &flat); };
  Gk_Flat3 flat(kNewtonFlatSize);
  const SurfacePlace descended = descendToFoot(point, start, cell, Gk_Def::FuzzReal, eval);
  const VELMPoint2D polished =
      iterateNewton(point, descended.uv, flat, eval, [&](const VELMPoint2D& uv) { return cell.stick(uv); });
  return surface.eval(polished).DistanceTo(point) <= descended.distance ? polished : descended.uv;
}

Gk_Span endless() {
  constexpr double kFar = std::numeric_limits<double>::max();
  return {{-kFar, kFar}, {-kFar, kFar}};
}

/// What an offset needs to know of its innermost reference.
class Ground final : public OffsetVisitor {
 public:
  /// `offset` must have a reference.
  explicit Ground(const Gk_OffsetSurface3Def& offset) { doCallback(offset, true); }

  void doCallback(const Gk_OffsetSurface3Def& def, bool) override {
    if (!def.ReferenceSurface().IsValid()) return;
    m_wrapper = def.ReferenceSurface().get();
    m_toWrapper = getMap().inverse();
    m_wrapperSide = side();
    addLevel(def);
    // A surface without a definition has nothing to tell, and may report a visit.
    if (m_wrapper->GetGkSurfaceType3() != Gk_SurfaceType3::Other) m_wrapper->traverse(this);
  }
  void doCallback(const VELMConstRadiusRBBlendDef&, bool) override { m_kind = Gk_SurfaceType3::RollingBallBlend; }
  void doCallback(const Gk_SweptSurface3Def& def, bool) override {
    m_kind = Gk_SurfaceType3::Swept;
    keepProfile(def.SweptCurve());
  }
  void doCallback(const Gk_SpunSurface3Def& def, bool) override {
    m_kind = Gk_SurfaceType3::Spun;
    keepProfile(def.RevolvedCurve());
    Gk_Domain inUse = def.getSpinCurveDomain();
    if (!inUse.isFinite() && def.spinCurve().IsValid()) inUse = def.RevolvedCurve()->principalRange();
    m_middle = {inUse.locate(0.5), 0};
  }
  void doCallback(const Gk_Torus3Def& def, bool) override {
    m_kind = Gk_SurfaceType3::Torus;
    m_middle = {0, def.type() == Gk_Torus3Def::Lemon ? Gk_Def::VELMPI : 0};
  }
  void doCallback(const Gk_Cone3Def&, bool) override { m_kind = Gk_SurfaceType3::Cone; }
  void doCallback(const Gk_Ellipsoid3Def&, bool) override { m_kind = Gk_SurfaceType3::Ellipsoid; }
  void doCallback(const Gk_BSSurface3Def& def, bool) override {
    m_kind = Gk_SurfaceType3::BSpline;
    m_net = &def.getData();
    m_fromGround = getMap();
    m_middle = (def.defSpan().low() + def.defSpan().high()) / 2;
    m_extent = def.defSpan();
    m_extent.apply(getMap());
    m_endsInU = !def.getData().isUPeriodic();
    m_endsInV = !def.getData().isVPeriodic();
    if (getMap().isCross()) std::swap(m_endsInU, m_endsInV);
  }
  void doCallback(const Gk_Plane3Def&, bool) override { m_kind = Gk_SurfaceType3::Plane; }
  void doDefaultCallback(const Gk_BaseSurface3*) override {}

  /// Whether the normal of the mirrored surface is the mirrored normal, because a mirror also reverses v.
  bool keepsSideInMirror() const {
    return m_kind == Gk_SurfaceType3::Cone || m_kind == Gk_SurfaceType3::Torus || m_kind == Gk_SurfaceType3::Spun;
  }

  /// A pair of the innermost wrapper's parameters just inside the surface from `uv`, which is the outermost offset's.
  VELMPoint2D pairBeside(const VELMPoint2D& uv) const {
    const VELMPoint2D at = getMap().invert(uv);
    VELMPoint2D inward = m_middle - at;
    if (m_kind == Gk_SurfaceType3::Torus) inward[1] = std::remainder(inward[1], Gk_Def::VELM2PI);
    for (int i = 0; i < 2; ++i)
      if (inward[i] == 0) inward[i] = 1;
    // Where the poles lie across one direction, a step along the other would turn the normal with it.
    if (m_kind == Gk_SurfaceType3::Spun || m_kind == Gk_SurfaceType3::Cone) inward[1] = 0;
    if (m_kind == Gk_SurfaceType3::Ellipsoid || m_kind == Gk_SurfaceType3::Torus) inward[0] = 0;
    return m_toWrapper.apply(getMap().apply(at + inward * kStepOffPole));
  }

  /// The foot of `point`, in the parameters of the outermost offset. The offsets share the ground's normal lines, and
  /// only the ground has true derivatives to find one by.
  VELMPoint2D footOf(const VELMPoint3D& point) const {
    VELMPoint2D uv = m_wrapper->invert(point);
    if (const VELMPoint2D foot = footFrom(*m_wrapper, point, uv, endless()); (foot - uv).Length() > 0) {
      // The descent may have left the surface's bounds, or passed a pole, beyond which the normal is turned over.
      const VELMPoint2D proper = m_wrapper->invert(m_wrapper->eval(foot));
      const auto distanceAt = [&](const VELMPoint2D& at) { return m_wrapper->eval(at).DistanceTo(point); };
      if (distanceAt(proper) <= distanceAt(uv) + Gk_Def::FuzzReal) uv = proper;
    }
    return m_toWrapper.invert(uv);
  }

  /// The values at which the ground's spans meet, in the parameters of the outermost offset, by their direction there:
  /// the knots of a B-spline ground, or of the B-spline profile of a spun or swept one; none for other grounds.
  std::array<std::vector<double>, 2> knotLines() const {
    std::array<std::vector<double>, 2> lines;
    const auto add = [&](int direction, double value) {
      VELMPoint2D at;
      at[direction] = value;
      const int outer = m_fromGround.isCross() ? 1 - direction : direction;
      lines[outer].push_back(m_fromGround.apply(at)[outer]);
    };
    if (m_net) {
      for (const Gk_BreakPt& knot : m_net->uKnots().breaks()) add(0, knot.value());
      for (const Gk_BreakPt& knot : m_net->vKnots().breaks()) add(1, knot.value());
    } else if (m_profile.IsValid()) {
      if (const auto* curve = dynamic_cast<const VELMBSCurve3D*>(m_profile->getBase().get())) {
        // The surface's u is the wrapper's parameter, whose map leads to the curve's.
        const Gk_LinMap& toCurve = m_profile->getMap();
        const Gk_Partition knots = curve->partition({});
        for (const Gk_BreakPt& knot : knots.breaks()) add(0, toCurve.invert(knot.value()));
      }
    }
    return lines;
  }

  /// Where the ground's parameters mean something, in those of the outermost offset; unbounded if it does not say.
  const Gk_Span& extent() const { return m_extent; }
  /// The part of the parameters that holds the surface: the extent where the ground ends there, else all of them.
  Gk_Span bounds() const {
    const Gk_Span all = endless();
    return {m_endsInU ? m_extent.uDomain() : all.uDomain(), m_endsInV ? m_extent.vDomain() : all.vDomain()};
  }

  /// `span` is in the parameters of the outermost offset.
  VELMResult boxOver(Gk_Span span, VELMBox3D& box) const {
    if (m_kind == Gk_SurfaceType3::RollingBallBlend) return noBox(box);
    if (m_profile.IsValid() && m_profile->isDefined()) {
      Gk_Span atGround = span;
      atGround.apply(m_toGround);
      if (!formReaches(*m_profile.get(), atGround.uDomain())) return noBox(box);
    }
    span.apply(m_toWrapper);
    return boxOfSplineForm(*m_wrapper, span, box);
  }

 private:
  void keepProfile(const VELMCurve3DHandle& profile) {
    m_profile = profile;
    m_toGround = getMap().inverse();
    m_fromGround = getMap();
  }

  const Gk_Surface3* m_wrapper = nullptr;
  Gk_BiLinMap m_toWrapper;
  double m_wrapperSide = 1;
  Gk_SurfaceType3::Enum m_kind = Gk_SurfaceType3::Other;
  /// The profile of a spun or swept ground, and the map to the ground's parameters.
  VELMCurve3DHandle m_profile;
  Gk_BiLinMap m_toGround;
  /// A place between the poles, in the ground's own parameters.
  VELMPoint2D m_middle;
  Gk_Span m_extent;
  bool m_endsInU = false, m_endsInV = false;
  /// The net of a B-spline ground, which the surface holds, and the map from the ground's parameters to the outermost
  /// offset's.
  const VELMBSplineNetDef3D* m_net = nullptr;
  Gk_BiLinMap m_fromGround;
};

bool spansTangentPlane(const Gk_Flat3& flat) {
  const VELMPoint3D su = flat.uDeriv(), sv = flat.vDeriv();
  return su.VectorProduct(sv).Length() > Gk_Def::FuzzReal * (su * su + sv * sv);
}

/// The binomial coefficient; exact for the orders that records hold.
double choose(int n, int k) {
  double value = 1;
  for (int i = 1; i <= k; ++i) value = value * (n - k + i) / i;
  return value;
}

/// Working room for the entries of a record: on the stack up to size 6, as in a record itself.
template <class T>
class Scratch {
 public:
  explicit Scratch(int count) : m_large(count > kOnStack ? count : 0) {}
  T& operator[](int i) { return m_large.empty() ? m_small[i] : m_large[i]; }

 private:
  static constexpr int kOnStack = 36;
  std::array<T, kOnStack> m_small;
  std::vector<T> m_large;
};

/// Makes `unit` the normal of `flat` until the next evaluation into it, whatever its entries become.
void pinNormal(Gk_Flat3& flat, const VELMPoint3D& unit) {
  const VELMPoint3D across = unit.Orthogonalize();
  flat.forgetNormal();
  flat.setDerivative(1, 0, across);
  flat.setDerivative(0, 1, unit.VectorProduct(across));
  flat.normal();
}

/// Where R has no tangent plane even beside the pole: the point moves along the normal, and the rest is R's.
void fillFlat(const Gk_Flat3& ground, double distance, Gk_Flat3& out) {
  pinNormal(out, ground.normal());
  for (int k = 0; k < out.size(); ++k)
    for (int l = 0; l < out.size(); ++l) out.setDerivative(k, l, ground.derivative(k, l));
  out.setDerivative(0, 0, ground.location() + out.normal() * distance);
}

/// Fills `out`, for k and l below its size, with the derivatives of R + distance * N, where N = side * n / |n| and
/// n = Ru x Rv, from those of R in `ground`, a record one larger. The normal of `out` becomes N.
///
/// Leibniz's rule gives the derivatives of n, of n . n = |n|^2 and of n = |n| N in turn, each from the lower orders.
void fillOffset(const Gk_Flat3& ground, double side, double distance, Gk_Flat3& out) {
  const int size = out.size();
  const auto at = [size](int k, int l) { return k * size + l; };
  Scratch<VELMPoint3D> across(size * size), unit(size * size);
  Scratch<double> length(size * size);
  for (int k = 0; k < size; ++k)
    for (int l = 0; l < size; ++l) {
      VELMPoint3D sum;
      for (int a = 0; a <= k; ++a)
        for (int b = 0; b <= l; ++b)
          sum += ground.derivative(a + 1, b).VectorProduct(ground.derivative(k - a, l - b + 1)) *
                 (choose(k, a) * choose(l, b));
      across[at(k, l)] = sum;
    }
  for (int k = 0; k < size; ++k)
    for (int l = 0; l < size; ++l) {
      double square = 0, others = 0;
      for (int a = 0; a <= k; ++a)
        for (int b = 0; b <= l; ++b) {
          const double factor = choose(k, a) * choose(l, b);
          square += factor * (across[at(a, b)] * across[at(k - a, l - b)]);
          if (a + b > 0 && a + b < k + l) others += factor * length[at(a, b)] * length[at(k - a, l - b)];
        }
      length[at(k, l)] = k + l == 0 ? std::sqrt(square) : (square - others) / (2 * length[0]);
      if (!(length[0] > 0)) return fillFlat(ground, distance, out);
    }
  for (int k = 0; k < size; ++k)
    for (int l = 0; l < size; ++l) {
      VELMPoint3D sum = across[at(k, l)] * side;
      for (int a = 0; a <= k; ++a)
        for (int b = 0; b <= l; ++b)
          if (a + b > 0) sum -= unit[at(k - a, l - b)] * (choose(k, a) * choose(l, b) * length[at(a, b)]);
      unit[at(k, l)] = sum / length[0];
    }
  pinNormal(out, unit[0]);
  for (int k = 0; k < size; ++k)
    for (int l = 0; l < size; ++l) out.setDerivative(k, l, ground.derivative(k, l) + unit[at(k, l)] * distance);
}

/// The offset whose evaluation this is, and the pair it was asked for: only it can say which way a pole lies.
struct Outermost {
  const Gk_OffsetSurface3& offset;
  VELMPoint2D uv;
};

/// Evaluates R + distance * N into `flat`, of size 2 at least, where R is `reference` at `uv` and N its unit normal,
/// which becomes that of the record; only the point and the normal if `pointOnly`. An offset of an offset comes down to
/// its ground: the normals of all levels lie on the same lines, so one evaluation of the ground one order higher serves
/// them all. Returns the distance from the ground along the record's normal.
double evalOffset(const Gk_Surface3& reference, double distance, const VELMPoint2D& uv, Gk_Flat3& flat,
                  const Outermost& from, bool pointOnly = false) {
  if (const auto* inner = dynamic_cast<const Gk_OffsetSurface3*>(reference.getBase().get());
      inner && inner->ReferenceSurface().IsValid()) {
    const Gk_BiLinMap& map = reference.getMap();
    const bool forward = reference.GetFaceSense();
    const double turn = map.isForward() == forward ? 1 : -1;
    const double along = evalOffset(*inner->ReferenceSurface().get(), inner->offset() + turn * distance, map.invert(uv),
                                    flat, from, pointOnly);
    flat.apply(map);
    if (!forward) flat.flipNormal();
    return turn * along;
  }
  Gk_Flat3 ground(pointOnly ? 2 : flat.size() + 1);
  const VELMPoint3D foot = reference.eval(uv, &ground);
  // At a pole, the derivatives are those just inside the surface.
  if (!spansTangentPlane(ground)) reference.eval(Ground(from.offset).pairBeside(from.uv), &ground);
  const VELMPoint3D across = ground.uDeriv().VectorProduct(ground.vDeriv());
  const double side = ground.normal() * across < 0 ? -1 : 1;
  if (pointOnly) {
    // The record's normal is left unnormalised on a tiny surface.
    pinNormal(flat, across.Normalize() * side);
    flat.setDerivative(0, 0, foot + flat.normal() * distance);
    return distance;
  }
  fillOffset(ground, side, distance, flat);
  flat.setDerivative(0, 0, foot + flat.normal() * distance);
  return distance;
}

/// Starts for the inversion of `point` on `offset`, over `spread`, the principal ranges or the ground's extent, for a
/// point that the ground's feet do not settle. `reference` is the offset's, `groundFoot` the ground's foot of the
/// point in the offset's parameters.
std::vector<VELMPoint2D> gridStarts(const Gk_OffsetSurface3& offset, const Gk_Surface3& reference, const Ground& ground,
                                    const VELMPoint3D& point, const Gk_Span& spread, const VELMPoint2D& groundFoot) {
  // Three sets of starts, each of which gives its nearest few: a grid of even steps over the bounded directions,
  // through the ground's foot across an unbounded one; the middles of those of its steps that are halved, below; and
  // the grid's lines crossed with the ground's knots, where a piece of the offset may be narrower than a step.
  const std::array<std::vector<double>, 2> knots = ground.knotLines();
  std::array<std::vector<double>, 2> steps, knotsIn;
  for (int d = 0; d < 2; ++d) {
    const Gk_Domain& range = d == 0 ? spread.uDomain() : spread.vDomain();
    if (!range.isFinite()) {
      steps[d] = {groundFoot[d]};
      continue;
    }
    for (int i = 0; i < kSeedSteps; ++i) steps[d].push_back(range.locate(static_cast<double>(i) / (kSeedSteps - 1)));
    std::vector<double> inside;
    for (const double knot : knots[d])
      if (range.isContained(knot, 0)) inside.push_back(knot);
    const std::size_t every = (inside.size() + kKnotLines - 1) / kKnotLines;
    for (std::size_t k = 0; k < inside.size(); k += every) knotsIn[d].push_back(inside[k]);
  }
  // Across an unbounded direction, a start moves to where the tangent of that direction there passes nearest to
  // the point: the ground's foot may lie far along it from the point's own place.
  const std::array<bool, 2> endless{!spread.uDomain().isFinite(), !spread.vDomain().isFinite()};
  std::vector<SurfacePlace> seeds;
  const auto seed = [&](double u, double v) {
    VELMPoint2D uv(u, v);
    if (endless[0] != endless[1]) {
      Gk_Flat3 tangents(2);
      const VELMPoint3D gap = point - offset.eval(uv, &tangents);
      const int along = endless[0] ? 0 : 1;
      const VELMPoint3D tangent = along == 0 ? tangents.uDeriv() : tangents.vDeriv();
      if (const double square = tangent * tangent; square > 0) uv[along] += gap * tangent / square;
    }
    Gk_Flat3 there(2);
    const double along = evalOffset(reference, offset.offset(), uv, there, {offset, uv}, /*pointOnly=*/true);
    const double distance = there.location().DistanceTo(point);
    seeds.push_back({uv, std::isnan(distance) ? std::numeric_limits<double>::infinity() : distance});
    return std::array{there.location(), there.location() - there.normal() * along, there.normal()};
  };
  const auto cross = [&](const std::vector<double>& us, const std::vector<double>& vs) {
    for (const double u : us)
      for (const double v : vs) seed(u, v);
  };
  // The even grid, with the places of the offset and of the ground at each step.
  const auto rows = static_cast<int>(steps[0].size()), columns = static_cast<int>(steps[1].size());
  std::vector<std::array<VELMPoint3D, 3>> places;
  for (const double u : steps[0])
    for (const double v : steps[1]) places.push_back(seed(u, v));
  const auto evenCount = static_cast<std::ptrdiff_t>(seeds.size());
  // Where the ground turns sharply, the offset runs around it much faster than the ground, and the dip of its
  // distance from the point may lie between two steps; past a centre of curvature, it runs back against the ground
  // over a stretch that may be shorter than a step. A step over which the normal turns that much, or the offset runs
  // that much further than the ground or against it, is halved, breadth first, up to a bounded number of places.
  struct Piece {
    std::size_t low, high;
    int depth;
  };
  std::vector<Piece> pieces;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      const auto at = static_cast<std::size_t>(i) * columns + j;
      if (i + 1 < rows) pieces.push_back({at, at + columns, 0});
      if (j + 1 < columns) pieces.push_back({at, at + 1, 0});
    }
  const auto runsFast = [&](std::size_t a, std::size_t b) {
    const auto& [offsetA, groundA, normalA] = places[a];
    const auto& [offsetB, groundB, normalB] = places[b];
    return offsetA.DistanceTo(offsetB) > kFastRun * groundA.DistanceTo(groundB) ||
           normalA.DistanceTo(normalB) > kSharpTurn || (offsetB - offsetA) * (groundB - groundA) < 0;
  };
  for (std::size_t k = 0; k < pieces.size() && seeds.size() < evenCount + kHalvings; ++k) {
    const Piece piece = pieces[k];
    if (piece.depth >= kHalvingDepth || !runsFast(piece.low, piece.high)) continue;
    const VELMPoint2D middle = (seeds[piece.low].uv + seeds[piece.high].uv) / 2;
    places.push_back(seed(middle[0], middle[1]));
    pieces.push_back({piece.low, seeds.size() - 1, piece.depth + 1});
    pieces.push_back({seeds.size() - 1, piece.high, piece.depth + 1});
  }
  const auto halvedEnd = static_cast<std::ptrdiff_t>(seeds.size());
  // The knots' lines also pass through the ground's foot, which lies across from the point on a spun surface.
  for (int d = 0; d < 2; ++d)
    if (steps[d].size() > 1) steps[d].push_back(groundFoot[d]);
  cross(knotsIn[0], steps[1]);
  cross(steps[0], knotsIn[1]);
  std::vector<VELMPoint2D> starts;
  const auto takeNearest = [&](auto begin, auto end) {
    const auto tried = std::min<std::ptrdiff_t>(end - begin, kSeedsTried);
    std::partial_sort(begin, begin + tried, end,
                      [](const SurfacePlace& a, const SurfacePlace& b) { return a.distance < b.distance; });
    for (auto place = begin; place != begin + tried; ++place) starts.push_back(place->uv);
  };
  takeNearest(seeds.begin(), seeds.begin() + evenCount);
  takeNearest(seeds.begin() + evenCount, seeds.begin() + halvedEnd);
  takeNearest(seeds.begin() + halvedEnd, seeds.end());
  return starts;
}

}  // namespace

Gk_OffsetSurface3Def::Gk_OffsetSurface3Def(const Gk_BaseSurface3Handle& surface, double distance)
    : m_reference(surface.IsValid() ? Gk_Surface3::Create(surface, true, Gk_BiLinMap()) : nullptr),
      m_distance(distance) {}

const Gk_BaseSurface3Handle& Gk_OffsetSurface3Def::baseSurface() const {
  static const Gk_BaseSurface3Handle kNone;
  return m_reference.IsValid() ? m_reference->getBase() : kNone;
}

const Gk_Surface3* Gk_OffsetSurface3Def::reference() const {
  return VELM_CHECK(m_reference.IsValid(), "gk_offsetsurface") ? m_reference.get() : nullptr;
}

VELMResult Gk_OffsetSurface3Def::GetBoundingBox(Gk_Span span, VELMBox3D& box) const {
  if (!reference()) return noBox(box);
  const Ground ground(*this);
  const double reach = std::abs(ground.distance());
  if (!std::isfinite(reach) || ground.boxOver(span, box) != VELMResult::Ok) return noBox(box);
  const VELMPoint3D margin(reach, reach, reach);
  box.ExtendTo(box.low() - margin);
  box.ExtendTo(box.high() + margin);
  return VELMResult::Ok;
}

void Gk_OffsetSurface3Def::apply(const VELMMorph3D& morph) {
  m_distance *= std::abs(morph.scaleFactor());
  if (!m_reference.IsValid()) return;
  m_reference->apply(morph);
  if (morph.isMirror() && !Ground(*this).keepsSideInMirror()) m_distance = -m_distance;
}

void Gk_OffsetSurface3Def::dump(VELMStreamFormatter& out) const {
  out << out.margin() << "Offset Surface" << out.endl();
  const VELMStreamFormatter::Indent indent(out);
  out << out.margin() << "Base Surface: ";
  if (baseSurface().IsValid()) baseSurface()->dump(out);
  out << out.endl() << out.margin() << "Offset Distance: " << m_distance << out.endl();
}

Gk_BaseSurface3Handle Gk_OffsetSurface3::clone() const {
  if (!ReferenceSurface().IsValid()) return Copy();
  const Gk_Surface3Handle copy = ReferenceSurface()->Copy();
  return copy.IsValid() ? new Gk_OffsetSurface3(copy, offset()) : nullptr;
}

VELMPoint3D Gk_OffsetSurface3::eval(const VELMPoint2D& uv, Gk_Flat3* flat) const {
  const Gk_Surface3* surface = reference();
  if (!surface) return evalInto(flat, [](int, int) { return VELMPoint3D(); });
  if (!flat || flat->size() < 2) {
    Gk_Flat3 own(2);
    evalOffset(*surface, offset(), uv, own, {*this, uv}, /*pointOnly=*/true);
    return evalInto(flat, [&](int, int) { return own.location(); });
  }
  evalOffset(*surface, offset(), uv, *flat, {*this, uv});
  return flat->location();
}

VELMPoint2D Gk_OffsetSurface3::invert(const VELMPoint3D& point, Gk_Flat3* flat) const {
  const Gk_Surface3* surface = reference();
  if (!surface) return finishInversion(*this, {}, flat);
  const Ground ground(*this);
  const Gk_Span principal(uPrincipalRange(), vPrincipalRange());
  const Gk_Span bounds = ground.bounds();
  const Gk_Span spread(principal.uDomain().isFinite() ? principal.uDomain() : ground.extent().uDomain(),
                       principal.vDomain().isFinite() ? principal.vDomain() : ground.extent().vDomain());

  // The foot on this surface, downhill from `start`; none where it leaves the principal ranges for a place that has
  // no pair within them.
  const auto footFromStart = [&](const VELMPoint2D& start) -> std::optional<SurfacePlace> {
    VELMPoint2D uv = footFrom(*this, point, start, bounds);
    if (!uv.IsFinite()) return std::nullopt;
    Gk_Flat3 at(2);
    const double along = evalOffset(*surface, offset(), uv, at, {*this, uv}, /*pointOnly=*/true);
    SurfacePlace place{uv, at.location().DistanceTo(point)};
    if (principal.uDomain().isContained(uv[0]) && principal.vDomain().isContained(uv[1])) return place;
    const VELMPoint2D proper = ground.footOf(at.location() - at.normal() * along);
    const double distance = eval(proper).DistanceTo(point);
    if (!(distance <= place.distance + Gk_Def::FuzzReal * (1 + place.distance))) return std::nullopt;
    return SurfacePlace{proper, distance};
  };

  const VELMPoint2D groundFoot = ground.footOf(point);
  SurfacePlace best{groundFoot, eval(groundFoot).DistanceTo(point)};
  const auto consider = [&](const VELMPoint2D& start) {
    if (const std::optional<SurfacePlace> place = footFromStart(start); place && place->distance < best.distance)
      best = *place;
  };
  consider(groundFoot);
  Gk_Flat3 at(2);
  const double along = evalOffset(*surface, offset(), groundFoot, at, {*this, groundFoot}, /*pointOnly=*/true);
  // No place of the offset is nearer than the ground's nearest, less the distance; a foot that near is the nearest.
  const double rounding = Gk_Def::FuzzReal * (1 + point.Length());
  const double nearestPossible = (at.location() - at.normal() * along).DistanceTo(point) - std::abs(along);
  const auto settled = [&](double within) { return best.distance <= std::max(nearestPossible, 0.0) + within; };
  // The ground's nearest foot may lie beyond a centre of curvature of the offset, or on another part of the ground.
  // The normal line through the point meets the ground, on either side, where the offset's foot lies.
  if (!settled(rounding))
    for (const double side : {1.0, -1.0}) consider(ground.footOf(point - at.normal() * (side * along)));
  // Where the offset folds over, neither need lead there: the nearest places of a grid over the surface do. Near a
  // fold, another part of the offset may pass within the positional tolerance of a point that lies on it.
  if (!settled(rounding)) {
    const std::vector<VELMPoint2D> starts = gridStarts(*this, *surface, ground, point, spread, groundFoot);
    // Newton's full steps may also pass a fold, towards a stationary distance that is no minimum of the ground's.
    for (std::size_t k = 0; k < starts.size() && !settled(rounding); ++k) {
      consider(starts[k]);
      Gk_Flat3 work(kNewtonFlatSize);
      const VELMPoint2D reached = iterateNewton(
          point, starts[k], work, [&](const VELMPoint2D& uv, Gk_Flat3& into) { eval(uv, &into); },
          [&](const VELMPoint2D& uv) { return bounds.stick(uv); });
      if (const double distance = eval(reached).DistanceTo(point); distance < best.distance) best = {reached, distance};
    }
  }
  return finishInversion(*this, best.uv, flat);
}

Gk_Domain Gk_OffsetSurface3::uPrincipalRange() const {
  const Gk_Surface3* surface = reference();
  return surface ? surface->uPrincipalRange() : Gk_Domain();
}

Gk_Domain Gk_OffsetSurface3::vPrincipalRange() const {
  const Gk_Surface3* surface = reference();
  return surface ? surface->vPrincipalRange() : Gk_Domain();
}

VELMBSplineNetDef3D Gk_OffsetSurface3::bspline(const Gk_Span& span, const Gk_ApproxInfo* approx,
                                               Gk_SurfApproxInfoHandle* info) const {
  const Gk_BaseSurface3Handle flattened = flatten(span, approx, info);
  return flattened.IsValid() ? flattened->bspline(span, approx, info) : VELMBSplineNetDef3D();
}

void Gk_OffsetSurface3::traverse(Gk_SurfaceCallback3* callback) const {
  if (callback) callback->doCallback(*this, true);
}

VELMSnapper3D* Gk_OffsetSurface3::getSnapper() const {
  return baseSurface().IsValid() ? baseSurface()->getSnapper() : nullptr;
}
