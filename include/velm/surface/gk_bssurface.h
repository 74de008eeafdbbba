#pragma once

#include <velm/surface/gk_basesurf.h>

#include <memory>

namespace velm::detail {
class SpanTree;
}

/// A net definition as a B-spline surface hands it to its visitors. It SHARES the storage of what it is made from, and
/// so do its copies: take getData().Copy() to edit the net.
class VELM_GEOMETRY_API Gk_BSSurface3Def {
 public:
  Gk_BSSurface3Def() = default;
  explicit Gk_BSSurface3Def(const VELMBSplineNetDef3D& net) : m_net(net) {}
  Gk_BSSurface3Def(const Gk_Partition& uKnots, const Gk_Partition& vKnots, const VELMPolynetWeightPoint3D& net,
                   bool uPeriodic, bool vPeriodic);
  Gk_BSSurface3Def(const Gk_BSSurface3Def&) = default;
  Gk_BSSurface3Def& operator=(const Gk_BSSurface3Def&) = default;
  virtual ~Gk_BSSurface3Def() = default;

  const VELMBSplineNetDef3D& getData() const { return m_net; }
  Gk_Span defSpan() const { return m_net.span(); }
  bool isDefined() const { return m_net.vSize() != 0; }
  /// The transformed net is in storage of its own, so no other definition changes.
  virtual void apply(const VELMMorph3D& morph);

 private:
  VELMBSplineNetDef3D m_net;
};

// snapToPoint() hides the virtual operation, which would otherwise win every call with a pair that is not const.
VELM_BEGIN_HIDING_OVERLOADS

/// A B-spline surface, rational or not. It owns a copy of the net that it is made from.
///
/// A periodic direction wraps; any other extrapolates outside the knots. A derivative record of size n receives the
/// derivatives of total order below n, and zeros beyond; where the weight is 0 there are none, which is reported, and
/// the record stays as it was, as Gk_Flat3::extractDeriv() leaves it. A net that cannot be evaluated throws
/// Gk_Exception "Bad data" from eval(), invert() and snapToPoint().
class VELM_GEOMETRY_API Gk_BSSurface3 : public Gk_BaseSurface3, public Gk_BSSurface3Def {
 public:
  Gk_BSSurface3() : Gk_BSSurface3(Gk_BSSurface3Def()) {}
  explicit Gk_BSSurface3(const Gk_BSSurface3Def& def);
  Gk_BSSurface3(const Gk_Partition& uKnots, const Gk_Partition& vKnots, const VELMPolynetWeightPoint3D& net,
                bool uPeriodic, bool vPeriodic)
      : Gk_BSSurface3(Gk_BSSurface3Def(uKnots, vKnots, net, uPeriodic, vPeriodic)) {}
  Gk_BSSurface3(const Gk_BSSurface3& other) : Gk_BSSurface3(Gk_BSSurface3Def(other.getData())) {}
  Gk_BSSurface3& operator=(const Gk_BSSurface3& other);

  Gk_BaseSurface3Handle clone() const override;
  Gk_SurfaceType3::Enum GetGkSurfaceType3() const override { return Gk_SurfaceType3::BSpline; }
  /// True, as for every surface; Gk_BSSurface3Def::isDefined() tells whether there is a net.
  using Gk_BaseSurface3::isDefined;

  VELMPoint3D eval(const VELMPoint2D& uv, Gk_Flat3* flat = nullptr) const override;
  /// The answer lies within the knots, but a point that is not finite has no place: it gives not-a-number, and so
  /// does every entry of `flat`. `flat` becomes of size 3.
  ///
  /// Newton's method starts from the nearest place on the control net. Unless it ends on the point, every knot span
  /// that could hold something nearer is searched too, which costs a few times as much. Its work is limited by the
  /// count of control points, never by their values, and where it reaches that limit the answer is the nearest place
  /// found so far. Short of it, only where one span folds very often, or its two directions are all but parallel, may
  /// the answer be a merely local minimum of the distance.
  VELMPoint2D invert(const VELMPoint3D& point, Gk_Flat3* flat = nullptr) const override;
  Gk_Domain uPrincipalRange() const override;
  Gk_Domain vPrincipalRange() const override;

  using Gk_BaseSurface3::bspline;
  /// The whole net, whatever the span.
  VELMBSplineNetDef3D bspline(const Gk_Span& span, const Gk_ApproxInfo* approx,
                              Gk_SurfApproxInfoHandle* info) const override;
  /// The box of all control points, whatever the span; it does not hold what is extrapolated. Fails for a net without
  /// points or with a weight that is not positive.
  VELMResult GetBoundingBox(const Gk_Span& span, VELMBox3D& box) const override;

  void apply(const VELMMorph3D& morph) override;
  void traverse(Gk_SurfaceCallback3* callback) const override;
  VELMSnapper3D* getSnapper() const override { return nullptr; }
  /// Moves the control points, however far, so that the surface passes through `point` at `uv`. A periodic seam stays
  /// closed, but a pole nearby opens. Always true. This is not the virtual operation: through Gk_BaseSurface3, nothing
  /// snaps.
  bool snapToPoint(const VELMPoint3D& point, const VELMPoint2D& uv);
  VELMDynamicArray<Gk_SurfacePole> getPoles() const override;
  void dump(VELMStreamFormatter& out) const override { getData().dump(out); }

 private:
  void adopt(const VELMBSplineNetDef3D& net);
  VELMPoint2D wrapped(const VELMPoint2D& uv) const;
  VELMPoint2D invertNewtonBounded(const VELMPoint3D& point, Gk_Flat3* flat, const VELMPoint2D& start) const;

  std::shared_ptr<const velm::detail::SpanTree> m_spans;
};

VELM_END_HIDING_OVERLOADS
