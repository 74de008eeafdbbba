#include <velm/surface/gk_offsetsurface.h>

#include <array>
#include <vector>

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
