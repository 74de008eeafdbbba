// Offset surfaces and their flattening, beyond the laws that all surfaces obey.
#include <velm/geometry.h>

#include "support/sample_curves.h"
#include "support/sample_nets.h"
#include "support/surface_laws.h"

namespace {

// The fixtures below sit about the point (0, 0, 1) rather than the origin, so a mistake that only
// cancels at the origin shows up. kGlobe is a full turn in u and runs from pole to pole in v, so
// its corners are poles.
constexpr double kPi = Gk_Def::VELMPI;
const Gk_Domain kTurn(0, 2 * kPi);
const Gk_Span kSquare({0, 1}, {0, 1}), kGlobe(kTurn, {-kPi / 2, kPi / 2});
const VELMPoint3D kOrigin, kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);
const VELMEllipseDef3D kCircle(kZ, kX * 3, kY * 3), kEllipse(kZ, kX * 3, kY * 2);

// The offset refers to the surface it is given rather than to a copy, so a test that moves or
// scales its reference first takes a clone, as the table-driven tests below do.
Gk_OffsetSurface3Handle offsetOf(const Gk_BaseSurface3Handle& surface, double distance) {
  return new Gk_OffsetSurface3(surface, distance);
}

Gk_BaseSurface3Handle flattened(const Gk_OffsetSurface3Handle& offset, const Gk_Span& span) {
  return offset->flatten(span, nullptr, nullptr);
}

// A negative radius negates all three axes, which turns the frame left-handed, and a zero radius
// collapses the sphere to its centre. Tests below use both on purpose.
Gk_BaseSurface3* sphere(double radius) { return new Gk_Ellipsoid3(kZ, kX * radius, kY * radius, kZ * radius); }
// The radius along the cone is 3 + 0.6 * scale * u, so with the default scale of 2 the apex lies
// at u = -2.5, and with a scale of -2 at u = 2.5. The spans in the tables below are chosen around
// these two values.
Gk_BaseSurface3* cone(double scale = 2) { return new Gk_Cone3(kCircle, 0.8, 0.6, scale, false); }
Gk_BaseSurface3* surfaceOf(const VELMBSplineNetDef3D& net) { return new Gk_BSSurface3(Gk_BSSurface3Def(net)); }
VELMBaseCurve3DHandle slantedLine() { return new VELMLine3D(kOrigin, kX * 2 + kZ); }

/// A half circle of radius 2 from pole to pole.
VELMBaseCurve3DHandle meridian() { return new VELMBSCurve3D(VELMEllipse3D(kZ, kZ * -2, kX * 2).bspline({0, kPi})); }

// The values come in the order the partition keeps them; clearBreaks below relies on their
// ascending.
std::vector<double> breakValues(const Gk_Partition& knots) {
  std::vector<double> values;
  for (const Gk_BreakPt& knot : knots.breaks()) values.push_back(knot.value());
  return values;
}

/// A host's own kind of surface, which has no definition to hand over.
class Saddle final : public Gk_Plane3 {
 public:
  // Whatever record comes in is replaced by one made of just the point and the two first
  // derivatives, (1, 0, v) and (0, 1, u).
  VELMPoint3D eval(const VELMPoint2D& uv, Gk_Flat3* flat) const override {
    const VELMPoint3D point(uv[0], uv[1], uv[0] * uv[1]);
    if (flat) *flat = Gk_Flat3(point, {1, 0, uv[1]}, {0, 1, uv[0]});
    return point;
  }
  // Takes the default case, so that a callback that tells surfaces apart by kind does not handle
  // the saddle as the plane it derives from.
  void traverse(Gk_SurfaceCallback3* callback) const override { callback->doDefaultCallback(this); }
};

/// Ripples of height `height` and `waves` crests over the unit square. They count the work asked of them: an
/// evaluation with second derivatives counts as 4, one with first derivatives or less as 1.
class Ripples final : public Gk_Plane3 {
 public:
  // The frequency is 2 pi times the number of waves, so a whole number of waves fits the unit
  // interval exactly and the height is zero, up to rounding, along the whole border.
  Ripples(double height, double waves) : m_height(height), m_frequency(2 * kPi * waves) {}
  VELMPoint3D eval(const VELMPoint2D& uv, Gk_Flat3* flat) const override {
    m_work += flat && flat->size() > 2 ? 4 : 1;
    // The k-th derivative of sin(w t) is w^k sin(w t + k pi / 2).
    const auto wave = [&](double t, int order) {
      // Order 0 leaves the factor at 1 and the sine unshifted. Order 1 gives w cos(w t), as a
      // shift by pi / 2 turns a sine into a cosine, so one formula serves every order.
      return std::pow(m_frequency, order) * std::sin(m_frequency * t + order * kPi / 2);
    };
    const VELMPoint3D point(uv[0], uv[1], m_height * wave(uv[0], 0) * wave(uv[1], 0));
    if (!flat) return point;
    // The height is a product of a function of u and one of v, so its derivative of order (k, l)
    // is the product of their derivatives. All pairs below the size are filled, also those whose
    // total order exceeds it, such as (1, 1) in a record of size 2. The x and y coordinates
    // contribute only to the point and to one first derivative each.
    for (int k = 0; k < flat->size(); ++k)
      for (int l = 0; l < flat->size(); ++l)
        flat->setDerivative(k, l,
                            {k == 0 && l == 0   ? uv[0]
                             : k == 1 && l == 0 ? 1
                                                : 0,
                             k == 0 && l == 0   ? uv[1]
                             : k == 0 && l == 1 ? 1
                                                : 0,
                             m_height * wave(uv[0], k) * wave(uv[1], l)});
    // A normal the record still held from an earlier use would belong to other derivatives, so it
    // is dropped once the new ones are in.
    flat->forgetNormal();
    return point;
  }
  void traverse(Gk_SurfaceCallback3* callback) const override { callback->doDefaultCallback(this); }
  std::size_t work() const { return m_work; }

 private:
  double m_height, m_frequency;
  // Mutable because eval is const but has to count. It only grows, so a test reads it before
  // making evaluations of its own that should not be charged.
  mutable std::size_t m_work = 0;
};

