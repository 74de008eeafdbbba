/*
 * Tracks, while a visit descends through nested wrappers, the map and direction gathered so far,
 * and can present a surface to a handler as its B-spline form.
 */
#include <velm/surface/gk_bssurface.h>
#include <velm/surface/gk_surfacecallback.h>

Gk_SurfaceCallback3::~Gk_SurfaceCallback3() = default;

void Gk_SurfaceCallback3::doDefaultCallback(const Gk_BaseSurface3* surface) {
  if (!surface) return;
  const Gk_ApproxInfo request(Gk_Def::FuzzPos, Gk_ApproxInfo::DefaultForm);
  const Gk_BSSurface3Def def(surface->bspline(getSpanAtThisLevel(), &request, &m_approxInfo));
  // The net's own span replaces the requested one before the handler runs.
  setSpanAtThisLevel(def.defSpan());
  doCallback(def, true);
}

void Gk_SurfaceCallback3::apply(const Gk_BiLinMap& map, bool forward) {
  // Wrappers arrive outermost first, so the newer map must act before those already gathered.
  m_map.compose(map, /*after=*/false);
  if (!forward) m_forward = !m_forward;
}

Gk_Span Gk_SurfaceCallback3::getSpanAtThisLevel() const {
  Gk_Span span = m_span;
  span.apply(m_map.inverse());
  return span;
}

void Gk_SurfaceCallback3::setSpanAtThisLevel(const Gk_Span& span) {
  m_span = span;
  m_span.apply(m_map);
}

Gk_SurfaceType3Callback::Gk_SurfaceType3Callback() : Gk_SurfaceCallback3({}, /*tol=*/-1, {}) {}
