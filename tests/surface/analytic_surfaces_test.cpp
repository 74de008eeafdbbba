// Cones, ellipsoids, tori, the stereographic sphere and conic nets, beyond the laws that all surfaces obey.
#include <velm/geometry.h>

#include <memory>
#include <random>

#include "support/support.h"

namespace {

constexpr double kPi = Gk_Def::VELMPI;
const VELMPoint3D kCenter(1, 2, 3), kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);
const VELMEllipseDef3D kCircle(kCenter, kX * 2, kY * 2), kEllipse(kCenter, kX * 5, kY * 2);
// The tests also use its mapAngle() on nets that the surfaces make themselves, so both must divide
// the angle in the same way.
const Gk_NurbsConic kQuarters(kPi / 2);

// The half-angle is 30 degrees. Over a circle of radius r, the radius at u is r + 0.5 * scale * u,
// and the height above the base is -sqrt(0.75) * scale * u.
Gk_Cone3 coneOver(const VELMEllipseDef3D& base, double scale = 1) { return {base, std::sqrt(0.75), 0.5, scale, false}; }

TEST(Cone, WidensAgainstItsNormalFromItsApex) {
  const Gk_Cone3 cone = coneOver(kCircle, 2);
  EXPECT_EQ(cone.GetGkSurfaceType3(), Gk_SurfaceType3::Cone);
  // With a scale of 2 the radius at u = 1 is 2 + 1 = 3, and the height is -sqrt(3).
  EXPECT_TRUE(Near(cone.eval({1, kPi / 2}), kCenter + kY * 3 - kZ * std::sqrt(3)));
  const auto poles = cone.getPoles();
  ASSERT_EQ(poles.size(), 1);
  // The radius 2 + u vanishes at u = -2, at height 2 * sqrt(3) = sqrt(12). The whole side of the
  // parameter plane at that u shrinks to the apex, so the pole's parameters run over a full turn
  // of v.
  EXPECT_TRUE(Near(poles[0].getPoint(), kCenter + kZ * std::sqrt(12)));
  EXPECT_TRUE(Near(poles[0].getStartParam(), VELMPoint2D(-2, 0)));
  EXPECT_TRUE(Near(poles[0].getEndParam(), VELMPoint2D(-2, 2 * kPi)));
}

TEST(Cone, IsACylinderWithoutASine) {
  Gk_Cone3 cylinder(kCircle, 1, 0, 1, false);
  // The flag is set before the type is read, to show that it leaves the type alone; it must also
  // carry over into the definition made below.
  cylinder.SetConeRadiusZeroFlag(true);
  EXPECT_EQ(cylinder.GetGkSurfaceType3(), Gk_SurfaceType3::Cylinder);
  EXPECT_TRUE(cylinder.getPoles().empty());
  EXPECT_TRUE(Gk_Cone3Def(cylinder).WasConeRadiusZero());
  // A cylinder has no apex: asking for one is reported and gives the centre of the base.
  EXPECT_TRUE(Reports(
      "gk_conedef", [&] { EXPECT_TRUE(Near(cylinder.getApex(), kCenter)); }, 73));
  EXPECT_TRUE(Gk_Cone3Def(kCircle, 1, 1e-11, 1, false).isCylinder());
  EXPECT_TRUE(Reports(
      "gk_cone", [] { Gk_Cone3(kCircle, 0.8, -0.6, 1, false).eval({}); }, 113));
}

// The values of u reach both sides of the apex. It lies at u = -2 for a scale of 2, and at u = 4
// for a scale of -1, where only u = 9 is beyond it. Since v stays between -3 and 3, within half a
// turn of zero, the parameters themselves can be compared.
TEST(Cone, FindsTheFootOnBothHalves) {
  for (const Gk_Cone3& cone : {coneOver(kCircle, 2), coneOver(kCircle, -1), coneOver(kEllipse)})
    for (const double u : {-30.0, -15.0, 0.0, 9.0})
      for (double v = -3; v < 3; v += 0.37)
        for (const double lift : {0.0, 0.1, -0.1}) {
          // The record is made anew for each point, because inverting on the elliptic cone leaves
          // it with size 3 instead of 2.
          Gk_Flat3 flat(2);
          const VELMPoint3D point = cone.eval({u, v}, &flat);
          EXPECT_TRUE(Near(cone.invert(point + flat.normal() * lift, &flat), VELMPoint2D(u, v), 1e-8));
          EXPECT_EQ(flat.size(), cone.isCircle() ? 2 : 3);
        }
}

