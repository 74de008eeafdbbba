/*
 * Evaluates and inverts an ellipsoid given by a centre and three axis vectors, whose lengths are
 * its half-axes. The first parameter turns from X to Y as a longitude, and the second rises
 * towards Z as a latitude. Inversion maps the point into the frame of the axes, where the surface
 * is a unit sphere, and reads both angles there. The snapper combines inversion and evaluation.
 */
#include <velm/curve/VELMSnapper.h>
#include <velm/surface/gk_ellipsoid.h>
#include <velm/surface/gk_surfacecallback.h>

#include "curve/conic_arcs.h"
#include "curve/turn.h"
#include "surface/angular.h"
#include "surface/flat_filling.h"

using namespace velm::detail;

namespace {

// Snaps to the centre or onto the surface. It keeps a plain pointer, so the ellipsoid must outlive
// it.
class VELMEllipsoidSnapper3D final : public VELMSnapper3D {
 public:
  explicit VELMEllipsoidSnapper3D(const Gk_Ellipsoid3* ellipsoid) : m_ellipsoid(ellipsoid) {}

  bool snapPoint(VELMPoint3D* point) const override {
    if (!getCntl()) return false;
    // The centre comes first, also because a point there has no direction to normalize.
    if (snapOnto(m_ellipsoid->cen(), point)) return true;
    const VELMPoint3D direction = (*point - m_ellipsoid->cen()).Normalize();
    // The length of this product is the sine of the angle to Z: 0 along either end of the axis, 1
    // at the equator. Points too close to the axis, where the longitude is undetermined, are
    // refused.
    if (direction.VectorProduct(m_ellipsoid->Z().Normalize()).Length() <= getCntl()->getVecTol()) return false;
    return snapOnto(m_ellipsoid->eval(m_ellipsoid->invert(*point)), point);
  }

 private:
  const Gk_Ellipsoid3* m_ellipsoid;
};

}  // namespace

void Gk_Ellipsoid3Def::apply(const VELMMorph3D& morph) {
  m_center = morph.mapPosition(m_center);
  // The axes are mapped as they are and may end up neither unit nor perpendicular, which is why
  // toLocalOf() inverts the frame and does not project onto the axes.
  for (VELMPoint3D* axis : {&m_x, &m_y, &m_z}) *axis = morph.mapDirection(*axis);
}

void Gk_Ellipsoid3Def::dump(VELMStreamFormatter& out) const {
  out << out.margin() << "Ellipsoid :" << out.endl();
  const VELMStreamFormatter::Indent indent(out);
  out << "X Axis " << m_x << out.endl();
  out << "Y Axis " << m_y << out.endl();
  out << "Z Axis " << m_z << out.endl();
  out << "Center " << m_center << out.endl();
}

VELMAffine3D Gk_Ellipsoid3::toLocalOf(const Gk_Ellipsoid3Def& def) {
  const VELMAffine3D frame = VELMAffine3D::FromColumns({def.X(), def.Y(), def.Z()});
  // Axes that lie in one plane have no inverse frame, so a fixed map stands in for it.
  return frame.determinant() == 0 ? VELMAffine3D::FromColumns({}) : frame.inverse();
}

Gk_BaseSurface3Handle Gk_Ellipsoid3::clone() const { return new Gk_Ellipsoid3(*this); }

VELMPoint3D Gk_Ellipsoid3::eval(const VELMPoint2D& uv, Gk_Flat3* flat) const {
  const Turn longitude(uv[0]), latitude(uv[1]);
  const VELMPoint3D equator = longitude.along(X(), Y(), 0);
  const VELMPoint3D point = cen() + latitude.along(equator, Z(), 0);
  if (!flat) return point;
  const VELMPoint3D eastward = longitude.along(X(), Y(), 1);
  // Z does not depend on the longitude, so a zero vector takes its place in the derivatives by u.
  if (fillFirstOrder(*flat, point, latitude.along(eastward, VELMPoint3D(), 0), latitude.along(equator, Z(), 1),
                     latitude.along(eastward, VELMPoint3D(), 1)))
    return point;
  return evalInto(flat, [&](int i, int j) {
    const VELMPoint3D offset = latitude.along(longitude.along(X(), Y(), i), i == 0 ? Z() : VELMPoint3D(), j);
    return i + j == 0 ? cen() + offset : offset;
  });
}

VELMPoint2D Gk_Ellipsoid3::invert(const VELMPoint3D& point, Gk_Flat3* flat) const {
  const VELMPoint3D local = m_toLocal * (point - cen());
  // The hypotenuse is not negative, which keeps the latitude within a quarter turn of the equator.
  // Off the surface, this gives the place on the ray from the centre, in general not the nearest
  // one. With half-axes 2, 1, 1 about the origin, (4, 0, 2) becomes (2, 0, 2) and yields longitude
  // 0 and latitude pi/4, the point (1.414, 0, 0.707).
  const VELMPoint2D uv(Gk_Func::atan2(local[1], local[0]), Gk_Func::atan2(local[2], std::hypot(local[0], local[1])));
  if (flat) eval(uv, flat);
  return uv;
}

VELMBSplineNetDef3D Gk_Ellipsoid3::bspline(Gk_Span span, const Gk_ApproxInfo* /*approx*/,
                                           Gk_SurfApproxInfoHandle* /*info*/) const {
  return kQuarterArcs.bsplineUVConic(this, span);
}

void Gk_Ellipsoid3::traverse(Gk_SurfaceCallback3* callback) const {
  if (callback) callback->doCallback(*this, true);
}

VELMSnapper3D* Gk_Ellipsoid3::getSnapper() const { return new VELMEllipsoidSnapper3D(this); }
