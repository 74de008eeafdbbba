#include <velm/surface/gk_offsetsurface.h>

#include <velm/surface/gk_cone.h>
#include <velm/surface/gk_ellipsoid.h>
#include <velm/surface/gk_nurbssphere.h>
#include <velm/surface/gk_plane.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <typeinfo>
#include <vector>

#include "numerics/vec3.h"
#include "spline/net_kernel.h"
#include "spline/small_buffer.h"
#include "surface/flat_filling.h"
#include "surface/net_flat.h"
#include "surface/offset_ground.h"

using namespace velm::detail;

namespace {

using Vec = Vec3;

/// Whether |Su x Sv| exceeds `Gk_Def::FuzzReal` times |Su|^2 + |Sv|^2, compared in squares; `across` is Su x Sv.
bool spansTangentPlane(const Vec& su, const Vec& sv, const Vec& across) {
  const double least = Gk_Def::FuzzReal * (su * su + sv * sv);
  return across * across > least * least;
}

/// The largest n of the table of binomial coefficients: that of a record of size 13.
constexpr int kMostTabled = 12;

constexpr auto kBinomials = [] {
  std::array<std::array<double, kMostTabled + 1>, kMostTabled + 1> table{};
  for (int n = 0; n <= kMostTabled; ++n) {
    table[n][0] = 1;
    for (int k = 1; k <= n; ++k) table[n][k] = table[n - 1][k - 1] + (k < n ? table[n - 1][k] : 0);
  }
  return table;
}();

/// The binomial coefficient; exact for the orders that records hold.
double choose(int n, int k) {
  if (n <= kMostTabled) return kBinomials[n][k];
  double value = 1;
  for (int i = 1; i <= k; ++i) value = value * (n - k + i) / i;
  return value;
}

/// Working room for `count` entries: on the stack up to 36, as in a record itself, where only `count` are made.
template <class T>
class Scratch {
 public:
  explicit Scratch(int count) : m_large(count > kOnStack ? count : 0) {
    if (!m_large.empty()) {
      m_entries = m_large.data();
      return;
    }
    for (int i = 0; i < count; ++i) std::construct_at(m_room.entries + i);
    m_entries = m_room.entries;
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  T& operator[](int i) { return m_entries[i]; }

 private:
  static constexpr int kOnStack = 36;
  union Room {
    Room() {}  // NOLINT: the entries are made by the scratch
    ~Room() {}
    T entries[kOnStack];
  };

  Room m_room;
  std::vector<T> m_large;
  T* m_entries = nullptr;
};

/// The offset inside the wrapper `reference`, whose kind is `kind`, if that has a reference.
const Gk_OffsetSurface3* innerOffset(const Gk_Surface3& reference, Gk_SurfaceType3::Enum kind) {
  // The test of the kind spares all other kinds the cast.
  if (kind != Gk_SurfaceType3::Offset) return nullptr;
  const auto* inner = dynamic_cast<const Gk_OffsetSurface3*>(reference.getBase().get());
  return inner && inner->ReferenceSurface().IsValid() ? inner : nullptr;
}

/// Whether `surface`, of kind `kind`, is of the library's own class for that kind, not of a class derived from it nor
/// a surface that stands for another. Such a surface fills every entry of a record of any size (a B-spline surface
/// those of total order below its size) and leaves the record's normal to follow Su x Sv.
bool isOwnKind(const Gk_BaseSurface3& surface, Gk_SurfaceType3::Enum kind) {
  const std::type_info& type = typeid(surface);
  switch (kind) {
    case Gk_SurfaceType3::Plane: return type == typeid(Gk_Plane3);
    case Gk_SurfaceType3::Cylinder:
    case Gk_SurfaceType3::Cone: return type == typeid(Gk_Cone3);
    case Gk_SurfaceType3::Sphere:
    case Gk_SurfaceType3::Ellipsoid: return type == typeid(Gk_Ellipsoid3);
    case Gk_SurfaceType3::Torus: return type == typeid(Gk_Torus3);
    case Gk_SurfaceType3::Spun: return type == typeid(Gk_SpunSurface3);
    case Gk_SurfaceType3::Swept: return type == typeid(Gk_SweptSurface3);
    case Gk_SurfaceType3::BSpline: return type == typeid(Gk_BSSurface3);
    case Gk_SurfaceType3::Other: return type == typeid(Gk_StreoGraphicSphere);
    default: return false;
  }
}

/// How the ground's derivatives for an offset's record are asked of it. The derivatives of order k in u and l in v of
/// the offset take those of the ground up to k + 1 in u and l + 1 in v, but not both at once: for a record of size n,
/// orders up to n in each direction and below 2n in all.
struct GroundRecord {
  /// The size of the record to evaluate the ground into.
  int size;
  /// Whether the ground is of the library's own class for its kind (see isOwnKind()).
  bool ownKind;
  /// The ground, when it is the library's own B-spline surface, whose net gives those derivatives directly.
  const Gk_BSSurface3* net;
};

/// `order` is the size of the offset's record, or 1 for its point alone; `kind` is that of the ground.
GroundRecord groundRecordFor(const Gk_Surface3& reference, Gk_SurfaceType3::Enum kind, int order) {
  const Gk_BaseSurface3& base = *reference.getBase();
  const bool ownKind = isOwnKind(base, kind);
  if (ownKind && kind == Gk_SurfaceType3::BSpline && order > 1)
    return {order + 1, true, static_cast<const Gk_BSSurface3*>(&base)};
  switch (kind) {
    // A record of these kinds holds every entry, whatever its size, be the surface the library's own or bounded.
    case Gk_SurfaceType3::Plane:
    case Gk_SurfaceType3::Cylinder:
    case Gk_SurfaceType3::Cone:
    case Gk_SurfaceType3::Sphere:
    case Gk_SurfaceType3::Ellipsoid:
    case Gk_SurfaceType3::Torus:
    case Gk_SurfaceType3::Spun:
    case Gk_SurfaceType3::Swept: return {order + 1, ownKind, nullptr};
    // A B-spline surface fills the entries of total order below the record's size, and one that tells no kind may do
    // the same: a record twice as large holds what is needed either way.
    default: return {ownKind ? order + 1 : 2 * order, ownKind, nullptr};
  }
}

/// Fills `ground`, of size order + 1, with the Cartesian derivatives of `net` at `uv` of order up to `order` in each
/// direction and below 2 * order in all; entry (order, order) becomes zero.
template <int kUDegree, int kVDegree>
void fillFromNet(const VELMBSplineNetDef3D& net, const VELMPoint2D& uv, int order, Gk_Flat3& ground) {
  using Sum = std::array<double, 4>;
  const NetPatch<kUDegree, kVDegree> patch(net, uv, order);
  const int side = order + 1, most = 2 * order - 1;
  SmallBuffer<Sum, 36> sums(static_cast<std::size_t>(side) * side);
  std::fill_n(sums.data(), side * side, Sum{});
  for (int r = 0; r <= patch.u().degree(); ++r) {
    const VELMWeightPoint3D* row = patch.row(r);
    for (int l = 0; l <= patch.v().order(); ++l) {
      const VELMWeightPoint3D alongV = patch.v().combine(l, row);
      for (int k = 0; k <= std::min(patch.u().order(), most - l); ++k) {
        const double factor = patch.u().row(k)[r];
        Sum& sum = sums[k * side + l];
        for (int c = 0; c < 4; ++c) sum[c] += alongV[c] * factor;
      }
    }
  }
  // As the net's own record reports a weight of 0, and then holds no number.
  hasCartesianDerivatives(sums[0][3]);
  ground.forgetNormal();
  divideByWeight(ground, side, side, most, [&](int k, int l) {
    const Sum& sum = sums[k * side + l];
    return VELMWeightPoint3D({sum[0], sum[1], sum[2]}, sum[3], false);
  });
  ground.setDerivative(order, order, {});
}

/// Makes `unit` the normal of `flat` until the next evaluation into it, whatever its entries become.
void pinNormal(Gk_Flat3& flat, const VELMPoint3D& unit) {
  const VELMPoint3D across = unit.Orthogonalize();
  flat.forgetNormal();
  flat.setDerivative(1, 0, across);
  flat.setDerivative(0, 1, unit.VectorProduct(across));
  flat.normal();
}

/// The point of the ground, and how its normal lies.
struct GroundPlace {
  Vec point;
  /// 1 or -1 where the normal is known to be that times Ru x Rv / |Ru x Rv|; 0 where the record must be asked.
  double sense;
  /// Ru x Rv, once evalGround() has found it.
  Vec across = {0, 0, 0};
};

/// Makes `ground`, which a host's surface has handed back smaller than it was asked, of size `size`: what it left out
/// is zero.
[[gnu::noinline]] void widen(Gk_Flat3& ground, int size) {
  Gk_Flat3 whole(size);
  if (ground.size() > 1) pinNormal(whole, ground.normal());
  for (int k = 0; k < ground.size(); ++k)
    for (int l = 0; l < ground.size(); ++l) whole.setDerivative(k, l, ground.derivative(k, l));
  ground = whole;
}

/// Whether `map` is exactly the identity, which changes no parameter and no derivative.
bool isIdentity(const Gk_BiLinMap& map) {
  const Gk_LinMapExt &u = map.getUMap(), &v = map.getVMap();
  return u.uSlope() == 1 && u.vSlope() == 0 && u.abscissa() == 0 && v.uSlope() == 0 && v.vSlope() == 1 &&
         v.abscissa() == 0;
}

/// Evaluates the ground, the surface inside `reference`, at `uv` into `ground`, as `record` says.
[[gnu::always_inline]] inline GroundPlace evalGroundAt(const Gk_Surface3& reference, const VELMPoint2D& uv,
                                                       const GroundRecord& record, Gk_Flat3& ground) {
  const Gk_BiLinMap& map = reference.getMap();
  const double sense = reference.GetFaceSense() ? 1 : -1;
  // Most wrappers have the identity for their map: the wrapper's work then comes down to its sense, which the normal
  // of the library's own kinds follows.
  const bool mapped = !isIdentity(map);
  if (record.net) {
    const VELMBSplineNetDef3D& net = record.net->getData();
    VELMPoint2D at = mapped ? map.invert(uv) : uv;
    if (net.isUPeriodic()) at[0] = net.uKnots().domain().principalParam(at[0]);
    if (net.isVPeriodic()) at[1] = net.vKnots().domain().principalParam(at[1]);
    withNetDegrees(net, [&](auto uDegree, auto vDegree) {
      fillFromNet<decltype(uDegree)::value, decltype(vDegree)::value>(net, at, record.size - 1, ground);
    });
    const Vec point = ground.location();
    if (mapped) ground.apply(map);
    return {point, sense};
  }
  Vec point = {0, 0, 0};
  if (mapped) {
    point = reference.eval(uv, &ground);
  } else {
    ground.forgetNormal();
    point = reference.getBase()->eval(uv, &ground);
  }
  if (record.ownKind) return {point, sense};
  if (!mapped && sense < 0) ground.flipNormal();
  if (ground.size() < record.size) widen(ground, record.size);
  return {point, 0};
}

/// Evaluates the ground into `ground` just inside the surface from the pole where `from` was asked for; returns the
/// sense that evalGroundAt() gives.
[[gnu::noinline]] double evalBesidePole(const Gk_Surface3& reference, const GroundRecord& record, const Outermost& from,
                                        Gk_Flat3& ground) {
  return evalGroundAt(reference, Ground(from.offset).pairBeside(from.uv), record, ground).sense;
}

/// As evalGroundAt(), but at a pole the derivatives are those just inside the surface, beside the place that `from`
/// was asked for.
[[gnu::always_inline]] inline GroundPlace evalGround(const Gk_Surface3& reference, const VELMPoint2D& uv,
                                                     const GroundRecord& record, const Outermost& from,
                                                     Gk_Flat3& ground) {
  GroundPlace place = evalGroundAt(reference, uv, record, ground);
  const auto findAcross = [&] {
    const Vec su = ground.uDeriv(), sv = ground.vDeriv();
    place.across = su.cross(sv);
    return spansTangentPlane(su, sv, place.across);
  };
  if (findAcross()) [[likely]]
    return place;
  place.sense = evalBesidePole(reference, record, from, ground);
  findAcross();
  return place;
}

/// The unit normal of the ground, along Ru x Rv or against it, and which of the two.
struct GroundNormal {
  Vec unit;
  /// 1 if the normal is along Ru x Rv, -1 if it is against it.
  double side;
  /// 1 / |Ru x Rv|, infinite where it is zero.
  double inverse;
  /// Ru x Rv.
  Vec across;
};

/// normalOf() where the record must be asked.
[[gnu::noinline]] GroundNormal normalOfRecord(Gk_Flat3& ground, const Vec& across) {
  constexpr double kRounding = 1e-12;
  const double square = across * across;
  const Vec normal = ground.normal();
  const double along = normal * across, side = along < 0 ? -1 : 1;
  // The normal that a record works out, or turns over, is a unit vector along Ru x Rv already; a host's surface may
  // have set another, and on a tiny surface the record leaves it as long as Ru x Rv.
  const double inverse = 1 / std::sqrt(square);
  if (std::abs(normal * normal - 1) <= kRounding && along * along >= (1 - kRounding) * square)
    return {normal, side, inverse, across};
  return {square > 0 ? across * (side * inverse) : Vec(0, 0, 0), side, inverse, across};
}

/// `across` is Ru x Rv, and `sense` as evalGroundAt() gives it. Zero where `across` is, unless a host's surface has
/// set another normal.
[[gnu::always_inline]] inline GroundNormal normalOf(Gk_Flat3& ground, const Vec& across, double sense) {
  if (sense == 0) [[unlikely]]
    return normalOfRecord(ground, across);
  const double square = across * across, inverse = 1 / std::sqrt(square);
  return {square > 0 ? across * (sense * inverse) : Vec(0, 0, 0), sense, inverse, across};
}

/// Where R has no tangent plane even beside the pole: the point moves from `foot` along the normal, and the rest is
/// R's.
void fillFlat(const Gk_Flat3& ground, const Vec& foot, const GroundNormal& normal, double distance, Gk_Flat3& out) {
  pinNormal(out, normal.unit);
  for (int k = 0; k < out.size(); ++k)
    for (int l = 0; l < out.size(); ++l) out.setDerivative(k, l, ground.derivative(k, l));
  out.setDerivative(0, 0, foot + Vec(out.normal()) * distance);
}

/// Fills `out`, for k and l below its size, with the derivatives of R + distance * N, where N = side * n / |n| and
/// n = Ru x Rv, from those of R in `ground`, which holds them as groundRecordFor() asks, and whose normal is `normal`.
/// The normal of `out` becomes N, and the point moves from `foot`, which is R's but at a pole, where `ground` holds
/// the derivatives beside it.
///
/// Leibniz's rule gives the derivatives of n, of n . n = |n|^2 and of n = |n| N in turn, each from the lower orders.
void fillOffset(const Gk_Flat3& ground, const Vec& foot, const GroundNormal& normal, double distance, Gk_Flat3& out) {
  const int size = out.size();
  const double side = normal.side;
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
  length[0] = std::sqrt(across[0] * across[0]);
  if (!(length[0] > 0)) return fillFlat(ground, foot, normal, distance, out);
  for (int k = 0; k < size; ++k)
    for (int l = 0; l < size; ++l) {
      if (k + l == 0) continue;
      double square = 0, others = 0;
      for (int a = 0; a <= k; ++a)
        for (int b = 0; b <= l; ++b) {
          const double factor = choose(k, a) * choose(l, b);
          square += factor * (across[at(a, b)] * across[at(k - a, l - b)]);
          if (a + b > 0 && a + b < k + l) others += factor * length[at(a, b)] * length[at(k - a, l - b)];
        }
      length[at(k, l)] = (square - others) / (2 * length[0]);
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
  out.setDerivative(0, 0, foot + Vec(out.normal()) * distance);
}

/// fillOffset() for a record of size 2, the common one, written out.
void fillFirstOrderOffset(const Gk_Flat3& ground, const Vec& foot, const GroundNormal& normal, double distance,
                          Gk_Flat3& out) {
  const Vec ru = ground.derivative(1, 0), rv = ground.derivative(0, 1), ruv = ground.derivative(1, 1);
  const Vec ruu = ground.derivative(2, 0), rvv = ground.derivative(0, 2);
  const Vec& n = normal.across;
  const Vec nu = ruu.cross(rv) + ru.cross(ruv), nv = ruv.cross(rv) + ru.cross(rvv);
  // Ruv x Ruv, the fourth term of the twist, is zero.
  const Vec nuv = ruu.cross(rvv) + Vec(ground.derivative(2, 1)).cross(rv) + ru.cross(ground.derivative(1, 2));
  const double inverse = normal.inverse, turned = normal.side * inverse;
  if (!(inverse < std::numeric_limits<double>::infinity())) return fillFlat(ground, foot, normal, distance, out);
  // The derivatives of |n|, and N = side * n / |n| with its own.
  const double lu = (n * nu) * inverse, lv = (n * nv) * inverse;
  const double luv = (n * nuv + nu * nv - lu * lv) * inverse;
  const Vec& unit = normal.unit;
  const Vec unitU = nu * turned - unit * (lu * inverse), unitV = nv * turned - unit * (lv * inverse);
  const Vec unitUV = nuv * turned - (unitV * lu + unitU * lv + unit * luv) * inverse;
  // Su x Sv of these two is the unit normal, which the record keeps.
  out.forgetNormal();
  out.setDerivative(1, 0, ru * turned);
  out.setDerivative(0, 1, rv);
  out.normal();
  out.setDerivative(0, 0, foot + unit * distance);
  out.setDerivative(1, 0, ru + unitU * distance);
  out.setDerivative(0, 1, rv + unitV * distance);
  out.setDerivative(1, 1, ruv + unitUV * distance);
}

VELMPoint3D offsetPointOfInner(const Gk_Surface3& reference, const Gk_OffsetSurface3& inner, double distance,
                               const VELMPoint2D& uv, const Outermost& from);

/// The point of the offset at `distance` from `reference` at `uv`, which `from` was asked for.
[[gnu::always_inline]] inline VELMPoint3D offsetPoint(const Gk_Surface3& reference, double distance,
                                                      const VELMPoint2D& uv, const Outermost& from) {
  const Gk_SurfaceType3::Enum kind = reference.getBase()->GetGkSurfaceType3();
  if (const Gk_OffsetSurface3* inner = innerOffset(reference, kind)) [[unlikely]]
    return offsetPointOfInner(reference, *inner, distance, uv, from);
  const GroundRecord record = groundRecordFor(reference, kind, 1);
  Gk_Flat3 ground(record.size);
  const GroundPlace place = evalGround(reference, uv, record, from, ground);
  return VELMPoint3D(place.point + normalOf(ground, place.across, place.sense).unit * distance);
}

/// offsetPoint() where the reference is itself an offset, `inner`: the distances add up along the same normal.
[[gnu::noinline]] VELMPoint3D offsetPointOfInner(const Gk_Surface3& reference, const Gk_OffsetSurface3& inner,
                                                 double distance, const VELMPoint2D& uv, const Outermost& from) {
  const Gk_BiLinMap& map = reference.getMap();
  const bool mapped = !isIdentity(map);
  const double turn = (!mapped || map.isForward()) == reference.GetFaceSense() ? 1 : -1;
  return offsetPoint(*inner.ReferenceSurface().get(), inner.offset() + turn * distance, mapped ? map.invert(uv) : uv,
                     from);
}

}  // namespace

double velm::detail::evalOffset(const Gk_Surface3& reference, double distance, const VELMPoint2D& uv, Gk_Flat3& flat,
                                const Outermost& from, bool pointOnly) {
  const Gk_SurfaceType3::Enum kind = reference.getBase()->GetGkSurfaceType3();
  if (const Gk_OffsetSurface3* inner = innerOffset(reference, kind)) {
    const Gk_BiLinMap& map = reference.getMap();
    const bool forward = reference.GetFaceSense(), mapped = !isIdentity(map);
    const double turn = (!mapped || map.isForward()) == forward ? 1 : -1;
    const double along = evalOffset(*inner->ReferenceSurface().get(), inner->offset() + turn * distance,
                                    mapped ? map.invert(uv) : uv, flat, from, pointOnly);
    if (mapped) flat.apply(map);
    if (!forward) flat.flipNormal();
    return turn * along;
  }
  const GroundRecord record = groundRecordFor(reference, kind, pointOnly ? 1 : flat.size());
  Gk_Flat3 ground(record.size);
  const GroundPlace place = evalGround(reference, uv, record, from, ground);
  const GroundNormal normal = normalOf(ground, place.across, place.sense);
  if (pointOnly) {
    // A unit normal also on a tiny surface, where a record would leave Su x Sv as it is.
    pinNormal(flat, normal.unit);
    flat.setDerivative(0, 0, place.point + Vec(flat.normal()) * distance);
  } else if (flat.size() == 2) {
    fillFirstOrderOffset(ground, place.point, normal, distance, flat);
  } else {
    fillOffset(ground, place.point, normal, distance, flat);
  }
  return distance;
}

Gk_OffsetSurface3Def::Gk_OffsetSurface3Def(const Gk_BaseSurface3Handle& surface, double distance)
    : m_reference(surface.IsValid() ? Gk_Surface3::Create(surface, true, Gk_BiLinMap()) : nullptr),
      m_distance(distance) {}

const Gk_BaseSurface3Handle& Gk_OffsetSurface3Def::baseSurface() const {
  static const Gk_BaseSurface3Handle kNone;
  return m_reference.IsValid() ? m_reference->getBase() : kNone;
}

const Gk_Surface3* Gk_OffsetSurface3Def::reference() const {
  return VELM_CHECK(m_reference.IsValid(), "gk_offsetsurface", "this offset has no reference surface")
             ? m_reference.get()
             : nullptr;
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
  if (!flat) return offsetPoint(*surface, offset(), uv, {*this, uv});
  if (flat->size() < 2) {
    const VELMPoint3D point = offsetPoint(*surface, offset(), uv, {*this, uv});
    return evalInto(flat, [&](int, int) { return point; });
  }
  evalOffset(*surface, offset(), uv, *flat, {*this, uv});
  return flat->location();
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