TEST(Cone, FindsTheNearestFootInsideAnEllipse) {
  // From a point on the major axis the vertex is a foot too, and the farthest nearby.
  const Gk_Cone3 cylinder(kEllipse, 1, 0, 1, true);
  for (const double x : {0.0, 1.0, -3.0}) {
    const VELMPoint3D point = kCenter + kX * x + kZ;
    // With c the cosine of the angle, the squared distance is 21c² - 10xc + x² + 4. It is least at
    // c = 5x / 21, where it equals 4(1 - x² / 21). For x = -3 that is a distance of about 1.51,
    // against 2 to the vertex. Two mirror-image feet share it, so distances are compared and not
    // parameters.
    EXPECT_NEAR(cylinder.eval(cylinder.invert(point)).DistanceTo(point), 2 * std::sqrt(1 - x * x / 21), 1e-12);
  }
}

/// The least distance from `point` to the cone, over its rulings: sampled, then closed in on the best sample.
double nearestByBruteForce(const Gk_Cone3& cone, const VELMPoint3D& point) {
  constexpr int kSamples = 3600;
  // The distance to one ruling, taken as an endless line through both halves of the cone. The
  // vector along it is not of unit length, hence the division by its squared length.
  const auto gap = [&](double v) {
    const VELMPoint3D base = cone.eval({0, v}), along = cone.eval({1, v}) - base;
    return point.DistanceTo(base + along * ((point - base) * along / along.LengthSquared()));
  };
  int best = 0;
  for (int i = 1; i < kSamples; ++i)
    if (gap(2 * kPi * i / kSamples) < gap(2 * kPi * best / kSamples)) best = i;
  // The bracket reaches one sample to each side of the best. For best = 0 its low end is negative,
  // which does no harm to a periodic angle. Each step below keeps two thirds of it, so a hundred
  // steps shrink it past the resolution of a double.
  double low = 2 * kPi * (best - 1) / kSamples, high = 2 * kPi * (best + 1) / kSamples;
  for (int step = 0; step < 100; ++step) {
    const double left = low + (high - low) / 3, right = high - (high - low) / 3;
    if (gap(left) < gap(right))
      high = right;
    else
      low = left;
  }
  return gap((low + high) / 2);
}

// Bases as an affine morph leaves them: their axes need not be at right angles, even where they have one length.
TEST(Cone, OverASkewedBaseInvertsToTheNearestFoot) {
  const VELMPoint3D diagonal = VELMPoint3D(1, 1, 0) / std::sqrt(2), across(-diagonal[0], diagonal[1], 0);
  const VELMMorph3D stretch(VELMAffine3D::FromColumns({kX * 2, kY, kZ}), {}, 1);
  std::vector<VELMEllipseDef3D> bases = {{{}, diagonal, across}, {kCenter, kX * 3, VELMPoint3D(0.94, 0.34, 0)}};
  // The stretch turns the two unit axes into (1.41, 0.71) and (-1.41, 0.71). Both have the length
  // sqrt(2.5), but their dot product is -1.5, so equal lengths do not make this base a circle.
  bases[0].apply(stretch);
  // The seed is fixed, so that a failure comes back on the next run. All draws share one sequence:
  // adding one changes the values of those after it.
  std::mt19937 random(5);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (const double scale : {1e-3, 1.0, 1e4}) {
    const VELMAffine3D skew = VELMAffine3D::FromColumns(
        {VELMPoint3D(1, unit(random), unit(random)), VELMPoint3D(unit(random), 1, unit(random)), kZ});
    VELMEllipseDef3D base(kCenter, kX, kY);
    base.apply({skew, {}, scale});
    bases.push_back(base);
  }
  for (const VELMEllipseDef3D& base : bases) {
    // Offsets and tolerance are multiples of this size, so that bases from 1e-3 to 1e4 are tried
    // alike.
    const double size = std::max(base.majorRadius(), base.minorRadius());
    for (const Gk_Cone3& cone : {Gk_Cone3(base, 1, 0, 1, true), Gk_Cone3(base, std::sqrt(0.75), 0.5, size, false)}) {
      SCOPED_TRACE(testing::Message() << "radii " << base.majorRadius() << ", " << base.minorRadius()
                                      << (cone.isCylinder() ? ", cylinder" : ", cone"));
      EXPECT_FALSE(cone.isCircle());
      for (int i = 0; i < 40; ++i) {
        const VELMPoint3D on = cone.eval({size * unit(random) / 2, kPi * unit(random)});
        // The offset factor runs through 0, 1/4, 1/2 and 3/4 of the size, so every fourth point
        // lies on the surface itself.
        const VELMPoint3D point = on + VELMPoint3D(unit(random), unit(random), unit(random)) * (size * (i % 4) / 4);
        const VELMPoint3D foot = cone.eval(cone.invert(point));
        // The bound is one-sided: inversion may come closer than the search, but not stay farther
        // away.
        EXPECT_LE(foot.DistanceTo(point), nearestByBruteForce(cone, point) + 1e-9 * size) << i;
      }
    }
  }
}

