// VELMGkGeometryExporter: surfaces and points.
#include <velm/base/VELMDirectConfig.h>
#include <velm/exporter/VELMGkGeometryExporter.h>
#include <velm/surface/VELMConstRadiusRBBlend.h>
#include <velm/surface/VELMGkSurfCallBack.h>
#include <velm/surface/gk_bssurface.h>
#include <velm/surface/gk_cone.h>
#include <velm/surface/gk_ellipsoid.h>
#include <velm/surface/gk_offsetsurface.h>
#include <velm/surface/gk_plane.h>
#include <velm/surface/gk_spunsurface.h>
#include <velm/surface/gk_surface.h>
#include <velm/surface/gk_sweptsurface.h>
#include <velm/surface/gk_torus.h>

#include <cmath>

#include "curve/principal_axes.h"
#include "exporter/caller_arrays.h"
#include "exporter/kept_definition.h"

using namespace velm::detail;

namespace {

using Keeper = VELMGkSurfCallBack;

VELMSurfaceType exportedType(Gk_SurfaceType3::Enum type) {
  switch (type) {
    case Gk_SurfaceType3::Plane: return VELMSurfaceType::Planar;
    case Gk_SurfaceType3::Cylinder: return VELMSurfaceType::Cylindrical;
    case Gk_SurfaceType3::Cone: return VELMSurfaceType::Conical;
    case Gk_SurfaceType3::Sphere:
    case Gk_SurfaceType3::Ellipsoid: return VELMSurfaceType::Spherical;
    case Gk_SurfaceType3::Torus: return VELMSurfaceType::Toroidal;
    case Gk_SurfaceType3::Spun: return VELMSurfaceType::Revolved;
    case Gk_SurfaceType3::Offset: return VELMSurfaceType::Offset;
    case Gk_SurfaceType3::Swept: return VELMSurfaceType::Extruded;
    case Gk_SurfaceType3::BSpline: return VELMSurfaceType::Nurbs;
    case Gk_SurfaceType3::RollingBallBlend: return VELMSurfaceType::ConstantRadiusRollingBallBlend;
    default: return VELMSurfaceType::Unknown;
  }
}

VELMToroidalSurfaceType exportedType(Gk_Torus3Def::Type type) {
  switch (type) {
    case Gk_Torus3Def::Ordinary: return VELMToroidalSurfaceType::Doughnut;
    case Gk_Torus3Def::Lemon: return VELMToroidalSurfaceType::Lemon;
    case Gk_Torus3Def::Apple: return VELMToroidalSurfaceType::Apple;
    default: return VELMToroidalSurfaceType::Unknown;
  }
}

bool isDirect(const VELMDocument& document) {
  VELMString type;
  document.GetDocumentType(type);
  return VELMDirectConfig::IsDirectDocType(type);
}

// An affine map of the parameter plane, (u, v) -> (a u + b v + c, d u + e v + f), with no assumption on its axes.
struct Affine {
  static Affine of(const Gk_BiLinMap& map) {
    const Gk_LinMapExt &u = map.getUMap(), &v = map.getVMap();
    return {u.uSlope(), u.vSlope(), u.abscissa(), v.uSlope(), v.vSlope(), v.abscissa()};
  }

  double determinant() const { return a * e - b * d; }
  // Only for a map whose determinant is not 0.
  Affine inverse() const {
    const double det = determinant();
    return {e / det, -b / det, (b * f - c * e) / det, -d / det, a / det, (c * d - a * f) / det};
  }
  // p -> this(first(p)).
  Affine after(const Affine& first) const {
    return {a * first.a + b * first.d, a * first.b + b * first.e, a * first.c + b * first.f + c,
            d * first.a + e * first.d, d * first.b + e * first.e, d * first.c + e * first.f + f};
  }

