// The exact curves of a surface along which one parameter is constant: isoU(u) holds the points S(u, t), and isoV(v)
// the points S(t, v). Each curve is new, shares nothing with its surface, and runs the way t grows. Its parameter is t
// unless said otherwise; a bare line's is the distance from t = 0. An empty handle stands for a curve that is only a
// point. The surface, which is shared, must not be an empty handle.
#pragma once

#include <velm/curve/VELMBSCurve.h>
#include <velm/surface/gk_cone.h>
#include <velm/surface/gk_ellipsoid.h>
#include <velm/surface/gk_plane.h>
#include <velm/surface/gk_spunsurface.h>
#include <velm/surface/gk_surface.h>
#include <velm/surface/gk_sweptsurface.h>
#include <velm/surface/gk_torus.h>

class VELM_GEOMETRY_API Gk_PlaneIsoParamLine {
 public:
  explicit Gk_PlaneIsoParamLine(const Gk_Plane3Handle& plane) : m_plane(plane) {}

  VELMLine3DHandle isoU(double u) const;
  VELMLine3DHandle isoV(double v) const;

 private:
  Gk_Plane3Handle m_plane;
};

/// Each ellipse has the longer of its axes as the major one.
class VELM_GEOMETRY_API Gk_EllipsoidIsoParamLine {
 public:
  explicit Gk_EllipsoidIsoParamLine(const Gk_Ellipsoid3Handle& ellipsoid) : m_ellipsoid(ellipsoid) {}

  /// The parameter is v, or v + pi / 2 where Z is the longer axis.
  VELMEllipse3DHandle isoU(double u) const;
  /// The parameter is u, or u - pi / 2 if Y is longer than X.
  VELMEllipse3DHandle isoV(double v) const;

 private:
  Gk_Ellipsoid3Handle m_ellipsoid;
};

class VELM_GEOMETRY_API Gk_ConeIsoParamLine {
 public:
  explicit Gk_ConeIsoParamLine(const Gk_Cone3Handle& cone) : m_cone(cone) {}

  VELMEllipse3DHandle isoU(double u) const;
  VELMLine3DHandle isoV(double v) const;

 private:
  Gk_Cone3Handle m_cone;
};

/// No handle is empty: where the tube crosses the axis, isoV() is an ellipse without a radius.
class VELM_GEOMETRY_API Gk_TorusIsoParamLine {
 public:
  explicit Gk_TorusIsoParamLine(const Gk_Torus3Handle& torus) : m_torus(torus) {}

  VELMEllipse3DHandle isoU(double u) const;
  VELMEllipse3DHandle isoV(double v) const;

 private:
  Gk_Torus3Handle m_torus;
};

class VELM_GEOMETRY_API Gk_SweptSurfaceIsoParamLine {
 public:
  explicit Gk_SweptSurfaceIsoParamLine(const Gk_SweptSurface3Handle& swept) : m_swept(swept) {}

  VELMLine3DHandle isoU(double u) const;
  /// A registered copy of the profile, moved into place. A profile other than a line, an ellipse or a B-spline is
  /// reported and gives an empty handle.
  VELMCurve3DHandle isoV(double v) const;

 private:
  Gk_SweptSurface3Handle m_swept;
};

class VELM_GEOMETRY_API Gk_SpunSurfaceIsoParamLine {
 public:
  explicit Gk_SpunSurfaceIsoParamLine(const Gk_SpunSurface3Handle& spun) : m_spun(spun) {}

  VELMEllipse3DHandle isoU(double u) const;
  /// As for a swept surface.
  VELMCurve3DHandle isoV(double v) const;

 private:
  Gk_SpunSurface3Handle m_spun;
};

/// Shares the storage of the net. The constant parameter wraps in a periodic direction. A net that is not well formed
/// is reported and gives empty handles.
class VELM_GEOMETRY_API Gk_BSurfIsoParamline {
 public:
  explicit Gk_BSurfIsoParamline(const VELMBSplineNetDef3D& net) : m_net(net) {}

  VELMBSCurve3DHandle isoU(double u) const;
  VELMBSCurve3DHandle isoV(double v) const;

 private:
  VELMBSplineNetDef3D m_net;
};

/// The iso curves of any surface, in registered wrappers. The constant parameter is that of the surface's wrapper,
/// crossed or not, but THE CURVE'S PARAMETER AND DIRECTION ARE THOSE OF THE SURFACE INSIDE, as the classes above give
/// them; a plane's lines count multiples of its axes. A blend has no iso curves, nor has an offset, which is reported.
class VELM_GEOMETRY_API Gk_IsoParametricLine {
 public:
  explicit Gk_IsoParametricLine(const Gk_Surface3Handle& surface) : m_surface(surface) {}

  Gk_Surface3Handle getSurface() const { return m_surface; }
  VELMCurve3DHandle isoU(double u) const;
  VELMCurve3DHandle isoV(double v) const;

 private:
  Gk_Surface3Handle m_surface;
};