TEST(Cone, RecordsTheParametersOfItsNet) {
  const Gk_Span span({0, 1}, {0, 2 * kPi});
  Gk_SurfApproxInfoHandle info;
  const VELMBSplineNetDef3D net = coneOver(kEllipse).bspline(span, nullptr, &info);
  // Four points serve the straight direction. The full turn is cut into four quarter arcs, which
  // take 4 * 4 + 1 = 17 points.
  EXPECT_EQ(std::pair(net.uSize(), net.vSize()), std::pair(4, 17));
  // The record keeps two spans: that of the net, in the net's parameters, and the one asked for,
  // which must come back unchanged.
  EXPECT_TRUE(info->getSpan().IsSameAs(net.span(), 1e-12));
  EXPECT_TRUE(info->getOriginalSpan().IsSameAs(span, 0));
}

TEST(Ellipsoid, HasANetWhoseUIsTheLongitude) {
  const Gk_Ellipsoid3 ellipsoid({1, 2, 3}, kX * 5, kY * 2, kZ * 3);
  const Gk_Span span({0.5, 3}, {-0.3, 1});
  const VELMBSplineNetDef3D net = ellipsoid.bspline(span, nullptr, nullptr);
  // Corners are matched by index, because inside the span the net's parameters need not be the
  // angles. A net with u and v exchanged would swap two of the corners and fail.
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(Near(net.eval(net.span().corner(i)).GetCoords(), ellipsoid.eval(span.corner(i)))) << i;
}

TEST(Ellipsoid, GivesOneNetWhetherTheSpanComesByValueOrByReference) {
  const Gk_Ellipsoid3 ellipsoid({1, 2, 3}, kX * 5, kY * 2, kZ * 3);
  const Gk_BaseSurface3& base = ellipsoid;
  const Gk_ApproxInfo request(1e-6, Gk_ApproxInfo::DefaultForm);
  using Net = VELMBSplineNetDef3D;
  // A member pointer picks the overload with exactly this signature, so the by-value forms are
  // sure to be the ones called.
  Net (Gk_Ellipsoid3::*const byValue)(Gk_Span, const Gk_ApproxInfo*, Gk_SurfApproxInfoHandle*) const =
      &Gk_Ellipsoid3::bspline;
  Net (Gk_Ellipsoid3::*const byValueAlone)(Gk_Span) const = &Gk_Ellipsoid3::bspline;
  for (const Gk_Span& span : {Gk_Span({0.5, 3}, {-0.3, 1}), Gk_Span({-1, 5}, {-1.5, 1.5})}) {
    const Net expected = base.bspline(span, &request, nullptr);
    // The calls differ in whether they pass a request, pass null or leave it out, and all must
    // give the same net as the explicit default request.
    for (const Net& net : {(ellipsoid.*byValue)(span, &request, nullptr), (ellipsoid.*byValueAlone)(span),
                           ellipsoid.bspline(span, nullptr, nullptr), base.bspline(span)}) {
      // The sizes are asserted first, since the loops index both nets by the size of one.
      ASSERT_EQ(net.uSize(), expected.uSize());
      ASSERT_EQ(net.vSize(), expected.vSize());
      for (int i = 0; i < net.uSize(); ++i)
        for (int j = 0; j < net.vSize(); ++j) EXPECT_TRUE(Near(net.controlPoint(i, j), expected.controlPoint(i, j)));
    }
  }
  // Without a span there is nothing to convert: the call is reported and the net is empty.
  EXPECT_TRUE(Reports(
      "gk_basesurf", [&] { EXPECT_EQ(ellipsoid.bspline(nullptr, nullptr).uSize(), 0); }, 328));
}