/// A host's own kind that hands every evaluation on to another surface and says nothing of its kind, so that an offset
/// cannot tell how the surface fills a record.
class Hidden final : public Gk_BaseSurface3 {
 public:
  explicit Hidden(const Gk_BaseSurface3Handle& inside) : m_inside(inside) {}
  Gk_SurfaceType3::Enum GetGkSurfaceType3() const override { return Gk_SurfaceType3::Other; }
  VELMPoint3D eval(const VELMPoint2D& uv, Gk_Flat3* flat) const override { return m_inside->eval(uv, flat); }
  VELMPoint2D invert(const VELMPoint3D& point, Gk_Flat3* flat) const override { return m_inside->invert(point, flat); }
  Gk_Domain uPrincipalRange() const override { return m_inside->uPrincipalRange(); }
  Gk_Domain vPrincipalRange() const override { return m_inside->vPrincipalRange(); }
  // Moves the wrapped surface itself and not a copy, so other holders of that handle see the move
  // too.
  void apply(const VELMMorph3D& morph) override { m_inside.get()->apply(morph); }
  void traverse(Gk_SurfaceCallback3* callback) const override { callback->doDefaultCallback(this); }
  VELMSnapper3D* getSnapper() const override { return nullptr; }

 private:
  Gk_BaseSurface3Handle m_inside;
};

// The record is fresh for each call, so nothing from an earlier evaluation can stand in for a
// derivative that the surface fails to fill.
Gk_Flat3 flatAt(const Gk_BaseSurface3& surface, const VELMPoint2D& uv, int size) {
  Gk_Flat3 flat(size);
  surface.eval(uv, &flat);
  return flat;
}

}  // namespace

TEST(OffsetSurface, MovesThePointAlongTheWrappersNormalWhichStaysItsNormal) {
  for (const SampleSurface& sample : sampleSurfacesAndWrappers()) {
    SCOPED_TRACE(sample.name);
    // The border is left out because one of the derivatives can vanish there, as at a pole, and
    // the cross product below would then have no direction.
    const VELMPoint2D uv = gridOver(sample.span, /*withBorder=*/false)[7];
    Gk_Flat3 reference(2), actual(2);
    sample.surface->eval(uv, &reference);
    const VELMPoint3D across = reference.uDeriv().VectorProduct(reference.vDeriv()).Normalize();
    // The expected point is built from the derivatives rather than from the record's own normal. A
    // wrapper that is not forward has its normal against uDeriv x vDeriv, so a distance of 0.25
    // moves the point by -0.25 along that product.
    EXPECT_TRUE(Near(offsetOf(sample.surface, 0.25)->eval(uv, &actual),
                     reference.location() + across * (sample.forward ? 0.25 : -0.25), 1e-12));
    EXPECT_TRUE(Near(actual.normal(), reference.normal(), 1e-12));
  }
}

// Every offset of a sphere is a sphere about the same centre, so its derivatives are the sphere's, scaled; past the
// centre, the scale is negative. Offsets of offsets, in wrappers that map and reverse, add up along the same normal.
TEST(OffsetSurface, HasTheDerivativesOfTheOffsetAtEveryOrder) {
  const VELMPoint3D somewhere(1, -2, 0.5);
  const struct {
    const char* name;
    VELMPoint3D center;
    double radius;
  } spheres[] = {
      {"sphere", somewhere, 4},
      {"sphere in millimetres", somewhere * 1e3, 4e3},
      {"small sphere", somewhere, 1e-2},
  };
  // Swaps u and v and runs one of them backwards. The two changes of orientation cancel, so in the
  // nested offset below it is the wrapper's reversal alone that turns the normal over.
  const Gk_BiLinMap cross({-2, 1}, {0.5, 3}, /*cross=*/true);
  const VELMPoint3D tilted[] = {(kX + kY) * std::sqrt(0.5), (kX - kY) * std::sqrt(0.5), kZ};
  for (const auto& [name, center, radius] : spheres)
    for (const bool leftHanded : {false, true})
      for (const double share : {0.3, -0.7, -1.25, -2.5, 4.0}) {
        SCOPED_TRACE(testing::Message() << name << (leftHanded ? ", left-handed" : "") << ", distance " << share);
        const Gk_BaseSurface3Handle sphere = new Gk_Ellipsoid3(center, tilted[0] * radius, tilted[1] * radius,
                                                               tilted[2] * (leftHanded ? -radius : radius));
        const double distance = share * radius;
        // The inner offset takes 0.4 of the distance. The wrapper around it reverses the normal,
        // so the outer -0.6 goes the same way as the inner one. For a radius of 4 and a share of
        // 0.3, the distance 1.2 is made of 0.48 and 0.72.
        const Gk_OffsetSurface3Handle inner = offsetOf(sphere, distance * 0.4);
        const Gk_OffsetSurface3Handle nested =
            offsetOf(Gk_Surface3::Create(inner.get(), false, cross), -distance * 0.6);
        for (const VELMPoint2D& uv : gridOver({{0.3, 5}, {-1.2, 1.4}}, /*withBorder=*/false)) {
          Gk_Flat3 ofSphere(4), single(4), twice(4);
          sphere->eval(uv, &ofSphere);
          // The sign tells whether the sphere's normal points away from its centre, which depends
          // on the handedness of its axes. With an outward normal a share of 0.3 scales the
          // derivatives by 1.3, with an inward one by 0.7, and an outward share of -1.25 gives
          // -0.25, past the centre.
          const double outward = ofSphere.normal() * (ofSphere.location() - center);
          const double scale = 1 + distance / radius * (outward > 0 ? 1 : -1);
          offsetOf(sphere, distance)->eval(uv, &single);
          nested->eval(cross.apply(uv), &twice);
          // The nested offset was evaluated at the mapped parameters, so its derivatives are with
          // respect to those. The inverse map brings them back to the sphere's own u and v, with
          // the scales undone and the two directions swapped back.
          twice.apply(cross.inverse());
          for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
              // The location does not scale about the origin as the derivatives do, so it is taken
              // from the single offset. That makes the comparison at order (0, 0) a test of the
              // nested offset only; the single one's location has its own check after the loops.
              const VELMPoint3D expected = i + j == 0 ? single.location() : ofSphere.derivative(i, j) * scale;
              ASSERT_TRUE(Near(single.derivative(i, j), expected, 1e-11 * radius)) << i << ", " << j;
              ASSERT_TRUE(Near(twice.derivative(i, j), expected, 1e-10 * radius)) << i << ", " << j;
            }
          ASSERT_TRUE(Near(single.normal(), ofSphere.normal(), 1e-12));
          ASSERT_TRUE(Near(single.location(), ofSphere.location() + ofSphere.normal() * distance, 1e-12 * radius));
        }
      }
}