  double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
};

// The surface under a wrapper and all the wrappers that it wraps in turn. A visitor, if given, steps through them all.
Gk_BaseSurface3Handle unwrap(const Gk_Surface3& wrapper, Gk_SurfaceCallback3* visitor = nullptr) {
  Gk_BaseSurface3Handle surface;
  for (const Gk_Surface3* layer = &wrapper; layer; layer = dynamic_cast<const Gk_Surface3*>(surface.get())) {
    if (visitor) visitor->apply(layer->getMap(), layer->GetFaceSense());
    surface = layer->getBase();
  }
  return surface;
}

// Whether a wrapper's normal runs along Su x Sv in its own parameters. A map keeps that, whichever way it turns the
// parameters, and a face sense of false reverses it. Every surface of the library but an offset has the normal of its
// Su x Sv; an offset has that of the wrapper of its reference, so the senses of the wrappers under it count too, down
// to the first surface that is no offset.
bool normalFollowsDerivatives(const Gk_Surface3& wrapper) {
  bool follows = true;
  for (const Gk_Surface3* layer = &wrapper; layer;) {
    follows = follows == layer->GetFaceSense();
    const Gk_BaseSurface3* base = layer->getBase().get();
    if (const auto* inner = dynamic_cast<const Gk_Surface3*>(base))
      layer = inner;
    else if (const auto* offset = dynamic_cast<const Gk_OffsetSurface3*>(base))
      layer = offset->ReferenceSurface().get();
    else
      layer = nullptr;
  }
  return follows;
}

// From the parameters of the visited definition to those in which the data queries describe its surface; lengths
// are in `unit` per model unit.
Affine describedParameters(const VELMGkSurfCallBack& keeper, double unit) {
  if (const Gk_Plane3Def* plane = keeper.getPlaneDef()) {
    const VELMPoint3D x = plane->uAxis().Normalize(), y = plane->normal().VectorProduct(x);
    const VELMPoint3D &u = plane->uAxis(), &v = plane->vAxis();
    return {unit * (x * u), unit * (x * v), 0, unit * (y * u), unit * (y * v), 0};
  }
  // The data of a cone and a torus give the principal axes of its circle, whose angle lags that of the definition by
  // their phase, as that of an ellipse's data does.
  if (const Gk_Cone3Def* cone = keeper.getConeDef())
    return {unit * cone->inclineScale(), 0, 0, 0, 1, -PrincipalAxes(cone->base()).phase};
  if (const Gk_Torus3Def* torus = keeper.getTorusDef()) return {1, 0, -PrincipalAxes(torus->base()).phase, 0, 1, 0};
  // The data give the direction of an extrusion, D / |D| in lengths: t runs |D| times as fast as v.
  if (const Gk_SweptSurface3Def* swept = keeper.getSweptSurfaceDef())
    return {1, 0, 0, 0, swept->direction().Length(), 0};
  if (const Gk_Ellipsoid3Def* sphere = keeper.getEllipsoidDef()) {
    // The data give x and z, and so y = z x x: a left-handed sphere runs the other way around.
    const bool rightHanded = sphere->X().VectorProduct(sphere->Y()) * sphere->Z() >= 0;
    return {rightHanded ? 1.0 : -1.0, 0, 0, 0, 1, 0};
  }
  return {};
}

}  // namespace

VELMResult VELMGkGeometryExporter::GetPlanarSurfaceDef(const VELMIdentifier& id, Gk_Plane3Def& def) {
  return copyKeptDefinition<Keeper>(GetSurface(id.GetKey()), &Keeper::getPlaneDef, def);
}

VELMResult VELMGkGeometryExporter::GetSphericalSurfaceDef(const VELMIdentifier& id, Gk_Ellipsoid3Def& def) {
  return copyKeptDefinition<Keeper>(GetSurface(id.GetKey()), &Keeper::getEllipsoidDef, def);
}

VELMResult VELMGkGeometryExporter::GetConicalSurfaceDef(const VELMIdentifier& id, Gk_Cone3Def& def) {
  return copyKeptDefinition<Keeper>(GetSurface(id.GetKey()), &Keeper::getConeDef, def);
}

