#pragma once

#include <velm/curve/VELMLine.h>
#include <velm/curve/VELMSnapper.h>

namespace velm::detail {

/// The ellipse center + majorAxis cos t + minorAxis sin t. The lengths of the axes are the radii, of which either may
/// be the greater. The axes need not be at right angles (an affine morph skews them), and nothing makes them so; the
/// radii are then those of the axes, not of the ellipse.
template <int Dim>
class VELM_GEOMETRY_API EllipseDef {
 public:
  using Point = PointOf<Dim>;

  EllipseDef() = default;
  EllipseDef(const Point& center, const Point& majorAxis, const Point& minorAxis)
      : m_center(center), m_majorAxis(majorAxis), m_minorAxis(minorAxis) {}

  const Point& center() const { return m_center; }
  const Point& majorAxis() const { return m_majorAxis; }
  const Point& minorAxis() const { return m_minorAxis; }
  double majorRadius() const { return m_majorAxis.Length(); }
  double minorRadius() const { return m_minorAxis.Length(); }
  /// Whether the axes are at right angles and of one length, each to Gk_Def::FuzzPos times the larger radius, or to
  /// Gk_Def::FuzzPos itself for a radius above 1: then a point of the circle is nowhere farther than that from the
  /// ellipse's point at the same angle.
  bool isCircle() const {
    const double radius = std::max(majorRadius(), minorRadius()), tol = Gk_Def::FuzzPos * std::min(radius, 1.0);
    return Gk_Func::equal(majorRadius(), minorRadius(), tol) && std::abs(m_majorAxis * m_minorAxis) <= tol * radius;
  }
  double radiusRatio() const { return isCircle() ? 1 : minorRadius() / majorRadius(); }

  /// Reverses the sense of the parameter.
  void reverseMinorAxis() { m_minorAxis.Negate(); }
  void apply(const VELMMorph<Dim>& morph);
  void dump(VELMStreamFormatter& out) const;

 private:
  Point m_center;
  Point m_majorAxis;
  Point m_minorAxis;
};

}  // namespace velm::detail

class VELMEllipseDef2D : public velm::detail::EllipseDef<2> {
 public:
  using EllipseDef::EllipseDef;
};

class VELMEllipseDef3D : public velm::detail::EllipseDef<3> {
 public:
  using EllipseDef::EllipseDef;

  VELMPoint3D normal() const { return majorAxis().VectorProduct(minorAxis()).Normalize(); }
};

inline VELMStreamFormatter& operator<<(VELMStreamFormatter& out, const VELMEllipseDef3D& def) {
  def.dump(out);
  return out;
}

/// An ellipse or a circle, whose parameter is the angle of its definition.
class VELM_GEOMETRY_API VELMEllipse3D : public VELMBaseCurve3D {
 public:
  VELMEllipse3D() = default;
  VELMEllipse3D(const VELMPoint3D& center, const VELMPoint3D& majorAxis, const VELMPoint3D& minorAxis)
      : m_def(center, majorAxis, minorAxis) {}
  explicit VELMEllipse3D(const VELMEllipseDef3D& def) : m_def(def) {}

  static const char* fetchName() { return "Gk_Ellipse"; }
  /// The knots of degree 1 at both ends of `range`; not those of bspline().
  static Gk_Partition partition(const Gk_Domain& range) { return VELMLine3D::partition(range); }

  const VELMEllipseDef3D& definition() const { return m_def; }
  VELMBaseCurve3DHandle clone() const override { return new VELMEllipse3D(m_def); }
  VELMCurveType::Enum GetVELMCurveType() const override { return VELMCurveType::Ellipse; }
  bool GetParamScale(double& /*scale*/) const override { return false; }
  VELMPoint3D eval(double t, VELMCurveDerivatives3D* derivatives) const override;
  /// For a circle an angle in (-pi, pi], NOT in the principal range. Any other ellipse refines that angle to the
  /// nearest point's, and gives the record back with three entries. An axis of no length takes no part.
  double invert(const VELMPoint3D& point, VELMCurveDerivatives3D* derivatives) const override;
  /// NOT PROVIDED: reports, and gives 0. VELMLengthApproximator measures circles.
  double length(const Gk_Domain& range) const override;
  Gk_Domain principalRange() const override { return {0, Gk_Def::VELM2PI}; }
  void apply(const VELMMorph3D& morph) override { m_def.apply(morph); }
  /// Tight. The unbounded range stands for the whole ellipse.
  VELMResult GetBoundingBox(const Gk_Domain& range, VELMBox3D& box) const override;
  using VELMBaseCurve3D::bspline;
  /// Exact, with the parameter of a Gk_NurbsConic of quarter turns, whose mapAngle() leads there from the angle. A
  /// range for which that has no arcs, such as an empty or unbounded one, is reported and gives an empty definition.
  VELMBSplineDef3D bspline(const Gk_Domain& range, double tolerance, double* error) const override;
  void traverse(VELMCurveCallback3D* visitor) const override;
  VELMSnapper3D* getSnapper() const override;
  void dump(VELMStreamFormatter& out) const override { m_def.dump(out); }

 private:
  friend class Gk_Torus3;
  friend class VELMEllipseSnapper3D;

  VELMEllipseDef3D m_def;
};

/// Snaps points to an ellipse's centre, else onto the normal line through that, else onto the ellipse; and vectors to
/// its axes and its normal. The ellipse must outlive it.
class VELM_GEOMETRY_API VELMEllipseSnapper3D : public VELMSnapperStack3D {
 public:
  explicit VELMEllipseSnapper3D(const VELMEllipse3D* ellipse);

  bool snapPoint(VELMPoint3D* point) const override;

 private:
  const VELMEllipse3D* m_ellipse;
  VELMLine3D m_normalLine;
};

/// Fits circles. Each snapper may be null.
class VELM_GEOMETRY_API VELMEllipseUtil {
 public:
  /// The tangent of half the angle from the middle of `range`. A range of more than three quarters of a turn is
  /// halved as often as it takes, and the pieces' maps are shifted to join. This is NOT the parameter of
  /// VELMEllipse3D::bspline().
  static double mapAngle(double angle, const Gk_Domain& range);

  /// The circle through three points, which starts at the first and turns about the unit vector `normal`. The snapper
  /// may correct the normal and the centre. Collinear points give an empty handle.
  static VELMEllipse3DHandle fitCircle(const VELMPoint3D& normal, const VELMPoint3D& first, const VELMPoint3D& second,
                                       const VELMPoint3D& third, const VELMSnapper3D* snapper = nullptr);
  /// The circle through the first, the middle and a last point, if all others lie on it too; else an empty handle.
  /// The tolerance is that of the snapper's controller, or `Gk_Def::FuzzPos`. Three points in line are reported.
  static VELMEllipse3DHandle fitCircle(const VELMPolygon3D& points, const VELMSnapper3D* snapper = nullptr);
  /// NOT PROVIDED: reports, and gives an empty handle.
  static VELMEllipse3DHandle fitEllipse(const VELMPoint3D& point, const VELMPolygon3D& points,
                                        const VELMSnapper3D* snapper = nullptr);
};