TEST(Ellipsoid, SnapsToItsCentreAndSurfaceButNotOnItsAxis) {
  const Gk_Ellipsoid3 ellipsoid(kCenter, kX * 3, kY * 2, kZ);
  // The caller owns the snapper that getSnapper() returns.
  const std::unique_ptr<VELMSnapper3D> snapper(ellipsoid.getSnapper());
  // A point that does not snap comes back as -kX. The ellipsoid lies between z = 2 and z = 4, so
  // this cannot be mistaken for a snapped point.
  const auto snapped = [&](VELMPoint3D point) { return snapper->snapPoint(&point) ? point : -kX; };
  const VELMPoint3D on = ellipsoid.eval({1, 0.5});
  // Until a controller is set, not even a point on the surface snaps.
  EXPECT_TRUE(Near(snapped(on), -kX));

  VELMSnapController3D controller;
  snapper->setCntl(&controller);
  EXPECT_TRUE(Near(snapped(kCenter + kY * 1e-7), kCenter));
  EXPECT_TRUE(Near(snapped(on + (on - kCenter) * 1e-7), on));
  EXPECT_TRUE(Near(snapped(on + kZ * 1e-4), -kX));
  // This point lies exactly on the surface, at the end of the z axis, and still must not snap.
  EXPECT_TRUE(Near(snapped(kCenter + kZ), -kX));
}

