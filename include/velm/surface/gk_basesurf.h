#pragma once

#include <velm/base/VELMBox.h>
#include <velm/curve/VELMHandle.h>
#include <velm/spline/VELMBSplineNetDef.h>
#include <velm/spline/gk_approxinfo.h>
#include <velm/spline/gk_span.h>
#include <velm/surface/gk_flat.h>
#include <velm/surface/gk_surfpole.h>

#include <cstdint>

// Around classes in which an operation hides a virtual one of the same name on purpose.
#if defined(__GNUC__)
#define VELM_BEGIN_HIDING_OVERLOADS \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Woverloaded-virtual\"")
#define VELM_END_HIDING_OVERLOADS _Pragma("GCC diagnostic pop")
#else
#define VELM_BEGIN_HIDING_OVERLOADS
#define VELM_END_HIDING_OVERLOADS
#endif

class Gk_SurfaceCallback3;
class VELMSnapper3D;

/// Codes for the other libraries of the family. Nothing here reads them.
extern VELM_GEOMETRY_API const int GK_FRM_EXPLICIT_DIR;  ///< 1
extern VELM_GEOMETRY_API const int GK_FRM_EXPLICIT_PAR;  ///< 2

/// The kind of a surface.
class Gk_SurfaceType3 {
 public:
  /// No surface of this library answers `Sphere`: a sphere is an `Ellipsoid`.
  enum Enum : std::int32_t {
    Other = 0,
    Plane = 1,
    Cylinder = 2,
    Cone = 3,
    Sphere = 4,
    Ellipsoid = 5,
    Torus = 6,
    Spun = 7,
    Offset = 8,
    Swept = 9,
    BSpline = 10,
    RollingBallBlend = 11,
  };

  Gk_SurfaceType3(Enum kind = Other) : m_kind(kind) {}
  operator Enum() const { return m_kind; }

 private:
  Enum m_kind;
};

/// What a conversion to B-spline form tells about its result.
class VELM_GEOMETRY_API Gk_SurfApproxInfo : public VELMReferenceCount, public Gk_ApproxInfo {
 public:
  /// What became of the parameter curves on the surface. The surfaces of this library know one state only.
  enum Enum : std::int32_t { DefaultState = 0 };

  Gk_SurfApproxInfo() : Gk_SurfApproxInfo({}, {}, DefaultState, 0, DefaultForm) {}
  Gk_SurfApproxInfo(const Gk_Span& span, const Gk_Span& originalSpan, Enum pCurveState, double tolerance, Form form);

  Enum getPCurveState() const { return m_pCurveState; }
  /// The parameter rectangle of the net that was made.
  const Gk_Span& getSpan() const { return m_span; }
  void setSpan(const Gk_Span& span) { m_span = span; }
  /// The rectangle of the surface that the net stands for.
  const Gk_Span& getOriginalSpan() const { return m_originalSpan; }
  void setOriginalSpan(const Gk_Span& span) { m_originalSpan = span; }

  /// For records that carry parameter curves and points over to the net. This one leaves them as they are.
  virtual void traverseParCurve(VELMBSplineDef2D& /*curve*/) {}
  virtual void traverseParPoint(VELMWeightPoint2D* /*point*/) {}

 private:
  Enum m_pCurveState;
  Gk_Span m_span;
  Gk_Span m_originalSpan;
};

// The second GetBoundingBox() hides the first on purpose: no call could choose between them.
VELM_BEGIN_HIDING_OVERLOADS

/// A parametric surface: a counted object that maps pairs (u, v) to points. Hold it in a handle.
///
/// Wherever a derivative record is taken, null asks for none. Evaluating into a used record gives what a fresh one
/// gives. The const operations of one surface may run in any number of threads.
class VELM_GEOMETRY_API Gk_BaseSurface3 : public VELMReferenceCount {
 public:
  /// An independent copy. By default it is made from the definition that traverse() hands over, without any parameter
  /// map, sense or bounds met on the way; a blend, and a surface that hands over none, give an empty handle.
  virtual Gk_BaseSurface3Handle clone() const;
  virtual Gk_SurfaceType3::Enum GetGkSurfaceType3() const = 0;
  virtual bool IsRightHandedUV() const { return true; }
  virtual bool isDefined() const { return true; }
  virtual bool isAnalytic() const { return false; }