VELMResult VELMGkGeometryExporter::GetToroidalSurfaceDef(const VELMIdentifier& id, Gk_Torus3Def& def) {
  return copyKeptDefinition<Keeper>(GetSurface(id.GetKey()), &Keeper::getTorusDef, def);
}

VELMResult VELMGkGeometryExporter::GetExtrudedSurfaceDef(const VELMIdentifier& id, Gk_SweptSurface3Def& def) {
  return copyKeptDefinition<Keeper>(GetSurface(id.GetKey()), &Keeper::getSweptSurfaceDef, def);
}

VELMResult VELMGkGeometryExporter::GetNurbsSurfaceDef(const VELMIdentifier& id, VELMBSplineNetDef3D& def) {
  const Gk_Surface3* surface = GetSurface(id.GetKey());
  if (surface && surfaceType(id, VELMSurfaceType::Nurbs) != VELMSurfaceType::Nurbs) {
    def = approximation(id, *surface);
    return VELMResult::Ok;
  }
  Gk_BSSurface3Def kept;
  if (const VELMResult failure = copyKeptDefinition<Keeper>(surface, &Keeper::getBSSurfaceDef, kept)) return failure;
  def = kept.getData();
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetSurfaceCallback(const VELMIdentifier& id, VELMGkSurfCallBack* keeper) const {
  const Gk_Surface3* surface = GetSurface(id.GetKey());
  if (!surface) return VELMResult::Failure;
  surface->traverse(keeper);
  return VELMResult::Ok;
}

// The answer of the virtual query, which a subclass may have replaced, or `fallback` when that fails.
VELMSurfaceType VELMGkGeometryExporter::surfaceType(const VELMIdentifier& id, VELMSurfaceType fallback) {
  VELMSurfaceType type = fallback;
  return GetSurfaceType(id, type) == VELMResult::Ok ? type : fallback;
}

// The whole B-spline form of the surface under every wrapper, in that surface's parameters as the data queries'
// numbers are.
VELMBSplineNetDef3D VELMGkGeometryExporter::approximation(const VELMIdentifier& id, const Gk_Surface3& surface) {
  const Gk_BaseSurface3Handle base = unwrap(surface);
  VELMBSplineNetDef3D net;
  if (GetCachedApproximation(id, *base, net)) return net;
  const Gk_ApproxInfo request;
  Gk_SurfApproxInfoHandle record;
  net = base->bspline(&request, &record);
  UpdateCache(id, base, net);
  return net;
}

bool VELMGkGeometryExporter::GetCachedApproximation(const VELMIdentifier& id, const Gk_BaseSurface3& surface,
                                                    VELMBSplineNetDef3D& net) const {
  const Approximation* cached = id.IsValid() ? m_approximations.Find(id.GetKey()) : nullptr;
  // The entry keeps its surface alive, so no other can take its address; but a host's kind may name its surfaces
  // otherwise.
  if (!cached || cached->surface.get() != &surface) return false;
  net = cached->net.Copy();
  return true;
}

void VELMGkGeometryExporter::UpdateCache(const VELMIdentifier& id, const Gk_BaseSurface3Handle& surface,
                                         const VELMBSplineNetDef3D& net) {
  if (!id.IsValid()) return;
  const std::uint64_t key = id.GetKey();
  const Approximation* cached = m_approximations.Find(key);
  if (cached && cached->surface.get() == surface.get()) return;
  if (cached) m_approximations.Remove(&key);
  m_approximations.Add(key, {net.Copy(), surface});
}

VELMResult VELMGkGeometryExporter::RemoveSurfaceFromApproxCache(const VELMIdentifier& id) {
  if (!id.IsValid()) return VELMResult::Failure;
  const std::uint64_t key = id.GetKey();
  m_approximations.Remove(&key);
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetSurfaceType(const VELMIdentifier& id, VELMSurfaceType& type) {
  const Gk_Surface3* surface = GetSurface(id.GetKey());
  type = surface ? exportedType(surface->GetGkSurfaceType3()) : VELMSurfaceType::Unknown;
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetSurfaceParameterizationStatus(const VELMIdentifier&, bool&) {
  return VELMResult::Failure;
}

VELMResult VELMGkGeometryExporter::GetSurfaceParameterization(const VELMIdentifier& id, double& a1, double& b1,
                                                              double& c1, double& a2, double& b2, double& c2,
                                                              bool& sense) {
  return GetSurfaceParameterization(id, 1, a1, b1, c1, a2, b2, c2, sense);
}

VELMResult VELMGkGeometryExporter::GetSurfaceParameterization(const VELMIdentifier& id, double unit, double& a1,
                                                              double& b1, double& c1, double& a2, double& b2,
                                                              double& c2, bool& sense) {
  const Gk_Surface3* surface = GetSurface(id.GetKey());
  if (!surface || !GetDocument()) return VELMResult::Failure;
  Keeper keeper;
  if (surfaceType(id, VELMSurfaceType::Unknown) == VELMSurfaceType::ConstantRadiusRollingBallBlend &&
      !isDirect(*GetDocument())) {
    unwrap(*surface, &keeper);
    keeper.doCallback(Gk_BSSurface3Def(approximation(id, *surface)), true);
  } else {
    surface->traverse(&keeper);
  }

  // The keeper's map runs from the definition's parameters to the wrapper's; the numbers run the other way, and on to
  // the parameters in which the data describe the surface.
  const Affine toWrapper = Affine::of(keeper.getMap());
  if (!std::isfinite(toWrapper.determinant()) || toWrapper.determinant() == 0) return VELMResult::Failure;
  const Affine numbers = describedParameters(keeper, unit).after(toWrapper.inverse());
  a1 = numbers.a;
  b1 = numbers.b;
  c1 = numbers.c;
  a2 = numbers.d;
  b2 = numbers.e;
  c2 = numbers.f;
  // The wrapper's normal follows its own Su x Sv or not, and the change to (s, t) keeps the orientation or not.
  sense = normalFollowsDerivatives(*surface) == (numbers.determinant() > 0);
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetSurfaceEvalAtParam(const VELMIdentifier& id, const double uv[2], double point[3],
                                                         double normal[3]) {
  const Gk_Surface3* surface = GetSurface(id.GetKey());
  if (!surface) return VELMResult::Failure;
  Gk_Flat3 flat(2);
  write(surface->eval({uv[0], uv[1]}, &flat), point);
  write(flat.normal(), normal);
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetSurfaceSpan(const VELMIdentifier& id, double uRange[2], double vRange[2]) {
  Keeper keeper;
  if (surfaceType(id, VELMSurfaceType::Unknown) == VELMSurfaceType::Revolved) GetSurfaceCallback(id, &keeper);
  const Gk_SpunSurface3Def* def = keeper.getSpunSurfaceDef();
  if (!def) return VELMResult::Failure;
  write(def->getSpinCurveDomain(), uRange);
  write(Gk_Domain(0, Gk_Def::VELM2PI), vRange);
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetPlanarSurfaceData(const VELMIdentifier& id, double origin[3], double xAxis[3],
                                                        double zAxis[3]) {
  Gk_Plane3Def def;
  if (const VELMResult failure = GetPlanarSurfaceDef(id, def)) return failure;
  return GetPlanarSurfaceData(def, origin, xAxis, zAxis);
}

VELMResult VELMGkGeometryExporter::GetPlanarSurfaceData(const Gk_Plane3Def& def, double origin[3], double xAxis[3],
                                                        double zAxis[3]) {
  // Parallel axes span no plane, however near to parallel rounding has left them.
  const VELMPoint3D x = def.uAxis().Normalize(), z = def.normal();
  if (!def.rootPoint().IsFinite() || !spanPlane(def.uAxis(), def.vAxis())) return VELMResult::Failure;
  write(def.rootPoint(), origin);
  write(x, xAxis);
  write(z, zAxis);
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetSphericalSurfaceData(const VELMIdentifier& id, double& radius, double origin[3],
                                                           double xAxis[3], double zAxis[3]) {
  Gk_Ellipsoid3Def def;
  if (const VELMResult failure = GetSphericalSurfaceDef(id, def)) return failure;
  return GetSphericalSurfaceData(def, radius, origin, xAxis, zAxis);
}

VELMResult VELMGkGeometryExporter::GetSphericalSurfaceData(const Gk_Ellipsoid3Def& def, double& radius,
                                                           double origin[3], double xAxis[3], double zAxis[3]) {
  // An ellipsoid that is not round is no sphere, and a sphere without axes has no frame.
  if (!def.cen().IsFinite() || !isRoundPair(def.X(), def.Y()) || !isRoundPair(def.X(), def.Z()) ||
      !isRoundPair(def.Y(), def.Z()))
    return VELMResult::Failure;
  radius = def.X().Length();
  write(def.cen(), origin);
  write(def.X().Normalize(), xAxis);
  write(def.Z().Normalize(), zAxis);
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetCylindricalSurfaceData(const VELMIdentifier& id, double& radius, double origin[3],
                                                             double xAxis[3], double zAxis[3]) {
  Gk_Cone3Def def;
  if (const VELMResult failure = GetConicalSurfaceDef(id, def)) return failure;
  return GetCylindricalSurfaceData(def, radius, origin, xAxis, zAxis);
}

VELMResult VELMGkGeometryExporter::GetCylindricalSurfaceData(const Gk_Cone3Def& def, double& radius, double origin[3],
                                                             double xAxis[3], double zAxis[3]) {
  // The numbers describe a circular cone, which an elliptic one is not, and rulings whose direction is given by the
  // sine and cosine of one angle: a pair of another length moves along them at another speed, or not at all.
  if (!isRoundPair(def.majorAxis(), def.minorAxis()) || !std::isfinite(def.inclineScale()) ||
      !(std::abs(std::hypot(def.halfCosine(), def.halfSine()) - 1) <= Gk_Def::FuzzPos))
    return VELMResult::Failure;
  double minorRadius = 0;
  return GetEllipticalCurveData(def.base(), radius, minorRadius, origin, xAxis, zAxis);
}

VELMResult VELMGkGeometryExporter::GetConicalSurfaceData(const VELMIdentifier& id, double& radius, double& halfAngle,
                                                         double& halfSine, double origin[3], double xAxis[3],
                                                         double zAxis[3]) {
  Gk_Cone3Def def;
  if (const VELMResult failure = GetConicalSurfaceDef(id, def)) return failure;
  return GetConicalSurfaceData(def, radius, halfAngle, halfSine, origin, xAxis, zAxis);
}

VELMResult VELMGkGeometryExporter::GetConicalSurfaceData(const Gk_Cone3Def& def, double& radius, double& halfAngle,
                                                         double& halfSine, double origin[3], double xAxis[3],
                                                         double zAxis[3]) {
  if (!std::isfinite(def.halfCosine()) || !std::isfinite(def.halfSine())) return VELMResult::Failure;
  if (const VELMResult failure = GetCylindricalSurfaceData(def, radius, origin, xAxis, zAxis)) return failure;
  // Rounding may have left a cylinder's cosine just above 1. A cone given a negative sine narrows as s grows, and the
  // angle keeps that sign, so that its sine and cosine are those of the definition.
  halfAngle = std::acos(std::clamp(def.halfCosine(), -1.0, 1.0));
  if (def.halfSine() < 0) halfAngle = -halfAngle;
  halfSine = def.halfSine();
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetToroidalSurfaceData(const VELMIdentifier& id, double& majorRadius,
                                                          double& minorRadius, VELMToroidalSurfaceType& type,
                                                          double origin[3], double xAxis[3], double zAxis[3]) {
  Gk_Torus3Def def;
  if (const VELMResult failure = GetToroidalSurfaceDef(id, def)) return failure;
  return GetToroidalSurfaceData(def, majorRadius, minorRadius, type, origin, xAxis, zAxis);
}

VELMResult VELMGkGeometryExporter::GetToroidalSurfaceData(const Gk_Torus3Def& def, double& majorRadius,
                                                          double& minorRadius, VELMToroidalSurfaceType& type,
                                                          double origin[3], double xAxis[3], double zAxis[3]) {
  // The numbers describe a circular spine.
  if (!isRoundPair(def.base().majorAxis(), def.base().minorAxis()) || !std::isfinite(def.minorRadius()))
    return VELMResult::Failure;
  double spineMinorRadius = 0;
  if (const VELMResult failure =
          GetEllipticalCurveData(def.base(), majorRadius, spineMinorRadius, origin, xAxis, zAxis))
    return failure;
  minorRadius = def.minorRadius();
  type = exportedType(def.type());
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetNurbsSurfaceData(const VELMIdentifier& id, int& uDegree, int& vDegree,
                                                       int& uCount, int& vCount, double*& points, double*& weights,
                                                       int& uKnotCount, double*& uKnots, int*& uMultiplicities,
                                                       int& vKnotCount, double*& vKnots, int*& vMultiplicities,
                                                       VELMParamClosureType& uClosure, VELMParamClosureType& vClosure) {
  VELMBSplineNetDef3D def;
  if (const VELMResult failure = GetNurbsSurfaceDef(id, def)) return failure;
  return GetNurbsSurfaceData(def, uDegree, vDegree, uCount, vCount, points, weights, uKnotCount, uKnots,
                             uMultiplicities, vKnotCount, vKnots, vMultiplicities, uClosure, vClosure);
}

VELMResult VELMGkGeometryExporter::GetNurbsSurfaceData(const VELMBSplineNetDef3D& def, int& uDegree, int& vDegree,
                                                       int& uCount, int& vCount, double*& points, double*& weights,
                                                       int& uKnotCount, double*& uKnots, int*& uMultiplicities,
                                                       int& vKnotCount, double*& vKnots, int*& vMultiplicities,
                                                       VELMParamClosureType& uClosure, VELMParamClosureType& vClosure) {
  // As for a curve: knots that do not increase, or do not match the net, describe no surface.
  if (!def.isWellFormed() ||
      !std::ranges::all_of(def.controlNet(), [](const VELMPolygonWeight3D& row) { return isFinite<3>(row); }))
    return VELMResult::Failure;
  KnotArrays uArrays(def.uKnots()), vArrays(def.vKnots());
  ControlArrays<3> controlArrays(static_cast<std::size_t>(def.uSize()) * def.vSize(),
                                 def.isURational() || def.isVRational());
  for (const VELMPolygonWeight3D& row : def.controlNet()) controlArrays.append(row);
  uDegree = def.uDegree();
  vDegree = def.vDegree();
  uCount = def.uSize();
  vCount = def.vSize();
  uClosure = closureOf(def.isUPeriodic());
  vClosure = closureOf(def.isVPeriodic());
  uArrays.release(uKnotCount, uKnots, uMultiplicities);
  vArrays.release(vKnotCount, vKnots, vMultiplicities);
  controlArrays.release(points, weights);
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::DeleteNurbsSurfaceData(double*& points, double*& weights, double*& uKnots,
                                                          int*& uMultiplicities, double*& vKnots,
                                                          int*& vMultiplicities) {
  deleteCallerArrays(points, weights, uKnots, vKnots, uMultiplicities, vMultiplicities);
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetRevolvedSurfaceData(const VELMIdentifier& id, double axisPoint[3],
                                                          double axisDirection[3], double xDirection[3],
                                                          VELMIdentifier& profile) {
  Keeper keeper;
  GetSurfaceCallback(id, &keeper);
  const Gk_SpunSurface3Def* def = keeper.getSpunSurfaceDef();
  // An axis without a direction or a place spins nothing.
  const VELMPoint3D axis = def ? def->axis().direction().Normalize() : VELMPoint3D();
  if (!def || !def->axis().rootPoint().IsFinite() || !isDirection(axis) || !def->GetXAxisDirection().IsFinite())
    return VELMResult::Failure;
  write(def->axis().rootPoint(), axisPoint);
  write(axis, axisDirection);
  write(def->GetXAxisDirection(), xDirection);
  if (def->RevolvedCurve().IsValid()) def->RevolvedCurve()->GetIdentifier(this, profile);
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetExtrudedSurfaceData(const VELMIdentifier& id, double direction[3],
                                                          VELMIdentifier& profile) {
  Gk_SweptSurface3Def def;
  if (const VELMResult failure = GetExtrudedSurfaceDef(id, def)) return failure;
  return GetExtrudedSurfaceData(def, direction, profile);
}

VELMResult VELMGkGeometryExporter::GetExtrudedSurfaceData(const Gk_SweptSurface3Def& def, double direction[3],
                                                          VELMIdentifier& profile) {
  const VELMPoint3D unit = def.direction().Normalize();
  if (!isDirection(unit)) return VELMResult::Failure;
  write(unit, direction);
  if (def.SweptCurve().IsValid()) def.SweptCurve()->GetIdentifier(this, profile);
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetOffsetSurfaceData(const VELMIdentifier& id, double& distance,
                                                        VELMIdentifier& base) {
  Keeper keeper;
  GetSurfaceCallback(id, &keeper);
  const Gk_OffsetSurface3Def* def = keeper.getOffsetSurfaceDef();
  if (!def) return VELMResult::Failure;
  distance = def->offset();
  if (def->ReferenceSurface().IsValid()) def->ReferenceSurface()->GetIdentifier(this, base);
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetConstantRadiusRollingBallBlendSurfaceData(const VELMIdentifier& id,
                                                                                VELMIdentifier& first,
                                                                                VELMIdentifier& second,
                                                                                VELMIdentifier& spine, double radii[2],
                                                                                VELMBlendConvexity& convexity) {
  Keeper keeper;
  GetSurfaceCallback(id, &keeper);
  const VELMConstRadiusRBBlendDef* def = keeper.getConstRadiusRBBlendDef();
  if (!def) return VELMResult::Failure;
  if (def->FirstSupportSurface().IsValid()) def->FirstSupportSurface()->GetIdentifier(this, first);
  if (def->SecondSupportSurface().IsValid()) def->SecondSupportSurface()->GetIdentifier(this, second);
  if (def->GetSpineCurve().IsValid()) def->GetSpineCurve()->GetIdentifier(this, spine, "VELMCurve3D_BLEND_SPINE");
  def->GetRadii(radii);
  switch (def->GetType()) {
    case VELMConstRadiusRBBlendType::Unknown: convexity = VELMBlendConvexity::Unknown; break;
    case VELMConstRadiusRBBlendType::Convex: convexity = VELMBlendConvexity::Convex; break;
    case VELMConstRadiusRBBlendType::Concave: convexity = VELMBlendConvexity::Concave; break;
  }
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetConstantRadiusRollingBallBlendSurfaceSpineExtentsData(const VELMIdentifier& id,
                                                                                            double start[3],
                                                                                            double end[3]) {
  Keeper keeper;
  GetSurfaceCallback(id, &keeper);
  const VELMConstRadiusRBBlendDef* def = keeper.getConstRadiusRBBlendDef();
  if (!def) return VELMResult::Failure;
  VELMPoint3D first, last;
  if (const VELMResult failure = def->GetSpineExtents(first, last)) return failure;
  write(first, start);
  write(last, end);
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetCartesianPointData(const VELMIdentifier& id, double point[3]) {
  // Only an identifier that names a point holds one: any other tag may hold a key or nothing at all.
  if (!id.IsValid() || id.GetTypeTag() != VELMGeometryTypePoint) return VELMResult::Failure;
  const VELMPoint3D& held = *static_cast<const VELMPoint3D*>(id.GetAddress());
  if (!held.IsFinite()) return VELMResult::Failure;
  write(held, point);
  return VELMResult::Ok;
}