TEST(Torus, HasATypeAndPolesWhenItCrossesItsAxis) {
  // The minor radius exceeds the major one by half the tolerance. The constructor from an axis and
  // a major vector lets that pass as an ordinary torus, while the one from an ellipse calls it a
  // lemon.
  const double barely = 2 + Gk_Def::FuzzReal / 2;
  EXPECT_EQ(Gk_Torus3Def(kCenter, kZ * 4, kX * 2, barely, true).type(), Gk_Torus3Def::Ordinary);
  EXPECT_EQ(Gk_Torus3Def(kCircle, barely, false).type(), Gk_Torus3Def::Lemon);
  EXPECT_TRUE(Gk_Torus3(kCircle, 2, true).getPoles().empty());

  // Where the tube crosses the axis, the height is sqrt(13² - 5²) = 12, above and below the
  // centre.
  const Gk_Torus3 torus(VELMEllipse3D(kEllipse), 13, true);
  EXPECT_EQ(torus.type(), Gk_Torus3Def::Apple);
  const auto poles = torus.getPoles();
  ASSERT_EQ(poles.size(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(Near(poles[i].getPoint(), kCenter + kZ * (i == 0 ? 12 : -12)));
    EXPECT_TRUE(Near(torus.eval(poles[i].getEndParam()), poles[i].getPoint()));
    EXPECT_TRUE(poles[i].uOrVFlag());
  }
}

TEST(Torus, KeepsAPositiveRadiusUnderANegativeScale) {
  Gk_Torus3 torus(kCenter, kZ * 4, kX * 2, 0.5, false);
  const VELMPoint3D before = torus.eval({1, 2});
  // The morph takes p to -3p. Both axes of the circle turn round, which leaves their cross product
  // pointing as before, while heights change sign. The place that was at v = 2 is therefore found
  // at v = -2.
  torus.apply(VELMMorph3D(-3.0));
  EXPECT_EQ(torus.minorRadius(), 1.5);
  EXPECT_TRUE(Near(torus.eval({1, -2}), before * -3));
}

TEST(AnalyticSurfaces, Dump) {
  // The dumps are compared to the letter, including the space after the colon and the blank line
  // at the end.
  const std::string circle = "  Ellipse: \n    Center: (1, 2, 3)\n    Major: (2, 0, 0)\n    Minor: (0, 2, 0)\n\n";
  EXPECT_EQ(textOf([](auto& out) { Gk_Cone3Def(kCircle, 0.8, 0.6, 1, false).dump(out); }),
            "Cone :\n" + circle + "  Cosine: 0.8Sine: 0.6\n");
  EXPECT_EQ(textOf([](auto& out) { Gk_Torus3Def(kCircle, 0.5, false).dump(out); }),
            "Torus :\n" + circle + "  Minor Radius: 0.5\n");
  EXPECT_EQ(textOf([](auto& out) { Gk_Ellipsoid3(kCenter, kX, kY, kZ).dump(out); }),
            "Ellipsoid :\nX Axis (1, 0, 0)\nY Axis (0, 1, 0)\nZ Axis (0, 0, 1)\nCenter (1, 2, 3)\n");
}

TEST(StereographicSphere, ProjectsFromItsSouthPoleAndHasNoDefinition) {
  EXPECT_TRUE(Near(Gk_NurbsUnitSphere().eval({1, 0}), kX));
  EXPECT_TRUE(Near(Gk_NurbsUnitSphere().invert(kY), VELMPoint2D(0, 1)));
  Gk_StreoGraphicSphere sphere(kCenter, 2, kZ);
  sphere.apply(VELMMorph3D(kX * 10));
  // The pair (0, 0) gives the pole on the side of the axis: the moved centre (11, 2, 3) plus the
  // radius 2 along z.
  EXPECT_TRUE(Near(sphere.eval({0, 0}), VELMPoint3D(11, 2, 5)));
  EXPECT_TRUE(Reports(
      "gk_nurbssphere",
      [&] {
        // This is the opposite pole, from which the sphere is projected. No finite pair leads
        // there, so inversion reports it.
        sphere.invert({11, 2, 1});
      },
      146));
  EXPECT_TRUE(Reports(
      "gk_nurbssphere", [&] { EXPECT_FALSE(sphere.clone().IsValid()); }, 108));

  // The net over this span has negative weights, so its control points bound nothing.
  VELMBox3D box;
  // The expected box is that of the whole sphere, the centre plus and minus 2. The corners of the
  // span only come down to a height of about 1.02.
  EXPECT_EQ(sphere.GetBoundingBox({{-9, 9}, {-9, 9}}, box), VELMResult::Ok);
  EXPECT_TRUE(Near(box.low(), VELMPoint3D(9, 0, 1)) && Near(box.high(), VELMPoint3D(13, 4, 5)));
}

TEST(StereographicSphere, IsASphereWhateverTheLengthOfItsAxis) {
  for (const VELMPoint3D& direction : {kZ, VELMPoint3D(1, -2, 0.5), VELMPoint3D(-3, 0.1, 7)})
    for (const double length : {1e-3, 0.5, 2.0, 1e4})
      for (const double radius : {1.0, 1e-3, 250.0}) {
        SCOPED_TRACE(testing::Message() << length << " " << radius);
        const VELMPoint3D axis = direction.Normalize() * length;
        const Gk_StreoGraphicSphere sphere(kCenter, radius, axis);
        for (const double u : {-3.0, -0.4, 0.0, 1.7, 20.0})
          for (const double v : {-1.5, 0.2, 4.0})
            ASSERT_NEAR(sphere.eval({u, v}).DistanceTo(kCenter), radius, 1e-13 * (radius + 4));
        // The pole must lie one radius along the axis: its direction counts, its length does not.
        EXPECT_TRUE(Near(sphere.eval({0, 0}), kCenter + direction.Normalize() * radius, 1e-13 * (radius + 4)));
      }
  // An axis without a direction, zero or NaN, is reported, and the z axis takes its place.
  for (const VELMPoint3D& axis : {VELMPoint3D(), VELMPoint3D(NAN, 0, 1)})
    EXPECT_TRUE(Reports("gk_nurbssphere", [&] {
      EXPECT_TRUE(Near(Gk_StreoGraphicSphere(kCenter, 2, axis).eval({0, 0}), kCenter + kZ * 2, 1e-15));
    }));
}

TEST(StereographicSphere, HasAnExactNetForAnyNumberOfBreaks) {
  const Gk_Span span({-1, 0.5}, {0.2, 3});
  const Gk_NurbsUnitSphere sphere(2, 6);
  const VELMBSplineNetDef3D net = sphere.bspline(span);
  // The net has two more points than breaks in each direction: 2 give 4, and 6 give 8.
  EXPECT_EQ(std::pair(net.uSize(), net.vSize()), std::pair(4, 8));
  // This net keeps the sphere's own parameters, so both are evaluated at the same pair.
  for (const VELMPoint2D& uv : {span.low(), VELMPoint2D(0.1, 1.3), VELMPoint2D(-0.7, 2.9)})
    EXPECT_TRUE(Near(net.eval(uv).GetCoords(), sphere.eval(uv)));
  // A single break spans no interval, so the conversion is refused with a report and an empty net.
  EXPECT_TRUE(Reports("gk_nurbssphere", [&] { EXPECT_EQ(Gk_NurbsUnitSphere(1, 3).bspline(span).uSize(), 0); }));
}

TEST(ConicNets, AreExactAlongTheAngleAndInterpolateAcrossIt) {
  const Gk_Torus3 torus(kEllipse, 1, false);
  const Gk_Span span({-1, 4}, {0.5, 2.5});
  const double params[] = {0, 0.1, 0.25, 0.3, 0.4};
  const VELMBSplineNetDef3D alongU = kQuarters.bsplineUConic(&torus, span, params, 5);
  // The last argument maps the angle: -1 and 0.3 take 0.5 to 0.3 - 0.5 = -0.2. The comparison
  // below applies the same formula to the torus.
  const VELMBSplineNetDef3D alongV = kQuarters.bsplineVConic(&torus, span, params, 5, {-1, 0.3});
  const VELMBSplineNetDef3D alongBoth = kQuarters.bsplineUVConic(&torus, span);
  for (const double angle : {0.5, 1.234, 2.2}) {
    const double u = kQuarters.mapAngle(angle, span.uDomain()), v = kQuarters.mapAngle(angle, span.vDomain());
    EXPECT_TRUE(Near(alongBoth.eval({u, v}).GetCoords(), torus.eval({angle, angle})));
    // The first three values of t are among the given parameters, where the net must meet the
    // surface. The other two fall between them, where it only interpolates.
    for (const auto& [t, tol] : {std::pair(0.0, 1e-12), {0.1, 1e-12}, {0.3, 1e-12}, {0.05, 1e-3}, {0.36, 1e-3}}) {
      EXPECT_TRUE(Near(alongU.eval({u, t}).GetCoords(), torus.eval({angle, t}), tol));
      EXPECT_TRUE(Near(alongV.eval({t, v}).GetCoords(), torus.eval({t, 0.3 - angle}), tol));
    }
  }
}

TEST(ConicNets, RefuseUnfitRangesAndParameters) {
  const Gk_Torus3 torus(kCircle, 1, false);
  const Gk_Span unit({0, 1}, {0, 1});
  const double params[] = {0, 1, 1};
  EXPECT_EQ(kQuarters.bsplineUVConic(nullptr, unit).uSize(), 0);
  // A refusal has two sides, a report and an empty net, and both are checked.
  const auto refuses = [](auto convert) { return Reports("gk_nurbsconic", [&] { EXPECT_EQ(convert().uSize(), 0); }); };
  // Counts of -1 and 1 are too small for a range; a count of 3 takes in the repeated value 1.
  for (const int count : {-1, 1, 3})
    EXPECT_TRUE(refuses([&] { return kQuarters.bsplineUConic(&torus, unit, params, count); }));
  for (const Gk_Span& span :
       {Gk_Span(), Gk_Span({1, 0}, {0, 1}), Gk_Span({0, 1}, {0, NAN}), Gk_Span({0, INFINITY}, {0, 1})})
    EXPECT_TRUE(refuses([&] { return torus.bspline(span); }));
}

// Over a span of up to the stated turns, a net runs from end to end of it, so that its corners are the surface's; over
// a span of more, it holds the arcs of the first turn, with a report. Every angle of the span maps into the net.
TEST(ConicNets, CoverASpanOfAFewTurnsAndFoldOneOfMany) {
  const Gk_Torus3 torus(kEllipse, 1, false);
  const Gk_Ellipsoid3 ellipsoid(kCenter, kX * 3, kY * 2, kZ);
  const Gk_Cone3 cone = coneOver(kEllipse);
  // A face of a real model over two turns, a little over one turn, 16 turns far from 0, and two of hundreds.
  const Gk_Domain spans[] = {{0.121, 12.446}, {5, 5 + 2 * kPi + 1e-9}, {1e6, 1e6 + 100}, {-2042, 2042}, {0, 6e3}};
  for (const Gk_Domain& turns : spans) {
    SCOPED_TRACE(turns.low());
    const bool folds = turns.length() > Gk_NurbsConic::kMaxTurns * 2 * kPi;
    const double covered = folds ? 2 * kPi : turns.length();
    // Each quarter begun costs four points, plus one to close. The span a little over one turn
    // needs five arcs and 21 points; a folded one needs four arcs and 17.
    const int points = 4 * static_cast<int>(std::ceil(covered / (kPi / 2))) + 1;
    const struct {
      const char* name;
      const Gk_BaseSurface3& surface;
      Gk_Span span;
      bool uTurns;
    } cases[] = {{"torus", torus, {turns, turns}, true},
                 {"ellipsoid", ellipsoid, {turns, {-1, 1.5}}, true},
                 {"cone", cone, {{-0.5, 2}, turns}, false}};
    for (const auto& one : cases) {
      const Gk_Span& span = one.span;
      const bool uTurns = one.uTurns;
      SCOPED_TRACE(one.name);
      Gk_SurfApproxInfoHandle info;
      VELMBSplineNetDef3D net;
      // The net and its record are kept outside the lambda, so that they can be examined after
      // Reports() has run it.
      const auto convert = [&] { net = one.surface.bspline(span, nullptr, &info); };
      if (folds)
        EXPECT_TRUE(Reports("gk_nurbsconic", convert));
      else
        convert();
      ASSERT_TRUE(net.isWellFormed());
      if (info.IsValid()) {
        EXPECT_TRUE(info->getSpan().vDomain().isSame(net.span().vDomain(), 1e-9 * (1 + std::abs(turns.low()))));
      }
      EXPECT_EQ(uTurns ? net.uSize() : net.vSize(), points);
      const double tol = 1e-9 + 1e-13 * std::abs(turns.low());  // the rounding of the angles
      // Only angles go through mapAngle(). The cone's u runs along its rulings and is passed on
      // unchanged, while v is an angle for all three surfaces.
      const auto paramsOf = [&](const VELMPoint2D& uv) {
        return VELMPoint2D(uTurns ? kQuarters.mapAngle(uv[0], span.uDomain()) : uv[0],
                           kQuarters.mapAngle(uv[1], span.vDomain()));
      };
      for (int i = 0; i <= 12; ++i) {
        // As 5 and 13 have no common factor, v visits all 13 positions too, but in another order
        // than u: 0, 5, 10, 2 and so on. The pairs spread over the span instead of following its
        // diagonal.
        const VELMPoint2D uv(span.uDomain().locate(i / 12.0), span.vDomain().locate((i * 5 % 13) / 12.0));
        EXPECT_TRUE(Near(net.eval(paramsOf(uv)).GetCoords(), one.surface.eval(uv), tol)) << i;
      }
      // A folded net covers one turn only, so its corners are not those of the span.
      if (folds) continue;
      for (const int corner : {0, 1, 2, 3}) {
        const VELMPoint2D uv(corner % 2 ? span.uDomain().high() : span.uDomain().low(),
                             corner / 2 ? span.vDomain().high() : span.vDomain().low());
        const Gk_Span own = net.span();
        const VELMPoint2D at(corner % 2 ? own.uDomain().high() : own.uDomain().low(),
                             corner / 2 ? own.vDomain().high() : own.vDomain().low());
        EXPECT_TRUE(Near(net.eval(at).GetCoords(), one.surface.eval(uv), tol)) << "corner " << corner;
      }
    }
  }
}

}  // namespace

