/*
 * Checks the derivative record that surface evaluation fills, a square table whose entry (i, j) is
 * taken i times along u and j times along v, with a normal stored beside it. The tests fill
 * records directly or from homogeneous derivatives, move them by parameter maps or motions in
 * space, and read both parts back. The last test covers poles, which pair a point with a segment
 * in parameter space.
 */
#include "support/surface_laws.h"

namespace {

// Entry (i, j) is (1, i, j).
Gk_Flat3 numberedFlat(int size) {
  Gk_Flat3 flat(size);
  for (int i = 0; i < size; ++i)
    for (int j = 0; j < size; ++j) flat.setDerivative(i, j, VELMPoint3D(1, i, j));
  return flat;
}

}  // namespace

TEST(Flat, HasAUnitNormalUnlessItIsDegenerate) {
  Gk_Flat3 flat({}, {1, 0, 0}, {0, 2, 0});
  EXPECT_TRUE(Near(flat.normal(), VELMPoint3D(0, 0, 1)));
  flat.flipNormal();
  EXPECT_TRUE(Near(Gk_Flat3(flat).normal(), VELMPoint3D(0, 0, -1)));
  // The cross product keeps its raw length of 1e-12 here instead of being scaled to 1. A tolerance
  // much coarser than 1e-20 would also accept a zero vector.
  EXPECT_TRUE(Near(Gk_Flat3({}, {1e-6, 0, 0}, {0, 1e-6, 0}).normal(), VELMPoint3D(0, 0, 1e-12), 1e-20));
  for (const int size : {-1, 0, 1, 3}) EXPECT_EQ(Gk_Flat3(size).normal().Length(), 0);
}

// Only the common record of size 2 takes the four entries, each in its own place, and its normal then follows them.
TEST(Flat, TakesAPointAndTangentsOnlyAtSizeTwo) {
  for (const int size : {1, 2, 3, 5}) {
    SCOPED_TRACE(size);
    Gk_Flat3 flat = numberedFlat(size), flipped = numberedFlat(size);
    flipped.flipNormal();
    flat.flipNormal();
    const bool taken = flat.setFirstOrder({5, 6, 7}, {2, 0, 0}, {0, 3, 0}, {1, 1, 1});
    EXPECT_EQ(taken, size == 2);
    if (!taken) {
      EXPECT_TRUE(SameFlat(flat, flipped, 0)) << "a record of another size is left alone";
      continue;
    }
    EXPECT_TRUE(Near(flat.derivative(0, 0), VELMPoint3D(5, 6, 7)));
    EXPECT_TRUE(Near(flat.derivative(1, 0), VELMPoint3D(2, 0, 0)));
    EXPECT_TRUE(Near(flat.derivative(0, 1), VELMPoint3D(0, 3, 0)));
    EXPECT_TRUE(Near(flat.derivative(1, 1), VELMPoint3D(1, 1, 1)));
    EXPECT_TRUE(Near(flat.normal(), VELMPoint3D(0, 0, 1)));
  }
}

TEST(Flat, TakesEachSlopeOfACrossedMapForItsOwnParameter) {
  Gk_Flat3 flat = numberedFlat(4);
  const VELMPoint3D normal = std::as_const(flat).normal();
  flat.apply(Gk_BiLinMap({2, 7}, {4, 9}, /*cross=*/true));
  // Entry (i, j) comes from the old (j, i), and the offsets 7 and 9 play no part. Old (2, 1) held
  // (1, 2, 1), so entry (1, 2) is (1, 2, 1) / (2 * 16).
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_TRUE(Near(flat.derivative(i, j), VELMPoint3D(1, j, i) / (std::pow(2, i) * std::pow(4, j))));
  EXPECT_TRUE(Near(flat.normal(), -normal));
}

