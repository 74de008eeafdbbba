/*
 * Tables of points and vectors are run through the snappers, each case saying whether a snap
 * should happen and what must stand in the argument afterwards. Most snappers are first asked
 * without a controller and must refuse, then get one through setCntl and are asked again. setCntl
 * takes an address, so the controller is declared ahead of the snapper and outlives it. Stacks are
 * watched through a log that their members write when asked and when destroyed.
 */
#include <velm/curve/VELMEllipse.h>

#include <memory>

#include "support/support.h"

namespace {

struct Snap {
  const char* name;
  VELMPoint3D given;
  bool snaps;
  // A case that names no result takes the given point here, so a refused snap must also leave its
  // argument untouched.
  VELMPoint3D result = given;
};

void expectSnaps(const std::function<bool(VELMPoint3D*)>& snap, const std::vector<Snap>& cases, double tol = 0) {
  for (auto [name, value, snaps, result] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(snap(&value), snaps);
    EXPECT_TRUE(Near(value, result, tol));
  }
}

/// Writes its name whenever it is asked to snap, and a dash with it when it dies.
template <class Snapper, class Point>
struct Witness : Snapper {
  Witness(char name, std::string& log) : m_name(name), m_log(log) {}
  ~Witness() override { (m_log += '-') += m_name; }
  bool snapPoint(Point*) const override {
    m_log += m_name;
    // Only b claims a hit, so a log that goes on to the member after b shows that a hit does not
    // end the round.
    return m_name == 'b';
  }

  char m_name;
  std::string& m_log;
};

template <class Stack, class Snapper, class Point>
std::string lifeOfAStack() {
  std::string log;
  Witness<Snapper, Point> popped('x', log);
  {
    Stack stack;
    stack.pop();
    for (const char name : {'a', 'b', 'c'}) stack.push(new Witness<Snapper, Point>(name, log));
    // The null and the popped member must leave no trace in the log. The stack must not delete
    // popped either, which is an automatic object.
    stack.push(nullptr);
    stack.push(&popped);
    stack.pop();
    Point point;
    EXPECT_TRUE(stack.snapPoint(&point));
  }
  // The copy is made before the locals die. Returning log itself could let popped, destroyed
  // later, write its "-x" into the returned string.
  return std::string(log);
}

TEST(Snapping, PositionsAgreeInEachCoordinate) {
  VELMSnapController3D controller;
  VELMPointSnapper3D snapper({1, 2, 3});
  const auto snap = [&](VELMPoint3D* p) { return snapper.snapPoint(p); };
  expectSnaps(snap, {{"without a controller", {1, 2, 3}, false}});
  snapper.setCntl(&controller);
  // Offsets of 9e-7 pass in each coordinate, though the points lie about 1.56e-6 apart. A single
  // offset of 2e-6 is enough to refuse the whole point.
  expectSnaps(snap, {{"near in each", {1 + 9e-7, 2 - 9e-7, 3 + 9e-7}, true, {1, 2, 3}},
                     {"far in the last", {1 + 9e-7, 2, 3 + 2e-6}, false}});
}

TEST(Snapping, VectorsBecomeParallelOrOrthogonal) {
  VELMSnapController3D controller;
  VELMUnitVectorSnapper3D snapper({0.6, 0.8, 0});
  const auto snap = [&](VELMPoint3D* v) { return snapper.snapUnitVector(v); };
  expectSnaps(snap, {{"without a controller", {0.6, 0.8, 0}, false}});
  snapper.setCntl(&controller);
  // The orthogonal case has the dot product 0.6 * 6e-12 + 0.8 * 8e-12 = 1e-11 with the direction.
  // Taking that part out leaves (0, 0, 1) but for rounding.
  expectSnaps(snap,
              {{"opposite", {-0.6, -0.8, 1e-11}, true, {-0.6, -0.8, 0}},
               {"mirrored", {0.6 + 1e-11, -0.8, 0}, true, {0.6, -0.8, 0}},
               {"orthogonal", {6e-12, 8e-12, 1}, true, {0, 0, 1}},
               {"too far", {0.6 + 1e-11, 0.8, 1e-8}, false}},
              1e-20);

  struct ParallelOnly : VELMSnapController3D {
    bool isOrthoSnap() const override { return false; }
  } parallelOnly;
  snapper.setCntl(&parallelOnly);
  expectSnaps(snap, {{"orthogonal, switched off", {6e-12, 8e-12, 1}, false}});

  VELMPoint3D slanted(1, 0, 1e-12);
  const VELMUnitVectorOrthogonalSnapper3D pair({0, 0, 1}, slanted, 1e-9);
  pair.apply({0, 0, 1}, &slanted);
  EXPECT_TRUE(pair.isSnapped());
  EXPECT_EQ(slanted[2], 0);
  // The dot product here is -1e-8, which a comparison without the absolute value would let pass as
  // below 1e-9.
  EXPECT_FALSE(VELMUnitVectorOrthogonalSnapper3D({0, 0, 1}, {1, 0, -1e-8}, 1e-9).isSnapped());
}

TEST(Snapping, StacksAskAndDeleteEveryMemberInTheirOrder) {
  // The 3D stack goes from the newest member to the oldest, the 2D stack in the order of pushing.
  EXPECT_EQ((lifeOfAStack<VELMSnapperStack3D, VELMSnapper3D, VELMPoint3D>()), "cba-c-b-a");
  EXPECT_EQ((lifeOfAStack<VELMSnapperStack2D, VELMSnapper2D, VELMPoint2D>()), "abc-a-b-c");
}

TEST(Snapping, APlaneLineSnapsWithTheWiderVectorTolerance) {
  const VELMLine2D line({0, 1}, {2, 0});
  VELMSnapController2D controller;
  const std::unique_ptr<VELMSnapper2D> snapper(line.getSnapper());
  snapper->setCntl(&controller);
  VELMPoint2D point(5, 1 + 1e-7), far(5, 2), vector(-1, 1e-7);
  EXPECT_TRUE(snapper->snapPoint(&point) && Near(point, VELMPoint2D(5, 1), 0));
  EXPECT_FALSE(snapper->snapPoint(&far));
  EXPECT_TRUE(snapper->snapUnitVector(&vector) && Near(vector, VELMPoint2D(-1, 0), 0));
}

TEST(Snapping, AnEllipseOffersItsCentreNormalRimAndAxes) {
  const VELMEllipse3D ellipse({1, 1, 1}, {2, 0, 0}, {0, 1, 0});
  VELMSnapController3D controller;
  const std::unique_ptr<VELMSnapper3D> snapper(ellipse.getSnapper());
  const auto snapPoint = [&](VELMPoint3D* p) { return snapper->snapPoint(p); };
  expectSnaps(snapPoint, {{"without a controller", {1, 1, 1}, false}});
  snapper->setCntl(&controller);
  expectSnaps(snapPoint,
              {{"centre", {1, 1 + 1e-7, 1 + 1e-7}, true, {1, 1, 1}},
               {"normal line", {1, 1 + 1e-7, 5}, true, {1, 1, 5}},
               {"rim", {3 + 1e-7, 1, 1 - 1e-7}, true, {3, 1, 1}},
               {"inside", {2, 1.1, 1}, false}},
              1e-15);
  expectSnaps([&](VELMPoint3D* v) { return snapper->snapUnitVector(v); },
              {{"normal", {1e-11, 1e-11, -1}, true, {0, 0, -1}},
               {"in the plane", {0.6, 0.8, 1e-11}, true, {0.6, 0.8, 0}},
               {"oblique", {0.48, 0.64, 0.6}, false}});
}

}  // namespace