// A record of any size holds the same derivatives, each that of the one of lower order by finite differences, also
// those of total order beyond the record's size, such as Suv in a record of size 2, and up to size 5 it costs no
// allocation. An offset over a host's surface that hands its evaluations on, and so cannot be told apart by its kind,
// has the same derivatives.
TEST(OffsetSurface, EveryRecordSizeGivesTheSameDerivativesWhichAreThoseOfFiniteDifferences) {
  // Records go up to size 5, but finite differences are compared only for derivatives below order
  // 4 in each direction.
  constexpr int kLargest = 5, kDifferenced = 4;
  for (const SampleSurface& sample : sampleSurfacesAndWrappers()) {
    SCOPED_TRACE(sample.name);
    const Gk_OffsetSurface3Handle offset = offsetOf(sample.surface, 0.3);
    const Gk_OffsetSurface3Handle overHidden = offsetOf(new Hidden(sample.surface), 0.3);
    const std::vector<VELMPoint2D> grid = gridOver(sample.span, /*withBorder=*/false);
    for (std::size_t g = 0; g < grid.size(); g += 4) {
      const VELMPoint2D uv = grid[g];
      const Gk_Flat3 largest = flatAt(*offset, uv, kLargest);
      ASSERT_TRUE(Near(largest.location(), offset->eval(uv), 1e-12 * (1 + largest.location().Length())));
      const auto near = [](const VELMPoint3D& actual, const VELMPoint3D& expected) {
        return Near(actual, expected, 1e-11 * (1 + expected.Length()));
      };
      for (int size = 1; size <= kLargest; ++size) {
        const Gk_Flat3 flat = flatAt(*offset, uv, size), hidden = flatAt(*overHidden, uv, size);
        // The record is made outside the counted call, so that only what the evaluation itself
        // allocates is counted.
        Gk_Flat3 again(size);
        ASSERT_EQ(allocationsOf([&] { offset->eval(uv, &again); }), 0u) << size;
        // A record of size 1 holds the location alone, with no tangents to make a normal from.
        if (size > 1) {
          ASSERT_TRUE(near(flat.normal(), largest.normal())) << size;
        }
        for (int i = 0; i < size; ++i)
          for (int j = 0; j < size; ++j) {
            ASSERT_TRUE(near(flat.derivative(i, j), largest.derivative(i, j))) << size << ": " << i << ", " << j;
            ASSERT_TRUE(near(hidden.derivative(i, j), largest.derivative(i, j))) << size << ": " << i << ", " << j;
          }
      }
      // Central differences at two steps, of which Richardson's extrapolation leaves an error of the fourth order.
      const auto slopeOf = [&](int i, int j, const VELMPoint2D& step, int size) {
        const auto difference = [&](const VELMPoint2D& h) {
          // Just one component of h is non-zero, so the sum of the two is the length of the step
          // in whichever direction is being differenced.
          return (flatAt(*offset, uv + h, size).derivative(i, j) - flatAt(*offset, uv - h, size).derivative(i, j)) /
                 (2 * (h[0] + h[1]));
        };
        // A central difference errs by about c h^2, and by c h^2 / 4 at half the step. Four times
        // the second less the first cancels that term and leaves three times the slope, hence the
        // division.
        return (difference(step / 2) * 4 - difference(step)) / 3;
      };
      for (const int d : {0, 1}) {
        VELMPoint2D step;
        step[d] = 1e-4 * sample.span.getExtents()[d];
        // The bounds shift with the direction, so that the derivative one order higher, which the
        // difference is compared with, stays below order 4 in both u and v.
        for (int i = 0; i + 1 - d < kDifferenced; ++i)
          for (int j = 0; j + d < kDifferenced; ++j) {
            const VELMPoint3D slope = slopeOf(i, j, step, kDifferenced);
            // The last term allows for rounding: the step is a fixed share of the span, so the
            // error of a difference grows with the differenced derivative divided by the span's
            // extent.
            const double scale = 1 + slope.Length() + largest.derivative(i, j).Length() / sample.span.getExtents()[d];
            ASSERT_TRUE(Near(largest.derivative(i + 1 - d, j + d), slope, 1e-6 * scale)) << i + 1 - d << ", " << j + d;
          }
      }
    }
  }
}