TEST(Flat, MovesItsPointTurnsItsDerivativesAndKeepsAUnitNormal) {
  Gk_Flat3 flat({1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  flat.apply(VELMMorph3D({1, 0, 0}, Gk_Def::VELMPI / 2).multiply({{}, {10, 0, 0}, 3}));
  // The point is turned, scaled by 3 and shifted by 10, the tangents are turned and scaled, and
  // the normal is only turned, from z to -y.
  EXPECT_TRUE(SameFlat(flat, {{13, 0, 0}, {3, 0, 0}, {0, 0, 3}, {0, -1, 0}}, 1e-12));
}

TEST(Flat, DividesOutTheWeightWithinItsOwnSize) {
  // (u, v, 1) / (1 + u + 2v) at the origin.
  VELMMatrixOfVELMWeightPoint3D homogeneous(3, 3);
  homogeneous.elem(0, 0) = {{0, 0, 1}, 1, false};
  homogeneous.elem(1, 0) = {{1, 0, 0}, 1, false};
  homogeneous.elem(0, 1) = {{0, 1, 0}, 2, false};
  Gk_Flat3 flat = numberedFlat(3), small(2);
  flat.flipNormal();
  flat.extractDeriv(homogeneous);
  EXPECT_TRUE(Near(flat.normal(), VELMPoint3D(1, 2, 1).Normalize()));
  // With first derivatives (1, 0, -1) and (0, 1, -2) and weight slopes 1 and 2, this is -1 * (0,
  // 1, -2) - 2 * (1, 0, -1).
  EXPECT_TRUE(Near(flat.derivative(1, 1), VELMPoint3D(-2, -1, 4)));
  EXPECT_TRUE(Near(flat.derivative(0, 2), VELMPoint3D(0, -4, 8)));
  // Its total order, 3, is past what a record of size 3 receives, so the numbered value stays.
  EXPECT_TRUE(Near(flat.derivative(2, 1), VELMPoint3D(1, 2, 1)));

  // The 3 by 3 input does not match a record of size 2: that is reported, yet the first
  // derivatives are still written.
  EXPECT_TRUE(Reports(
      "gk_surfdir", [&] { small.extractDeriv(homogeneous); }, 146));
  EXPECT_TRUE(Near(small.uDeriv(), VELMPoint3D(1, 0, -1)));
}

TEST(Flat, ReportsAPointOfWeightZeroAndKeepsWhatItHeld) {
  for (const int size : {1, 2, 3, 5}) {
    VELMMatrixOfVELMWeightPoint3D homogeneous(size, size);
    for (int i = 0; i < size; ++i)
      for (int j = 0; j < size; ++j) homogeneous.elem(i, j) = {{1.0 + i, 2.0 - j, 3}, i + j == 0 ? 0.0 : 0.5, false};
    Gk_Flat3 flat = numberedFlat(size);
    const Gk_Flat3 before = flat;
    EXPECT_TRUE(Reports(
        "gk_surfdir", [&] { flat.extractDeriv(homogeneous); }, 150));
    for (int i = 0; i < size; ++i)
      for (int j = 0; j < size; ++j) EXPECT_TRUE(Near(flat.derivative(i, j), before.derivative(i, j)));
  }
}

TEST(Flat, Dump) {
  // Setting entries does not touch the stored normal, so it prints as zero although the two
  // tangents span a plane.
  EXPECT_EQ(textOf([](VELMStreamFormatter& out) { out << numberedFlat(2); }),
            "Gk_Flat3 : 2\n(1, 0, 0) (1, 0, 1) \n(1, 1, 0) (1, 1, 1) \nNormal: (0, 0, 0)\n");
}

TEST(SurfacePole, HoldsItsSegmentAndNothingElseUnderAnyMap) {
  const VELMPoint2D tol(1e-6, 1e-6);
  for (const Gk_BiLinMap& map :
       {Gk_BiLinMap(), Gk_BiLinMap({}, {}, true), Gk_BiLinMap({-2, 1}, {3, 0}, false), {{3, 0}, {-2, 1}, true}}) {
    Gk_SurfacePole pole({1, 2, 3}, {0, 2}, {1, 2});
    // A negative slope swaps the segment's ends: under -2u + 1, u from 0 to 1 becomes 1 down to
    // -1, and the points between must still be found.
    pole.apply(map);
    EXPECT_EQ(pole.uOrVFlag(), !map.isCross());
    EXPECT_TRUE(pole.isElement(map.apply({0.5, 2}), tol));
    EXPECT_FALSE(pole.isElement(map.apply({0.5, 2.1}), tol));
    EXPECT_FALSE(pole.isElement(map.apply({1.5, 2}), tol));
  }
  Gk_SurfacePole speck({}, {0, 0}, {1e-7, 0});
  speck.apply({});
  EXPECT_FALSE(speck.uOrVFlag());
  // A diagonal segment follows neither parameter; it is reported and the flag reads true.
  EXPECT_TRUE(Reports(
      "gk_surfpole",
      [] {
        EXPECT_TRUE(Gk_SurfacePole({}, {0, 0}, {1, 1}).uOrVFlag());
      },
      36));
}
