/*
 * Evaluates, inverts and converts a plane given by a root point and two axes, which need be
 * neither unit length nor at right angles. Inversion uses two vectors derived from those axes, so
 * it needs no equation solving per point. Evaluation and inversion undo each other for points on
 * the plane; for other points, inversion gives the foot of the perpendicular. Snapping and the
 * B-spline form are both built on these two calls.
 */
#include <velm/base/gk_error.h>
#include <velm/curve/VELMSnapper.h>
#include <velm/surface/gk_plane.h>
#include <velm/surface/gk_surfacecallback.h>

#include "curve/turn.h"
#include "surface/flat_filling.h"
#include "surface/spline_form.h"

using namespace velm::detail;

namespace {

class VELMPlaneSnapper3D final : public VELMSnapperStack3D {
 public:
  explicit VELMPlaneSnapper3D(const Gk_Plane3& plane) : m_plane(plane) {
    for (const VELMPoint3D& direction : {plane.uAxis(), plane.vAxis(), plane.normal()})
      push(new VELMUnitVectorSnapper3D(direction.Normalize()));
  }

  bool snapPoint(VELMPoint3D* point) const override { return snapOnto(m_plane.eval(m_plane.invert(*point)), point); }

 private:
  // Held by reference, so the plane must outlive the snapper.
  const Gk_Plane3& m_plane;
};

// A record of other sizes than the common one, apart from eval(), whose short ways then stay short.
[[gnu::noinline]] VELMPoint3D fill(const Gk_Plane3& plane, const VELMPoint2D& uv, Gk_Flat3& flat) {
  // The map is linear in u and v, so derivatives of second and higher order are zero.
  return evalInto(&flat, [&](int i, int j) -> VELMPoint3D {
    if (i + j == 0) return plane.rootPoint() + plane.uAxis() * uv[0] + plane.vAxis() * uv[1];
    if (i + j == 1) return i == 1 ? plane.uAxis() : plane.vAxis();
    return {};
  });
}

Gk_Partition linearKnots(const Gk_Domain& range) { return clampedKnots(1, std::array{range.low(), range.high()}); }

}  // namespace

// V is computed from U, so the class must keep declaring m_uAxis ahead of m_vAxis. The order N x U
// makes U x V point along the given normal.
Gk_Plane3Def::Gk_Plane3Def(const VELMPoint3D& root, const VELMPoint3D& normal)
    : m_root(root), m_uAxis(normal.Orthogonalize()), m_vAxis(normal.Normalize().VectorProduct(m_uAxis)) {}

VELMMorph3D Gk_Plane3Def::fetchMorph() const {
  return {VELMAffine3D::FromColumns({m_uAxis, m_vAxis, normal()}), m_root, 1};
}

void Gk_Plane3Def::apply(const VELMMorph3D& morph) {
  *this = {morph.mapPosition(m_root), morph.mapDirection(m_uAxis), morph.mapDirection(m_vAxis)};
}

void Gk_Plane3Def::dump(VELMStreamFormatter& out) const {
  out << out.margin() << "Plane" << out.endl();
  const VELMStreamFormatter::Indent indent(out);
  out << out.margin() << "RootPoint: " << m_root << out.endl();
  out << out.margin() << "U-Axis: " << m_uAxis << out.endl();
  out << out.margin() << "V-Axis: " << m_vAxis << out.endl();
}

// The parameters of an offset are its products with V x N and N x U, for N = U x V over its squared length.
Gk_Plane3::ToParameters Gk_Plane3::toParametersOf(const Gk_Plane3Def& def) {
  // With U = (2,0,0) and V = (0,1,0), this is (0,0,2) and its square 4; the u vector becomes
  // (0.5,0,0), so an offset of (2,0,0) yields u = 1.
  const VELMPoint3D across = def.uAxis().VectorProduct(def.vAxis());
  const double square = across * across;
  return {def.vAxis().VectorProduct(across) / square, across.VectorProduct(def.uAxis()) / square};
}

Gk_BaseSurface3Handle Gk_Plane3::clone() const { return new Gk_Plane3(*this); }

VELMPoint3D Gk_Plane3::eval(const VELMPoint2D& uv, Gk_Flat3* flat) const {
  const VELMPoint3D point = combine(rootPoint(), uAxis(), uv[0], vAxis(), uv[1]);
  // The zero vector is the mixed derivative. Records that fillFirstOrder() declines go to fill().
  if (!flat || fillFirstOrder(*flat, point, uAxis(), vAxis(), VELMPoint3D())) return point;
  return fill(*this, uv, *flat);
}

VELMPoint2D Gk_Plane3::invert(const VELMPoint3D& point, Gk_Flat3* flat) const {
  const VELMPoint2D uv(dotOfDifference(point, rootPoint(), m_toParameters.u),
                       dotOfDifference(point, rootPoint(), m_toParameters.v));
  // The record describes the foot on the plane, not the point passed in.
  if (flat) eval(uv, flat);
  return uv;
}

VELMBSplineNetDef3D Gk_Plane3::bspline(const Gk_Span& span, const Gk_ApproxInfo*, Gk_SurfApproxInfoHandle* info) const {
  if (!VELM_CHECK(hasArea(span), "gk_plane",
                  "a plane's B-spline form needs a span with finite bounds and some length each way")) {
    if (info) *info = {};
    return {};
  }
  VELMPolynetWeightPoint3D corners(2, 2);
  // Four corners at degree 1 reproduce the plane exactly, since it is linear along each parameter.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) corners[i][j] = {eval({span.uDomain().locate(i), span.vDomain().locate(j)}), 1, true};
  recordConversion(info, span, span, Gk_ApproxInfo::NonRationalForm);
  return openNet(linearKnots(span.uDomain()), linearKnots(span.vDomain()), corners);
}

void Gk_Plane3::traverse(Gk_SurfaceCallback3* callback) const {
  if (callback) callback->doCallback(*this, true);
}

VELMSnapper3D* Gk_Plane3::getSnapper() const { return new VELMPlaneSnapper3D(*this); }