TEST(OffsetSurface, KeepsItsDistanceAtPolesAndOnTinyReferences) {
  const VELMBaseCurve3DHandle profile = meridian();
  const Gk_Domain poles = profile->principalRange();
  const Gk_BaseSurface3Handle spun = new Gk_SpunSurface3(profile, kOrigin, kZ, kX);
  const Gk_BaseSurface3Handle net = surfaceOf(spun->bspline({poles, kTurn}));
  // The tube's centre runs at radius 3 and the tube has radius 5, so the surface meets its axis
  // where 3 + 5 cos v = 0, at v = acos(-3/5), about 2.214. The apple spans the outer part between
  // the two crossings and the lemon the inner part.
  const double tip = std::acos(-3.0 / 5);
  const struct {
    const char* name;
    Gk_BaseSurface3Handle surface;
    Gk_Span span;
  } cases[] = {
      {"sphere", sphere(2), kGlobe},
      {"tiny sphere", sphere(1e-6), kGlobe},
      {"spun", spun, {poles, kTurn}},
      {"net", net, net->bspline(Gk_Span()).span()},
      {"cone", cone(), {{-2.5, 1}, kTurn}},
      {"apple", new Gk_Torus3(kCircle, 5, true), {kTurn, {-tip, tip}}},
      {"lemon", new Gk_Torus3(kCircle, 5, false), {kTurn, {tip, 2 * kPi - tip}}},
  };
  // The cases are bound by value because the span is changed by the map below.
  for (auto [name, surface, span] : cases) {
    const Gk_BiLinMap cross({2, 1}, {1, 0}, /*cross=*/true);
    // The map swaps u and v with positive scales, so the wrapper's normal is opposite to the inner
    // offset's although the wrapper is forward. The outer 0.25 therefore goes back towards the
    // reference, and the distance to expect is 1 - 0.25 = 0.75.
    const Gk_Surface3Handle inner = Gk_Surface3::Create(offsetOf(surface, 1).get(), true, cross);
    const Gk_OffsetSurface3 outer(inner, 0.25);
    span.apply(cross);
    for (int i = 0; i < 4; ++i) {
      // The neighbour lies a hundred-thousandth of the way to the opposite corner. At a pole the
      // tangents give no normal directly, so agreement with the neighbour shows that the one used
      // is the limit from inside the span, and not its opposite.
      const VELMPoint2D corner = span.corner(i), beside = corner + (span.corner((i + 2) % 4) - corner) * 1e-5;
      EXPECT_TRUE(Near(outer.eval(corner), outer.eval(beside), 1e-3)) << name << i;
      EXPECT_NEAR(outer.eval(corner).DistanceTo(surface->eval(cross.invert(corner))), 0.75, 1e-12) << name << i;
    }
  }
  // The centre is at height 1, so radius 2 and distance 1 put the offset's north pole at height 4.
  EXPECT_TRUE(Near(offsetOf(sphere(2), 1)->eval({1, kPi / 2}), kZ * 4, 1e-7));
}

TEST(OffsetSurface, InvertsFarFromACurvedReference) {
  const Gk_OffsetSurface3Handle offset = offsetOf(new Gk_Ellipsoid3(kOrigin, kX * 3, kY * 2.5, kZ * 2), 10);
  for (const VELMPoint2D& uv : gridOver(kGlobe, /*withBorder=*/false))
    for (const Gk_OffsetSurface3Handle& level : {offset, offsetOf(offset.get(), 20)})
      EXPECT_TRUE(LiesOn(*level.get(), level->eval(uv), 1e-8));
}

TEST(OffsetSurface, FollowsAMirrorOverAReferenceWithoutADefinition) {
  Gk_OffsetSurface3Handle offset = offsetOf(new Gk_StreoGraphicSphere(kX, 2, kZ), 1);
  // Taken before the morph, as the offset itself is changed by it. Scaling by -2 doubles lengths
  // and also mirrors, so the offset has to end up at twice the distance and still on the image of
  // the same side.
  const VELMPoint3D point = offset->eval({0.3, 0.4});
  offset->apply(VELMMorph3D(-2));
  EXPECT_TRUE(LiesOn(*offset.get(), point * -2, 1e-10));
}

TEST(OffsetSurface, CopiesShareTheReferenceAndDistancesAdd) {
  const Gk_Surface3Handle reversed = Gk_Surface3::Create(new Gk_Plane3(kOrigin, kX, kY), false, {});
  const Gk_OffsetSurface3 further(Gk_OffsetSurface3Def(reversed->getBase(), 1), 2.5);
  EXPECT_EQ(further.ReferenceSurface(), reversed);
  const Gk_BaseSurface3Handle copy = further.Copy();
  reversed.get()->apply(VELMMorph3D(kX));
  // The x of 1 shows that the copy follows a move made to the reference after copying. The z is 1
  // + 2.5 along the reversed normal of the plane, which points down.
  EXPECT_TRUE(Near(copy->eval({0, 0}), VELMPoint3D(1, 0, -3.5)));
}

TEST(OffsetSurface, ItsBoxHoldsItOrFails) {
  VELMBox3D box;
  for (const SampleSurface& sample : sampleSurfacesAndWrappers()) {
    const Gk_OffsetSurface3Handle offset = offsetOf(sample.surface, -4);
    ASSERT_EQ(offset->GetBoundingBox(sample.span, box), VELMResult::Ok) << sample.name;
    for (const VELMPoint2D& uv : gridOver(sample.span, /*withBorder=*/true))
      for (int c = 0; c < 3; ++c)
        ASSERT_TRUE(Gk_Domain(box.low()[c], box.high()[c]).isContained(offset->eval(uv)[c])) << sample.name;
  }
  EXPECT_EQ(offsetOf(sphere(1), 1)->GetBoundingBox({}, box), VELMResult::Failure);
  // The box still held the bounds of the last sample before the failed call, so finding it empty
  // shows that a failure clears it.
  EXPECT_TRUE(box.isEmpty());
  EXPECT_EQ(offsetOf(new VELMConstRadiusRBBlend, 1)->GetBoundingBox(kSquare, box), VELMResult::Failure);
}

TEST(OffsetSurface, OnlyItsDefinitionDumps) {
  const Gk_OffsetSurface3Handle offset = offsetOf(cone(), 1.5);
  EXPECT_EQ(textOf([&](auto& out) { offset->dump(out); }), "");
  // The qualified name calls the definition's dump instead of the surface's own, which writes
  // nothing.
  EXPECT_EQ(textOf([&](auto& out) { offset->Gk_OffsetSurface3Def::dump(out); }),
            "Offset Surface\n  Base Surface: \n  Offset Distance: 1.5\n");
}

