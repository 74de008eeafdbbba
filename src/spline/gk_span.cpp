/*
 * Handles a rectangle in u and v as two domains, which are extended separately but mapped
 * together.
 */
#include <velm/spline/gk_span.h>

namespace {

Gk_Domain imageOf(const Gk_Span& span, const Gk_LinMapExt& row) {
  const bool readsU = !row.isVMap(), readsV = !row.isUMap();
  Gk_Domain image;
  // Only the parameters that the row reads need bounds; otherwise the default domain is returned.
  if ((readsU && !span.uDomain().isBounded()) || (readsV && !span.vDomain().isBounded())) return image;
  image.extend(row.apply(span.low()));
  image.extend(row.apply(span.high()));
  return image;
}

}  // namespace

VELMPoint2D Gk_Span::corner(int i) const {
  switch (i) {
    case 0: return low();
    case 1: return {m_u.high(), m_v.low()};
    case 2: return high();
    case 3: return {m_u.low(), m_v.high()};
    default: return {};
  }
}

void Gk_Span::GetDoubles(double u[2], double v[2]) const {
  u[0] = m_u.low();
  u[1] = m_u.high();
  v[0] = m_v.low();
  v[1] = m_v.high();
}

bool Gk_Span::extend(const VELMPoint2D& uv) {
  return extend(Gk_Span(Gk_Domain(uv[0], uv[0]), Gk_Domain(uv[1], uv[1])));
}

bool Gk_Span::extend(const Gk_Span& other) {
  const bool grewInU = m_u.extend(other.m_u);
  // Kept apart from the return, since a short-circuited || would skip v whenever u grew.
  const bool grewInV = m_v.extend(other.m_v);
  return grewInU || grewInV;
}

// Both images are computed from the old span before it is overwritten.
void Gk_Span::apply(const Gk_BiLinMap& map) { *this = {imageOf(*this, map.getUMap()), imageOf(*this, map.getVMap())}; }
