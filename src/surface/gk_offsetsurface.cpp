#include <velm/surface/gk_offsetsurface.h>

#include <algorithm>
#include <array>
#include <typeinfo>
#include <vector>

#include "spline/net_kernel.h"
#include "spline/small_buffer.h"
#include "surface/flat_filling.h"
#include "surface/offset_ground.h"

using namespace velm::detail;

namespace {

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

/// Entry (k, l) of `flat`, or zero where the record is too small to hold it: a host's surface may hand back a smaller
/// record than it was given.
VELMPoint3D entryOf(const Gk_Flat3& flat, int k, int l) {
  return k < flat.size() && l < flat.size() ? flat.derivative(k, l) : VELMPoint3D();
}

/// How the ground's derivatives for an offset's record are asked of it. The derivatives of order k in u and l in v of
/// the offset take those of the ground up to k + 1 in u and l + 1 in v, but not both at once: for a record of size n,
/// orders up to n in each direction and below 2n in all.
struct GroundRecord {
  /// The size of the record to evaluate the ground into.
  int size;
  /// The ground, when it is a B-spline surface of the library's own, whose net gives those derivatives directly.
  const Gk_BSSurface3* net;
};

/// `order` is the size of the offset's record, or 1 for its point alone.
GroundRecord groundRecordFor(const Gk_Surface3& reference, int order) {
  const Gk_BaseSurface3& base = *reference.getBase();
  if (typeid(base) == typeid(Gk_BSSurface3)) return {order + 1, static_cast<const Gk_BSSurface3*>(&base)};
  switch (reference.GetGkSurfaceType3()) {
    // These fill every entry of a record of any size.
    case Gk_SurfaceType3::Plane:
    case Gk_SurfaceType3::Cylinder:
    case Gk_SurfaceType3::Cone:
    case Gk_SurfaceType3::Sphere:
    case Gk_SurfaceType3::Ellipsoid:
    case Gk_SurfaceType3::Torus:
    case Gk_SurfaceType3::Spun:
    case Gk_SurfaceType3::Swept: return {order + 1, nullptr};
    // A B-spline surface fills the entries of total order below the record's size, and a host's own kind may do the
    // same: a record twice as large holds what is needed either way.
    default: return {2 * order, nullptr};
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
  ground.forgetNormal();
  divideByWeight(ground, side, side, most, [&](int k, int l) {
    const Sum& sum = sums[k * side + l];
    return VELMWeightPoint3D({sum[0], sum[1], sum[2]}, sum[3], false);
  });
  ground.setDerivative(order, order, {});
}

/// Evaluates the ground, the surface inside `reference`, at `uv` into `ground`, as `record` says; returns the point.
VELMPoint3D evalGround(const Gk_Surface3& reference, const VELMPoint2D& uv, const GroundRecord& record,
                       Gk_Flat3& ground) {
  if (!record.net) return reference.eval(uv, &ground);
  const VELMBSplineNetDef3D& net = record.net->getData();
  VELMPoint2D at = reference.getMap().invert(uv);
  if (net.isUPeriodic()) at[0] = net.uKnots().domain().principalParam(at[0]);
  if (net.isVPeriodic()) at[1] = net.vKnots().domain().principalParam(at[1]);
  const int order = record.size - 1;
  withNetDegrees(net, [&](auto uDegree, auto vDegree) {
    fillFromNet<decltype(uDegree)::value, decltype(vDegree)::value>(net, at, order, ground);
  });
  // As the wrapper carries out its own evaluation.
  ground.apply(reference.getMap());
  if (!reference.GetFaceSense()) ground.flipNormal();
  return ground.location();
}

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
    for (int l = 0; l < out.size(); ++l) out.setDerivative(k, l, entryOf(ground, k, l));
  out.setDerivative(0, 0, ground.location() + out.normal() * distance);
}

/// Fills `out`, for k and l below its size, with the derivatives of R + distance * N, where N = side * n / |n| and
/// n = Ru x Rv, from those of R in `ground`, which holds them as groundRecordFor() asks. The normal of `out` becomes N.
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
          sum += entryOf(ground, a + 1, b).VectorProduct(entryOf(ground, k - a, l - b + 1)) *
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
    for (int l = 0; l < size; ++l) out.setDerivative(k, l, entryOf(ground, k, l) + unit[at(k, l)] * distance);
}

}  // namespace

double velm::detail::evalOffset(const Gk_Surface3& reference, double distance, const VELMPoint2D& uv, Gk_Flat3& flat,
                                const Outermost& from, bool pointOnly) {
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
  const GroundRecord record = groundRecordFor(reference, pointOnly ? 1 : flat.size());
  Gk_Flat3 ground(record.size);
  const VELMPoint3D foot = evalGround(reference, uv, record, ground);
  // At a pole, the derivatives are those just inside the surface.
  if (!spansTangentPlane(ground)) evalGround(reference, Ground(from.offset).pairBeside(from.uv), record, ground);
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