TEST(OffsetSurface, WithoutAReferenceReportsAndGoesOn) {
  // With no reference to ask, each query has to come back with a neutral answer: the origin, a net
  // without poles, a failed box or a null snapper. An offset built on top of the bare one must
  // behave the same way.
  Gk_OffsetSurface3 bare;
  EXPECT_TRUE(Reports("gk_offsetsurface", [&] {
    VELMBox3D box;
    bare.apply(VELMMorph3D(-2));
    EXPECT_TRUE(Near(bare.eval(bare.invert(kX)), kOrigin));
    EXPECT_TRUE(Near(offsetOf(bare.clone(), 1)->eval({0, 0}), kOrigin));
    EXPECT_EQ(bare.bspline(kSquare).uSize(), 0);
    EXPECT_EQ(bare.GetBoundingBox(kSquare, box), VELMResult::Failure);
    EXPECT_EQ(bare.getSnapper(), nullptr);
  }));
}

TEST(OffsetFlattening, AnAnalyticReferenceGivesItsOwnKindWithTheOffsetsPoints) {
  const struct {
    const char* name;
    Gk_BaseSurface3Handle surface;
    Gk_Span span;
  } cases[] = {
      {"plane", new Gk_Plane3(kZ, kX * 2, kX + kY), kSquare},
      {"sphere", sphere(2), kGlobe},
      {"left-handed sphere", sphere(-2), kGlobe},
      {"sphere beyond its pole", sphere(2), {kTurn, {2, 4}}},
      {"cylinder", new Gk_Cone3(kCircle, 1, 0, 1, true), kSquare},
      {"cone", cone(), {{-2, 3}, kTurn}},
      {"cone with a negative scale", cone(-2), kSquare},
      {"cone beyond its apex", cone(), {{-9, -3}, kTurn}},
      {"torus", new Gk_Torus3(kCircle, 1, false), {kTurn, kTurn}},
      {"torus with a negative radius", new Gk_Torus3(kCircle, -1, false), {kTurn, kTurn}},
      {"apple", new Gk_Torus3(kCircle, 5, true), {kTurn, {-2, 2}}},
      {"lemon", new Gk_Torus3(kCircle, 5, false), {kTurn, {2.5, 3.8}}},
  };
  // The identity, a map that runs v backwards, and one that swaps u and v. The last two turn the
  // orientation over, and with the forward flag this puts the offset on either side of each
  // reference.
  const Gk_BiLinMap maps[] = {{}, {{2, 1}, {-1, 0}, false}, {{0.5, 0}, {3, -1}, true}};
  for (const auto& [name, surface, span] : cases)
    for (const Gk_BiLinMap& map : maps)
      for (const bool forward : {true, false})
        for (const double distance : {0.5, 3.75, 7.0}) {  // the second takes the cone's base to its apex
          // The cone's normal has a radial part of 0.8, so the distance 3.75 changes the base
          // radius by 3, which is the whole of it when the offset goes inwards.
          SCOPED_TRACE(testing::Message() << name << ", map " << &map - maps << ", " << forward << ", " << distance);
          Gk_OffsetSurface3Handle offset = offsetOf(Gk_Surface3::Create(surface->clone(), forward, map), distance);
          Gk_Span asked = span;
          asked.apply(map);
          // The second level wraps the offset in the same map and orientation again and offsets
          // that by 0.3, so flattening has to work through a chain of offsets and wrappers. The
          // span is mapped once more to match.
          for (int level = 0; level < 2; ++level) {
            const Gk_BaseSurface3Handle flat = flattened(offset, asked);
            ASSERT_EQ(flat->GetGkSurfaceType3(), surface->GetGkSurfaceType3());
            // The flattened surface has to be registered under its own identifier, so that a
            // lookup gives back the same object.
            EXPECT_EQ(Gk_Surface3::Get(flat->GetPersistentIdentifier()), flat.get());
            for (const VELMPoint2D& uv : gridOver(asked, /*withBorder=*/false)) {
              Gk_Flat3 actual(2), expected(2);
              ASSERT_TRUE(Near(flat->eval(uv, &actual), offset->eval(uv, &expected), 1e-11)) << "level " << level;
              if (distance > 1) continue;  // beyond a centre of curvature, the surface turns inside out
              ASSERT_TRUE(Near(actual.normal(), expected.normal(), 1e-11)) << "level " << level;
            }
            offset = offsetOf(Gk_Surface3::Create(offset.get(), forward, map), 0.3);
            asked.apply(map);
          }
        }
}