TEST(RollingBallBlend, KeepsItsRadiiAndReportsNullOnesAsZeros) {
  const double given[] = {1.5, -2};
  // The array starts with values that are not expected later, so a GetRadii() that wrote nothing
  // would fail.
  double radii[] = {7, 7};
  VELMConstRadiusRBBlend({}, {}, {}, given, VELMConstRadiusRBBlendType::Convex).GetRadii(radii);
  EXPECT_EQ(radii[0], 1.5);
  EXPECT_EQ(radii[1], -2);
  EXPECT_TRUE(Reports("VELMConstRadiusRBBlend", [&] {
    VELMConstRadiusRBBlendDef({}, {}, {}, nullptr, VELMConstRadiusRBBlendType::Convex).GetRadii(radii);
  }));
  // The array still held 1.5 and -2 before this call, so the zeros must have been written by it.
  EXPECT_EQ(radii[0], 0);
  EXPECT_EQ(radii[1], 0);
  EXPECT_TRUE(Reports("VELMConstRadiusRBBlend", [] {
    // The report may come from the null radii or from the conversion, since both happen inside the
    // lambda; the empty net is checked separately.
    const Gk_BaseSurface3Handle blend = new VELMConstRadiusRBBlend({}, {}, {}, nullptr, {});
    EXPECT_EQ(blend->bspline(Gk_Span({0, 1}, {0, 1})).uSize(), 0);
  }));
}
