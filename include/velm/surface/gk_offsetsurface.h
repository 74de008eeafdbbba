#pragma once

#include <velm/surface/gk_surface.h>

/// The surface R(u, v) + d * N(u, v) at a signed distance d from a reference R. The parameters and the unit normal N
/// are those of the reference's WRAPPER, so its map and its sense both decide the side. At a pole of the reference, N
/// is the limit from within the surface.
///
/// Copies SHARE the reference, so that apply() on one moves the reference of all, while only its own distance takes
/// the morph's scale and mirror: offsets that share a reference DRIFT APART under a morph that is not rigid, and a
/// morph applied to each of them reaches the reference as often. Without a reference, the surface reports each use,
/// stays at the origin and converts to an empty net.
class VELM_GEOMETRY_API Gk_OffsetSurface3Def {
 public:
  Gk_OffsetSurface3Def() = default;
  /// Shares `surface` through its registered wrapper, WHATEVER map and sense that has; a new one has none.
  Gk_OffsetSurface3Def(const Gk_BaseSurface3Handle& surface, double distance);
  Gk_OffsetSurface3Def(const Gk_Surface3Handle& reference, double distance)
      : m_reference(reference), m_distance(distance) {}
  /// Further from the same reference by `distance`.
  Gk_OffsetSurface3Def(const Gk_OffsetSurface3Def& other, double distance)
      : Gk_OffsetSurface3Def(other.m_reference, other.m_distance + distance) {}
  Gk_OffsetSurface3Def(const Gk_OffsetSurface3Def&) = default;
  Gk_OffsetSurface3Def& operator=(const Gk_OffsetSurface3Def&) = default;

  /// The reference's box, widened by the distance. An unbounded span fails, with an empty box, and so does a reference
  /// without a B-spline form, or one whose form does not cover the span.
  virtual VELMResult GetBoundingBox(Gk_Span span, VELMBox3D& box) const;
  virtual ~Gk_OffsetSurface3Def() = default;

  /// The reference's wrapper, and the surface inside it, whose parameters and normal may be others.
  const Gk_Surface3Handle& ReferenceSurface() const { return m_reference; }
  const Gk_BaseSurface3Handle& baseSurface() const;
  double offset() const { return m_distance; }

  /// The distance takes the morph's scale, and changes its sign where a mirror turns the reference's normal over.
  void apply(const VELMMorph3D& morph);
  void dump(VELMStreamFormatter& out) const;

 protected:
  /// Null, and reported, if there is none.
  const Gk_Surface3* reference() const;

 private:
  Gk_Surface3Handle m_reference;
  double m_distance = 0;
};

VELM_BEGIN_HIDING_OVERLOADS

/// An offset surface, which shares the reference of its definition. Only the definition has a dump.
class VELM_GEOMETRY_API Gk_OffsetSurface3 : public Gk_BaseSurface3, public Gk_OffsetSurface3Def {
 public:
  using Gk_OffsetSurface3Def::Gk_OffsetSurface3Def;
  Gk_OffsetSurface3() = default;
  explicit Gk_OffsetSurface3(const Gk_OffsetSurface3Def& def) : Gk_OffsetSurface3Def(def) {}

  /// A new surface over the SAME reference. Put it into a handle.
  Gk_BaseSurface3* Copy() const { return new Gk_OffsetSurface3(*this); }
  /// Over a registered copy of the reference, with the same map and sense; empty when that cannot be cloned.
  Gk_BaseSurface3Handle clone() const override;
  Gk_SurfaceType3::Enum GetGkSurfaceType3() const override { return Gk_SurfaceType3::Offset; }