TEST(OffsetFlattening, AnyOtherReferenceGivesANetWithinTheToleranceOfTheOffset) {
  const VELMBaseCurve3DHandle arc = new VELMEllipse3D(kX * 5, kX * 2, kZ);
  const Gk_LinMap backwards(-2, 1);
  const VELMCurve3DHandle profile = VELMCurve3D::Create(meridian(), &backwards);
  // Found by name in the samples: if that name changes there, this handle stays null and the two
  // swept cases get no profile.
  VELMBaseCurve3DHandle rationalCubic;
  for (const auto& [name, def] : sampleCurves())
    if (name == "rational clamped cubic") rationalCubic = new VELMBSCurve3D(def);
  const Gk_BaseSurface3Handle net = surfaceOf(sampleNet("rational clamped"));
  const struct {
    const char* name;
    Gk_BaseSurface3Handle surface;
    Gk_Span span;
    double distance;
    bool uClosed, vClosed;
  } cases[] = {
      {"net", net, {}, 0.1, false, false},
      {"net, far off", net, {}, -0.9, false, false},
      {"offset of a net", offsetOf(net, 0.3).get(), {}, -0.2, false, false},
      {"unclamped periodic net", surfaceOf(sampleNet("periodic unclamped in v")), {}, 0.1, false, true},
      {"spun B-spline",
       new Gk_SpunSurface3(profile, kOrigin, kZ, kX, {}),
       {profile->principalRange(), kTurn},
       0.1,
       false,
       true},
      {"spun line", new Gk_SpunSurface3(slantedLine(), kOrigin, kZ, kX), {{1, 3}, kTurn}, 0.1, false, true},
      {"swept B-spline", new Gk_SweptSurface3(profile, kY), {}, 0.1, false, false},
      {"swept rational cubic, not moved", new Gk_SweptSurface3(rationalCubic, kY * 5), {}, 0, false, false},
      {"swept rational cubic, round its corner", new Gk_SweptSurface3(rationalCubic, kY * 5), {}, -0.3, false, false},
      {"swept ellipse", new Gk_SweptSurface3(arc, kY), {kTurn, {-3, 5}}, 0.1, true, false},
      {"a host's kind", new Saddle, {{-1, 2}, {0, 1}}, 0.1, false, false},
  };
  // Swaps u and v, which is why the checks below compare the net's period in v with the case's
  // uClosed, and its period in u with vClosed.
  const Gk_BiLinMap cross({-2, 1}, {0.5, 0}, /*cross=*/true);
  for (auto [name, surface, span, distance, uClosed, vClosed] : cases)
    for (const double scale : {1.0, 1e3})
      for (const double share : {1e-3, 1e-6}) {
        SCOPED_TRACE(testing::Message() << name << ", scale " << scale << ", tolerance " << share << " of the size");
        const Gk_BaseSurface3Handle copy = surface->clone();
        copy.get()->apply(VELMMorph3D(scale));
        const Gk_OffsetSurface3Handle offset = offsetOf(Gk_Surface3::Create(copy, false, cross), distance * scale);
        Gk_Span asked = span;
        asked.apply(cross);
        // The samples are taken to be about 10 in size, so a share of 1e-6 at scale 1e3 allows an
        // error of 0.01.
        const double tol = share * 10 * scale;
        const Gk_ApproxInfo request(tol, Gk_ApproxInfo::DefaultForm);
        const VELMBSplineNetDef3D form = offset->bspline(asked, &request, nullptr);
        ASSERT_TRUE(form.isWellFormed());
        EXPECT_EQ(form.isVPeriodic(), uClosed);
        EXPECT_EQ(form.isUPeriodic(), vClosed);
        // Cases with a default span ask for the whole surface and name no finite range to compare
        // the net's with.
        if (asked.isFinite()) {
          EXPECT_TRUE(form.span().IsSameAs(asked, 1e-12));
        }
        const Gk_BSSurface3 net{Gk_BSSurface3Def(form)};
        // Between the samples, against the offset itself; at the samples, with the offset's own tangents.
        for (int i = 0; i <= 47; ++i)
          for (int j = 0; j <= 43; ++j) {
            // Steps of 1/47 and 1/43 of the span rarely fall on breaks made by halving it, so most
            // of these points test the net away from where it was fitted.
            const VELMPoint2D uv(form.span().uDomain().locate(i / 47.0), form.span().vDomain().locate(j / 43.0));
            ASSERT_LE(net.eval(uv).DistanceTo(offset->eval(uv)), tol) << uv[0] << ", " << uv[1];
          }
        // A net's tangent is a difference of its control points, so rounding spoils it beside a short step: where
        // the offset has a corner, the samples crowd around it.
        const auto clearBreaks = [](const Gk_Partition& knots) {
          // Keeps a break only if the steps on both sides of it are longer than a thousandth of
          // the range; the ends have one side to satisfy. Of the breaks 0, 0.5, 0.5005 and 1, the
          // middle two are dropped, being 0.0005 apart, and 0 and 1 remain.
          const std::vector<double> all = breakValues(knots);
          std::vector<double> clear;
          const double shortStep = 1e-3 * (all.back() - all.front());
          for (std::size_t i = 0; i < all.size(); ++i)
            if ((i == 0 || all[i] - all[i - 1] > shortStep) && (i + 1 == all.size() || all[i + 1] - all[i] > shortStep))
              clear.push_back(all[i]);
          return clear;
        };
        for (const double u : clearBreaks(form.uKnots()))
          for (const double v : clearBreaks(form.vKnots())) {
            Gk_Flat3 actual(2), expected(2);
            // These bounds do not depend on the requested tolerance: at its breaks the net has to
            // agree with the offset in point and tangents almost to rounding, even when the fit
            // between them is coarse.
            ASSERT_TRUE(Near(net.eval({u, v}, &actual), offset->eval({u, v}, &expected), 1e-10 * scale));
            ASSERT_TRUE(Near(actual.uDeriv(), expected.uDeriv(), 1e-9 * scale));
            ASSERT_TRUE(Near(actual.vDeriv(), expected.vDeriv(), 1e-9 * scale));
          }
      }
}

TEST(OffsetFlattening, ANetThatWouldBeTooLargeIsReportedAndEmpty) {
  const Gk_OffsetSurface3Handle offset = offsetOf(surfaceOf(sampleNet("rational clamped")), 0.5);
  // Far finer than the other requests for nets here, so refining towards it outgrows the permitted
  // size. The same report, 390, marks the refused nets of the next test.
  const Gk_ApproxInfo request(1e-14, Gk_ApproxInfo::DefaultForm);
  EXPECT_TRUE(Reports(
      "gk_offsetsurface", [&] { EXPECT_EQ(offset->bspline({}, &request, nullptr).uSize(), 0); }, 390));
}

// The work of a flattening is bounded, whatever the tolerance: here, where it starts from 21 by 21 samples, at most
// 3 * 2^16 evaluations of the offset's point and 2048 more for each of those samples. Down
// to 1e-6 of the size the net is within the tolerance; finer tolerances may take more work than that, and are reported.
TEST(OffsetFlattening, TakesBoundedWorkAndMeetsTheToleranceOrReports) {
  // In numbers, 196608 + 2048 * 441 = 1099776.
  constexpr std::size_t kMostWork = (std::size_t{3} << 16) + 2048 * 21 * 21;
  const Gk_Span square({0, 1}, {0, 1});
  bool refused = false;
  for (const double waves : {1.0, 2.0, 3.0})
    for (const double share : {1e-3, 1e-6, 1e-9, 1e-12}) {
      SCOPED_TRACE(testing::Message() << waves << " waves, tolerance " << share << " of the size");
      // A plain pointer is kept to read the count afterwards. The offset's handle owns the
      // surface, so the pointer is good only while the offset lives.
      auto* const counted = new Ripples(0.02, waves);
      const Gk_OffsetSurface3Handle offset = offsetOf(counted, 0.01);
      // The size here is the diagonal of the unit square.
      const double tol = share * std::sqrt(2.0);
      const Gk_ApproxInfo request(tol, Gk_ApproxInfo::DefaultForm);
      VELMBSplineNetDef3D form;
      const std::vector<Report> reports = reportsOf([&] { form = offset->bspline(square, &request, nullptr); });
      // Checked before the comparisons below, since their evaluations of the offset reach the same
      // counter.
      EXPECT_LE(counted->work(), kMostWork);
      if (!form.isWellFormed()) {
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].line, 390);
        // Strict, so a refusal at 1e-6 itself fails the test; only the two finer tolerances may be
        // refused.
        EXPECT_LT(share, 1e-6);
        refused = true;
        continue;
      }
      EXPECT_TRUE(reports.empty());
      const Gk_BSSurface3 net{Gk_BSSurface3Def(form)};
      for (int i = 0; i <= 97; ++i)
        for (int j = 0; j <= 89; ++j) {
          const VELMPoint2D uv(i / 97.0, j / 89.0);
          ASSERT_LE(net.eval(uv).DistanceTo(offset->eval(uv)), tol) << uv[0] << ", " << uv[1];
        }
    }
  // At least one request has to be refused, or the branch above would have gone untested.
  EXPECT_TRUE(refused);
}

