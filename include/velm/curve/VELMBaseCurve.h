#pragma once

#include <velm/base/VELMBox.h>
#include <velm/curve/VELMCurveCallback.h>
#include <velm/curve/VELMCurveDerivatives.h>
#include <velm/curve/VELMHandle.h>
#include <velm/spline/VELMBSplineDef.h>

#include <cstdint>

class VELMSnapper2D;
class VELMSnapper3D;

/// The root of all curves in space. Curves live on the heap, held by handles; any number of threads may use the const
/// operations of one curve.
///
/// A derivative record is optional wherever one is taken. Its size says how many derivatives are wanted.
class VELM_GEOMETRY_API VELMBaseCurve3D : public VELMReferenceCount {
 public:
  virtual bool isDefined() const { return true; }
  /// An independent copy. By default a new line, ellipse or B-spline curve from the definition that traverse() hands
  /// over, and an empty handle for any other kind.
  virtual VELMBaseCurve3DHandle clone() const;
  virtual VELMCurveType::Enum GetVELMCurveType() const = 0;

  /// The slope and offset of the map that a wrapper of this curve gets by default. False stands for 1 and 0.
  virtual bool GetParamScale(double& scale) const = 0;
  virtual bool GetParamShift(double& shift) const;
  virtual Gk_LinMap GetParamMap() const;

  virtual VELMPoint3D eval(double t, VELMCurveDerivatives3D* derivatives) const = 0;
  /// The end points, of curves that know theirs; else VELMResult::NotSupported.
  virtual VELMResult GetLimits(VELMPoint& start, VELMPoint3D& end) const;
  /// The parameter of the curve point nearest to `point`.
  virtual double invert(const VELMPoint3D& point, VELMCurveDerivatives3D* derivatives) const = 0;
  /// At most 50 damped Newton steps from `start` towards the foot of `point`, which need not be the nearest foot nor
  /// lie in the domain. They stop where the first derivative vanishes, and from a poor start may end at no foot at all.
  /// The record comes back with THREE entries, those of the last evaluation.
  virtual double invertNewton(const VELMPoint3D& point, VELMCurveDerivatives3D* derivatives, double start) const;
  /// Changes the curve a little, if it can, so that its point at t is `point`.
  virtual bool snapToPoint(const VELMPoint3D& point, double t);
  virtual double length(const Gk_Domain& range) const = 0;
  virtual Gk_Domain principalRange() const { return {}; }
  virtual void apply(const VELMMorph3D& morph) = 0;
  /// Replaces `box` by one that holds the curve over `range`. By default reports, and fails with an empty box.
  virtual VELMResult GetBoundingBox(const Gk_Domain& range, VELMBox3D& box) const;

  /// The B-spline form of a curve that needs no range for it; by default an empty definition. `error` may be null.
  virtual VELMBSplineDef3D bspline(double tolerance, double* error) const;
  /// A B-spline form that covers `range` and shares no storage with the curve. By default reports, and is empty.
  virtual VELMBSplineDef3D bspline(const Gk_Domain& range, double tolerance, double* error) const;
  VELMBSplineDef3D bspline(const Gk_Domain& range) const { return bspline(range, Gk_Def::FuzzPos, nullptr); }

  virtual Gk_Domain getDomain() const { return {}; }
  virtual void SetDomain(const Gk_Domain& /*domain*/) {}
  /// Hands the curve's definition to `visitor`, unless that is null.
  virtual void traverse(VELMCurveCallback3D* visitor) const = 0;
  /// A new snapper, which the caller deletes.
  virtual VELMSnapper3D* getSnapper() const = 0;
  virtual void dump(VELMStreamFormatter& out) const = 0;
  /// The key of this curve in the registry of wrappers; by default its address.
  virtual std::uint64_t GetPersistentIdentifier() const { return reinterpret_cast<std::uintptr_t>(this); }

 protected:
  VELMBaseCurve3D() = default;
  VELMBaseCurve3D(const VELMBaseCurve3D&) = default;
  VELMBaseCurve3D& operator=(const VELMBaseCurve3D&) = default;
};

/// The root of all curves in the parameter plane of a surface. The operations are those of VELMBaseCurve3D.
class VELM_GEOMETRY_API VELMBaseCurve2D : public VELMReferenceCount {
 public:
  virtual bool isDefined() const { return true; }
  /// By default only lines and B-spline curves are rebuilt.
  virtual VELMBaseCurve2DHandle clone() const;
  virtual VELMPoint2D eval(double t, VELMCurveDerivatives2D* derivatives) const = 0;
  virtual double invert(const VELMPoint2D& point, VELMCurveDerivatives2D* derivatives) const = 0;
  virtual double invertNewton(const VELMPoint2D& point, VELMCurveDerivatives2D* derivatives, double start) const;
  virtual bool snapToPoint(const VELMPoint2D& point, double t);
  virtual double length(const Gk_Domain& range) const = 0;
  virtual Gk_Domain principalRange() const { return {}; }
  virtual void apply(const VELMMorph2D& morph) = 0;
  virtual VELMResult GetBoundingBox(const Gk_Domain& range, VELMBox2D& box) const;
  virtual VELMBSplineDef2D bspline(const Gk_Domain& range, double tolerance, double* error) const;
  VELMBSplineDef2D bspline(const Gk_Domain& range) const { return bspline(range, Gk_Def::FuzzPos, nullptr); }
  virtual Gk_Domain getDomain() const { return {}; }
  virtual void traverse(VELMCurveCallback2D* visitor) const = 0;
  virtual VELMSnapper2D* getSnapper() const = 0;
  virtual void dump(VELMStreamFormatter& out) const = 0;
  virtual std::uint64_t GetPersistentIdentifier() const { return reinterpret_cast<std::uintptr_t>(this); }

 protected:
  VELMBaseCurve2D() = default;
  VELMBaseCurve2D(const VELMBaseCurve2D&) = default;
  VELMBaseCurve2D& operator=(const VELMBaseCurve2D&) = default;
};

namespace velm::detail {
template <int Dim>
using BaseCurveOf = ByDimension<Dim, VELMBaseCurve2D, VELMBaseCurve3D>;
}  // namespace velm::detail