  /// The derivatives in `flat` are this surface's own, in every entry of the record, so that a record of any size
  /// holds the same ones; they take the reference's up to one order higher in each direction. The normal is the
  /// reference's, whose line this surface shares. Past a centre of curvature, Su x Sv of the offset may point against
  /// it. At a pole, the derivatives are those just inside the surface. A record of size 6 or more costs allocations,
  /// and so does one of size 4 or more over a B-spline surface inside another kind, such as a bounded one, or over a
  /// surface that tells no kind: these may fill only the entries of total order below a record's size, and are asked
  /// for a record twice as large.
  VELMPoint3D eval(const VELMPoint2D& uv, Gk_Flat3* flat = nullptr) const override;
  /// The nearest foot of `point` on this surface, within 1e-9 of its size and the rounding of the point's
  /// coordinates: a point of it inverts to itself, also where the offset folds past a centre of curvature, turns over
  /// at an apex or comes nearer to another part of the reference than the distance. The foot lies within the
  /// principal ranges where they are bounded, and within the knots of each direction of a B-spline reference that is
  /// not periodic, so never beyond the end of a profile; across an unbounded range it is the nearest over the whole
  /// range. Where the reference's own foot already settles it, that costs little more than the reference's inversion;
  /// elsewhere a search over the surface proves the answer, whose work grows with the number of knot spans, profile
  /// pieces and seams of the reference, never with the values. Where that work runs out before the search is done,
  /// the answer is the nearest foot found so far, and the shortfall is reported: so it is for a point from which a
  /// whole curve or patch of the offset is equally near, such as one on the axis of a cylinder, or at the centre of a
  /// sphere, that is offset away from it. `flat` becomes of size 3.
  VELMPoint2D invert(const VELMPoint3D& point, Gk_Flat3* flat = nullptr) const override;
  Gk_Domain uPrincipalRange() const override;
  Gk_Domain vPrincipalRange() const override;

  /// A registered wrapper of a surface of another kind that stands for this one, with the same parameters and sense.
  /// Either pointer may be null, and `info` is emptied. Offsets of offsets add up.
  ///
  /// - A plane, sphere, cone or torus gives one of its kind, exactly. Where the reference's normal turns over inside
  ///   the span, as across a pole or an apex, the offset jumps there: that is reported and gives nothing, unless the
  ///   distance is 0. A span that is not finite is taken to lie on the side of the equator, or of the base. An
  ///   ellipsoid, and a cone or torus over an ellipse, are reported and give a surface that is NOT the offset.
  /// - Any other reference gives a bicubic net through the offset's points and tangents, whose samples start from
  ///   the knots and their midpoints over the whole of a net or a B-spline profile, the whole turn of a spin in 20
  ///   steps, the two ends of the span along a sweep (0 and 1 if it is unbounded), and otherwise the span in 20 steps.
  ///   Steps are cut where the net strays, each direction graded by itself, until the net lies within the tolerance
  ///   of the offset: that of `approx`, or without one, `Gk_Def::FuzzPos` times the offset's size where that exceeds
  ///   1. A net that is returned was measured against the offset, amid every step and cell and at their quarters, and
  ///   found within that tolerance everywhere but across a step no longer than twice `Gk_Def::FuzzKnot`: at a corner
  ///   of the reference, where the offset jumps and no net can follow it, the samples close in on the corner down to
  ///   such a step, and the net crosses the jump there. Otherwise the request is reported and refused, with an empty
  ///   handle: where cutting stops bringing the net nearer (an offset that reaches a centre of curvature of its
  ///   reference, a tolerance finer than the offset's numbers can show), or where the net would need more than 1025
  ///   samples along a direction or 65536 in all, or the refinement more work than a limit that grows with the
  ///   count of its first samples, never with the tolerance asked for. Nets of high degree and offsets of offsets take
  ///   more work for each evaluation, and so reach that limit sooner, as may tolerances finer than 1e-6 of the offset's
  ///   size.
  /// - The handle is empty for a reference that is a blend or hands visitors nothing, for a span that is needed but
  ///   has no length, and for a sphere or a cone's base without a radius.
  Gk_BaseSurface3Handle flatten(const Gk_Span& span, const Gk_ApproxInfo* approx, Gk_SurfApproxInfoHandle* info) const;
  using Gk_BaseSurface3::bspline;
  /// That of flatten(); empty where that is.
  VELMBSplineNetDef3D bspline(const Gk_Span& span, const Gk_ApproxInfo* approx,
                              Gk_SurfApproxInfoHandle* info) const override;
  /// The definition's. A call through Gk_BaseSurface3 does not reach it.
  VELMResult GetBoundingBox(Gk_Span span, VELMBox3D& box) const override {
    return Gk_OffsetSurface3Def::GetBoundingBox(span, box);
  }

  void apply(const VELMMorph3D& morph) override { Gk_OffsetSurface3Def::apply(morph); }
  void traverse(Gk_SurfaceCallback3* callback) const override;
  /// The reference's, which snaps to THE REFERENCE.
  VELMSnapper3D* getSnapper() const override;
  void dump(VELMStreamFormatter& /*out*/) const override {}
};

VELM_END_HIDING_OVERLOADS