TEST(OffsetFlattening, WhereTheNormalTurnsOverInsideTheSpanReportsAndGivesNothing) {
  // Each span holds a place where the normal flips: the poles at pi / 2, -pi / 2 and 3 pi / 2,
  // about 4.712; the cone's apex at -2.5, or at 2.5 with the negative scale; and the torus's
  // crossings of its axis, about 2.214 and 4.069.
  const struct {
    const char* name;
    Gk_BaseSurface3Handle surface;
    Gk_Span span;
  } cases[] = {
      {"sphere across its north pole", sphere(4), {kTurn, {1, 2.5}}},
      {"sphere across its south pole", sphere(4), {kTurn, {-2, -1}}},
      {"sphere across a pole a turn on", sphere(4), {kTurn, {4, 5}}},
      {"left-handed sphere across a pole", sphere(-4), {kTurn, {1, 2.5}}},
      {"cone across its apex", cone(), {{-4, 1}, kTurn}},
      {"cone with a negative scale across its apex", cone(-2), {{2, 3}, kTurn}},
      {"apple across its axis", new Gk_Torus3(kCircle, 5, true), {kTurn, {1.5, 2.5}}},
      {"lemon across its axis", new Gk_Torus3(kCircle, 5, false), {kTurn, {4, 4.2}}},
  };
  const Gk_BiLinMap maps[] = {{}, {{0.5, 0}, {3, -1}, true}};
  for (const auto& [name, surface, span] : cases)
    for (const Gk_BiLinMap& map : maps)
      for (const bool forward : {true, false}) {
        SCOPED_TRACE(testing::Message() << name << ", map " << &map - maps << ", " << forward);
        Gk_Span asked = span;
        asked.apply(map);
        const Gk_Surface3Handle reference = Gk_Surface3::Create(surface->clone(), forward, map);
        for (const double distance : {0.5, -1.5})
          EXPECT_TRUE(Reports(
              "gk_offsetsurface",
              [&] {
                const Gk_OffsetSurface3Handle offset = offsetOf(reference.get(), distance);
                EXPECT_FALSE(flattened(offset, asked).IsValid());
                EXPECT_EQ(offset->bspline(asked).uSize(), 0);
              },
              395));
        // At distance 0 the direction of the normal does not matter, so the same span that is
        // refused above must flatten to the reference itself, poles and border included.
        const Gk_BaseSurface3Handle itself = flattened(offsetOf(reference.get(), 0), asked);
        ASSERT_TRUE(itself.IsValid());
        for (const VELMPoint2D& uv : gridOver(asked, /*withBorder=*/true))
          ASSERT_TRUE(Near(itself->eval(uv), reference->eval(uv), 1e-12));
      }
}

TEST(OffsetFlattening, ReportsReferencesWhoseOffsetIsNotOfTheirKind) {
  const auto flattening = [](const Gk_BaseSurface3Handle& surface) {
    // Captures by value, so the returned function holds its own handle to the surface. The report
    // does not mean that nothing comes back: a valid surface is still expected.
    return [=] { EXPECT_TRUE(flattened(offsetOf(surface, 1), kSquare).IsValid()); };
  };
  EXPECT_TRUE(Reports("gk_offsetsurface", flattening(new Gk_Ellipsoid3(kOrigin, kX, kY, kZ * 2)), 286));
  EXPECT_TRUE(Reports("gk_offsetsurface", flattening(new Gk_Cone3(kEllipse, 1, 0, 1, true)), 301));
  EXPECT_TRUE(Reports("gk_offsetsurface", flattening(new Gk_Torus3(kEllipse, 1, false)), 316));
}

TEST(OffsetFlattening, GivesNothingWithoutSamplesOrARadius) {
  const Gk_BaseSurface3Handle references[] = {new VELMConstRadiusRBBlend, new Gk_BSSurface3,
                                              new Gk_SweptSurface3(slantedLine(), kY), sphere(0), new Gk_Cone3};
  // A default range, one of zero length and one with an end that is not a number: none of them can
  // be sampled.
  for (const Gk_BaseSurface3Handle& reference : references)
    for (const Gk_Domain& u : {Gk_Domain(), Gk_Domain(1, 1), Gk_Domain(0, NAN)}) {
      // Set to a valid object beforehand, so that finding it invalid afterwards shows that the
      // call cleared it.
      Gk_SurfApproxInfoHandle info = new Gk_SurfApproxInfo;
      EXPECT_EQ(offsetOf(reference, 1)->bspline({u, {0, 1}}, nullptr, &info).uSize(), 0);
      EXPECT_FALSE(info.IsValid());
    }
  const Gk_OffsetSurface3Handle twice = offsetOf(offsetOf(references[0], 1).get(), 1);
  EXPECT_TRUE(Reports(
      "gk_offsetsurface", [&] { EXPECT_FALSE(flattened(twice, kSquare).IsValid()); }, 375));
}