  virtual VELMPoint3D eval(const VELMPoint2D& uv, Gk_Flat3* flat = nullptr) const = 0;
  /// The parameters of the surface's point nearest to `point`, unless the kind says otherwise of points off the
  /// surface; `flat` is filled there.
  virtual VELMPoint2D invert(const VELMPoint3D& point, Gk_Flat3* flat = nullptr) const = 0;
  /// At most 50 Newton steps on the distance to `point`, held to no range. They never fail: where the system is
  /// singular, the pair reached so far is the answer. `flat` becomes of size 3 and holds the last evaluation.
  virtual VELMPoint2D invertNewton(const VELMPoint3D& point, Gk_Flat3* flat, const VELMPoint2D& start) const;

  /// One period of a periodic direction; unbounded for any other, except that u of a spun or swept surface has the
  /// range of its profile, closed or not.
  virtual Gk_Domain uPrincipalRange() const = 0;
  virtual Gk_Domain vPrincipalRange() const = 0;

  /// The B-spline form over `span`, in storage of its own. This form and the third call each other by default, so a
  /// kind must override one of them.
  virtual VELMBSplineNetDef3D bspline(const Gk_Span& span) const;
  /// The B-spline form of the whole surface. No kind of this library provides it: it is reported, and the net is empty.
  virtual VELMBSplineNetDef3D bspline(const Gk_ApproxInfo* approx, Gk_SurfApproxInfoHandle* info) const;
  /// Either pointer may be null. `info` receives the record of the conversion.
  virtual VELMBSplineNetDef3D bspline(const Gk_Span& span, const Gk_ApproxInfo* approx,
                                      Gk_SurfApproxInfoHandle* info) const;

  /// Success means that `box` has been set to hold the surface over `span`; a failure leaves it empty. By default
  /// this reports "GetBoundingBox not implemented" and fails, also for the kinds that have a box by another operation
  /// of this name (see BoxedSurface).
  virtual VELMResult GetBoundingBox(const Gk_Span& span, VELMBox3D& box) const;

  virtual void apply(const VELMMorph3D& morph) = 0;
  /// Hands the surface's definition to the visitor's doCallback() of its kind. Null is no visitor.
  virtual void traverse(Gk_SurfaceCallback3* callback) const = 0;
  /// A new snapper, or null. The caller deletes it, and before the surface dies.
  virtual VELMSnapper3D* getSnapper() const = 0;
  /// For surfaces that can be made to pass through a point; by default false, and nothing changes.
  virtual bool snapToPoint(const VELMPoint3D& /*point*/, VELMPoint2D& /*uv*/) { return false; }
  virtual VELMDynamicArray<Gk_SurfacePole> getPoles() const { return {}; }
  virtual void dump(VELMStreamFormatter& /*out*/) const {}

  /// The key under which a wrapper of this surface is registered; by default its address.
  virtual std::uint64_t GetPersistentIdentifier() const { return reinterpret_cast<std::uintptr_t>(this); }
  /// For surfaces that know the faces on them; by default unbounded.
  virtual Gk_Span GetSpan() const { return {}; }
  virtual Gk_Span getSpanForAllFaces() const { return {}; }

 protected:
  Gk_BaseSurface3() = default;
  Gk_BaseSurface3(const Gk_BaseSurface3&) = default;
  Gk_BaseSurface3& operator=(const Gk_BaseSurface3&) = default;
};

namespace velm::detail {

/// The base of the kinds that have a second GetBoundingBox(), which takes the span by value. It does not override the
/// first: a call through the kind's own class or handle reaches this one, a call through Gk_BaseSurface3 the other.
class VELM_GEOMETRY_API BoxedSurface : public Gk_BaseSurface3 {
 public:
  /// By default the box of the control points of the B-spline form. An unbounded span fails, with an empty box.
  virtual VELMResult GetBoundingBox(Gk_Span span, VELMBox3D& box) const;

 protected:
  BoxedSurface() = default;
};

}  // namespace velm::detail

VELM_END_HIDING_OVERLOADS