// Past a centre of curvature, and where another part of the reference is nearer than the distance, the reference's
// nearest foot of a point is not the offset's.
TEST(OffsetSurface, EveryPointInvertsToItselfAndAPointOffItToTheNearestFoot) {
  // With half axes 3 and 0.5, the distances of -0.7 and -0.8 below carry the flat sides past the
  // middle, where the opposite side of the reference is nearer than the one a point came from.
  const VELMBaseCurve3DHandle thinEllipse = new VELMEllipse3D(kOrigin, kX * 3, kY * 0.5);
  const Gk_BaseSurface3Handle thinSweep = new Gk_SweptSurface3(thinEllipse, kZ * 2);
  const Gk_Span aroundSweep(kTurn, {-1, 1});
  const VELMBSplineNetDef3D sweptNet = thinSweep->bspline(aroundSweep);
  const struct {
    const char* name;
    Gk_BaseSurface3Handle surface;
    Gk_Span span;
    double distance;
  } cases[] = {
      {"sphere, past its centre", sphere(4), kGlobe, -5},
      {"sphere, inside", sphere(4), kGlobe, -3},
      {"tube, past its spine", new Gk_Torus3(kCircle, 1, false), {kTurn, kTurn}, -1.5},
      {"cylinder, past its axis", new Gk_Cone3(kCircle, 1, 0, 1, true), {{-1, 3}, kTurn}, -4},
      {"thin sweep, past its middle", thinSweep, aroundSweep, -0.7},
      {"thin sweep, outwards", thinSweep, aroundSweep, 0.7},
      {"net of a thin sweep, past its middle", surfaceOf(sweptNet), sweptNet.span(), -0.8},
  };
  for (const auto& [name, surface, span, distance] : cases)
    for (const double scale : {1.0, 1e3}) {
      SCOPED_TRACE(testing::Message() << name << ", scale " << scale);
      const Gk_BaseSurface3Handle copy = surface->clone();
      copy.get()->apply(VELMMorph3D(scale));
      const Gk_OffsetSurface3Handle offset = offsetOf(copy, distance * scale);
      // A plain copy for the lambda to capture, as a structured binding cannot be captured before
      // C++20.
      const Gk_Span area = span;
      // The least distance over 41 by 41 places can only overestimate the true one, so the test
      // below is one-sided: it catches a foot that is too far, and a foot nearer than the grid's
      // passes.
      const auto nearestOnGrid = [&](const VELMPoint3D& point) {
        double nearest = std::numeric_limits<double>::infinity();
        for (int i = 0; i <= 40; ++i)
          for (int j = 0; j <= 40; ++j)
            nearest = std::min(
                nearest,
                offset->eval({area.uDomain().locate(i / 40.0), area.vDomain().locate(j / 40.0)}).DistanceTo(point));
        return nearest;
      };
      const std::vector<VELMPoint2D> grid = gridOver(span, /*withBorder=*/false);
      for (std::size_t k = 0; k < grid.size(); ++k) {
        Gk_Flat3 flat(2);
        const VELMPoint3D point = offset->eval(grid[k], &flat);
        ASSERT_TRUE(LiesOn(*offset.get(), point, 1e-9 * scale));
        if (k % 3 != 0) continue;  // the brute search is slow
        for (const double lift : {-0.2, 0.2}) {
          const VELMPoint3D off = point + flat.normal() * (lift * scale);
          ASSERT_LE(offset->eval(offset->invert(off)).DistanceTo(off), nearestOnGrid(off) + 1e-9 * scale) << lift;
        }
      }
    }
}

TEST(OffsetSurface, APointBeyondTheEdgeOfANetFindsItsFootWithinTheKnots) {
  const Gk_BaseSurface3Handle net = surfaceOf(sampleNet("rational clamped"));
  const Gk_Span span = net->bspline(Gk_Span()).span();
  for (const double distance : {0.3, -0.2})
    for (const Gk_BiLinMap& map : {Gk_BiLinMap(), Gk_BiLinMap({-2, 1}, {0.5, 0}, /*cross=*/true)}) {
      const Gk_OffsetSurface3Handle offset = offsetOf(Gk_Surface3::Create(net->clone(), true, map), distance);
      Gk_Span mapped = span;
      mapped.apply(map);
      const VELMPoint2D middle = (mapped.low() + mapped.high()) / 2;
      std::vector<VELMPoint2D> border;
      // Eight places: the four corners, and one 37 percent of the way along each edge. This relies
      // on the corners being numbered around the span, so that consecutive ones share an edge.
      for (int i = 0; i < 4; ++i)
        for (const double share : {0.0, 0.37})
          border.push_back(mapped.corner(i) * (1 - share) + mapped.corner((i + 1) % 4) * share);
      for (const VELMPoint2D& uv : border) {
        Gk_Flat3 flat(2);
        const VELMPoint3D onEdge = offset->eval(uv, &flat);
        // The direction from the middle of the offset to the place on its edge. Half a unit along
        // it leads out past the edge, and the small share of the normal lifts the point off the
        // surface as well.
        const VELMPoint3D outward = (offset->eval(uv) - offset->eval(middle)).Normalize();
        const VELMPoint3D point = onEdge + outward * 0.5 + flat.normal() * 0.1;
        const VELMPoint2D foot = offset->invert(point);
        // Sticking a place to the span leaves it unchanged only if it is already inside, so this
        // holds the foot within the knots to 1e-12.
        ASSERT_TRUE(Near(mapped.stick(foot), foot, 1e-12)) << foot[0] << ", " << foot[1];
        // The grid includes the border, where the foot of such a point is likely to lie.
        double nearest = std::numeric_limits<double>::infinity();
        for (int i = 0; i <= 80; ++i)
          for (int j = 0; j <= 80; ++j)
            nearest = std::min(
                nearest,
                offset->eval({mapped.uDomain().locate(i / 80.0), mapped.vDomain().locate(j / 80.0)}).DistanceTo(point));
        ASSERT_LE(offset->eval(foot).DistanceTo(point), nearest + 1e-9);
      }
    }
}
