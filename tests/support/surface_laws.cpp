/*
 * Builds tables of sample surfaces for the tests to run over, and holds the grid, extent and
 * comparison helpers they are checked with. sampleSurfaces() starts a table with planes and nets,
 * then passes it to three functions that append analytic surfaces, spun and swept profiles, and
 * offsets. sampleSurfacesAndWrappers() builds that table anew for each wrapper and brings name,
 * span and normal direction into line with it. A sample's span is in the parameters of the surface
 * it holds, so a change of parameters must change both together.
 */
#include "support/surface_laws.h"

#include <velm/geometry.h>

#include <algorithm>

#include "support/sample_curves.h"
#include "support/sample_nets.h"

namespace {

constexpr double kPi = Gk_Def::VELMPI;
const Gk_Domain kTurn(0, 2 * kPi);
// A frame that lines up with no coordinate axis.
const VELMPoint3D kCenter(1, 2, 3), kX = VELMPoint3D(2, 2, 1) / 3, kY = VELMPoint3D(-2, 1, 2) / 3;
// kX and kY are unit vectors at right angles, so the product is a unit vector as it stands: (1,
// -2, 2) / 3. It has to be defined after them, since objects at this scope are initialised in
// order of definition.
const VELMPoint3D kZ = kX.VectorProduct(kY);

void addAnalyticSurfaces(std::vector<SampleSurface>& table) {
  const VELMEllipseDef3D circle(kCenter, kX * 3, kY * 3), ellipse(kCenter, kX * 5, kY * 2);
  const Gk_Span globe(kTurn, {-kPi / 2, kPi / 2});
  // On the circular cone the radius at u is 3 + 2 * 0.6 * u, which is zero at u = -2.5. The range
  // from -6 to 3 therefore holds parts of both halves.
  table.insert(table.end(),
               {
                   {"cylinder", new Gk_Cone3(circle, 1, 0, 2, true), {{-1, 3}, kTurn}},
                   {"elliptic cylinder", new Gk_Cone3(ellipse, 1, 0, 1, true), {{0, 4}, {-1, 3}}},
                   {"cone through its apex", new Gk_Cone3(circle, 0.8, 0.6, 2, false), {{-6, 3}, kTurn}},
                   {"elliptic cone through its apex", new Gk_Cone3(ellipse, 0.6, 0.8, 0.5, false), {{-25, 6}, {1, 6}}},
                   {"sphere", new Gk_Ellipsoid3(kCenter, kX * 4, kY * 4, kZ * 4), globe},
                   {"left-handed sphere", new Gk_Ellipsoid3(kCenter, kX * 4, kY * 4, kZ * -4), {{0.5, 2}, {-0.3, 1}}},
                   {"torus", new Gk_Torus3(kCenter, kZ * 2, kX * 4, 1, false), {kTurn, kTurn}},
                   {"torus through its axis", new Gk_Torus3(circle, 5, true), {{-1, 1.5}, kTurn}},
               });
  for (SampleSurface sample : std::initializer_list<SampleSurface>{
           {"ellipsoid", new Gk_Ellipsoid3(kCenter, kX * 5, kY * 2, kZ * 3), globe},
           {"skew ellipsoid", new Gk_Ellipsoid3(kCenter, kX * 4, kY * 2 + kX, kZ * 6 - kY), {{2, 5}, {-1, 0.4}}},
           {"elliptic torus", new Gk_Torus3(ellipse, 1.5, false), {kTurn, {-2, 3}}},
           {"elliptic torus through its axis", new Gk_Torus3(ellipse, 7, false), {{1, 3}, kTurn}},
           {"stereographic sphere", new Gk_StreoGraphicSphere(kCenter, 4, kZ), {{-1, 1}, {-0.5, 2}}},
       }) {
    // The elements of an initializer_list are const, so the loop works on a copy in which the flag
    // can be cleared.
    sample.findsFeet = false;
    table.push_back(sample);
  }
}

void addProfileSurfaces(std::vector<SampleSurface>& table) {
  // The range is in the parameter of the mapped profile, not of the base curve. For the tilted
  // ellipse the map gives the angle 1 - 2u, so u from 0 to 2.5 runs the angle backwards from 1 to
  // -4.
  const auto add = [&](const std::string& name, const VELMBaseCurve3DHandle& base, const Gk_LinMap& map,
                       Gk_Domain range, bool isOpenSpline) {
    const VELMCurve3DHandle profile = VELMCurve3D::Create(base, &map);
    if (!range.isBounded()) range = profile->principalRange();
    // A spun or swept surface shares the profile it is given. The swept one gets a copy, so that
    // moving one sample leaves the other where it was.
    for (SampleSurface sample : std::initializer_list<SampleSurface>{
             {"spun " + name, new Gk_SpunSurface3(profile, kCenter, kZ * 2, kX, range), {range, {-1, 4}}},
             {"swept " + name, new Gk_SweptSurface3(profile->Copy(), {1, -0.5, 2}), {range, {-1, 2}}},
         }) {
      sample.rangesArePeriods = !isOpenSpline;
      table.push_back(sample);
    }
  };
  // This line meets the axis at u = 0, the low end of its range, which puts the pole on the border
  // of the span.
  add("line through the axis", new VELMLine3D(kCenter, kX + kZ * 2), {2, 0}, {0, 3}, false);
  add("line past the axis", new VELMLine3D(kCenter + kX, kY * 2 + kZ), {-1, 2}, {-3, 4}, false);
  // The axis is crossed where 1 + 3 cos is zero, at angles of about 1.91 and 4.37, so here the
  // poles lie inside the range.
  add("ellipse across the axis", new VELMEllipse3D(kCenter + kX, kX * 3, kZ * 2), {}, kTurn, false);
  add("tilted ellipse", new VELMEllipse3D(kCenter + kX * 5, kX * 2, kZ + kY), {-2, 1}, {0, 2.5}, false);
  // Curves are picked by name: one that is renamed in sampleCurves() drops out of this table
  // without any failure here.
  for (const auto& [name, def] : sampleCurves()) {
    if (name == "rational clamped cubic") add(name, new VELMBSCurve3D(def), {-0.5, 3}, {}, true);
    if (name == "periodic unclamped cubic") add(name, new VELMBSCurve3D(def), {}, {}, false);
  }
}

void addOffsets(std::vector<SampleSurface>& table) {
  const auto add = [&](const std::string& name, const Gk_BaseSurface3Handle& base, Gk_Span span, bool forward,
                       const Gk_BiLinMap& map, double formTol = 1e-8) {
    // Callers give the span in the parameters of the base; the offset surface has those of the
    // wrapper around it.
    span.apply(map);
    const Gk_Surface3Handle reference = Gk_Surface3::Create(base, forward, map);
    table.push_back({"offset of " + name, new Gk_OffsetSurface3(reference, 0.5), span, formTol, forward});
  };
  const Gk_BiLinMap mirrored({2, 1}, {-1, 0}, /*cross=*/false), crossed({0.5, 0}, {-3, 1}, /*cross=*/true);
  const Gk_Span patch({0.5, 2}, {-0.3, 1});
  const VELMEllipseDef3D circle(kCenter, kX * 3, kY * 3);
  const Gk_BaseSurface3Handle cone = new Gk_Cone3(circle, 0.8, 0.6, 2, false);
  add("a reversed plane", new Gk_Plane3(kCenter, kX * 2, kX + kY), patch, false, {});
  add("a left-handed sphere", new Gk_Ellipsoid3(kCenter, kX * 4, kY * 4, kZ * -4), patch, true, {});
  // The cone also goes into the reversed offset below, so this sample takes a clone.
  add("a mirrored cone", cone->clone(), patch, true, mirrored);
  add("a crossed torus", new Gk_Torus3(circle, 1, false), {kTurn, kTurn}, true, crossed);
  add("a reversed offset", new Gk_OffsetSurface3(cone, 2), patch, false, crossed);

  // These become nets, within the default tolerance of a millionth of their size.
  constexpr double kSampled = 2e-5;
  const VELMBaseCurve3DHandle arc = new VELMEllipse3D(kCenter + kX * 6, kX * 3, kZ * 2);
  // A net made from a torus has parameters of its own that need not be the angles, hence defSpan()
  // and not patch as its span below.
  const Gk_BSSurface3Def net(Gk_Torus3(circle, 2, false).bspline(patch));
  add("a mirrored sweep", new Gk_SweptSurface3(arc, kY * 2 + kX), patch, true, mirrored, kSampled);
  add("a reversed spin", new Gk_SpunSurface3(arc, kCenter, kZ, kX), {patch.uDomain(), kTurn}, false, {}, kSampled);
  add("a crossed net", new Gk_BSSurface3(net), net.defSpan(), true, crossed, kSampled);
}

}  // namespace

std::vector<SampleSurface> sampleSurfaces() {
  // Each call makes a new plane, so the bare sample and the bounded one do not hold the same
  // object.
  const auto skewPlane = [] { return new Gk_Plane3({1, 2, 3}, {2, 0, 1}, {1, 3, -1}); };
  std::vector<SampleSurface> table = {
      {"skew plane", skewPlane(), {{-1, 2}, {0.5, 3}}},
      {"plane from a normal", new Gk_Plane3({1, 2, 3}, {0, 1, 2}), {{0, 5}, {-2, 2}}},
      {"bounded plane", new Gk_BoundedSurface3(skewPlane(), {{0, 2}, {-1, 3}}), {{0, 2}, {-1, 3}}},
  };
  for (const auto& [name, def] : sampleNets())
    table.push_back({"B-spline: " + name, new Gk_BSSurface3(Gk_BSSurface3Def(def)), def.span()});
  addAnalyticSurfaces(table);
  addProfileSurfaces(table);
  addOffsets(table);
  return table;
}

std::vector<SampleSurface> sampleSurfacesAndWrappers() {
  // The crossed wrapper is reversed as well and has two negative scales, so it tries these changes
  // in combination.
  const struct {
    std::string name;
    bool forward;
    Gk_BiLinMap map;
  } wrappers[] = {
      {"reversed", false, {}},
      {"scaled", true, {{2, 1}, {0.25, -3}, /*cross=*/false}},
      {"mirrored", true, {{1, 0}, {-1, 0}, /*cross=*/false}},
      {"crossed", false, {{-2, 0.5}, {-4, 1}, /*cross=*/true}},
  };
  std::vector<SampleSurface> all = sampleSurfaces();
  for (const auto& [name, forward, map] : wrappers)
    for (SampleSurface sample : sampleSurfaces()) {
      sample.name += ", " + name;
      sample.surface = Gk_Surface3::Create(sample.surface, forward, map);
      sample.span.apply(map);
      // Two reversals cancel: a sample with false inside a reversed wrapper becomes true. The map
      // plays no part, because the flag compares the normal with Su x Sv in the wrapper's own
      // parameters.
      sample.forward = sample.forward == forward;
      all.push_back(sample);
    }
  return all;
}

std::vector<VELMPoint2D> gridOver(const Gk_Span& span, bool withBorder) {
  std::vector<double> fractions = {0.043, 0.271, 0.463, 0.687, 0.941};
  // The two extra fractions raise the grid from 25 pairs to 49.
  if (withBorder) fractions.insert(fractions.end(), {0, 1});
  std::vector<VELMPoint2D> grid;
  for (const double f : fractions)
    for (const double g : fractions) grid.emplace_back(span.uDomain().locate(f), span.vDomain().locate(g));
  return grid;
}

testing::AssertionResult LiesOn(const Gk_BaseSurface3& surface, const VELMPoint3D& point, double tol) {
  // Points are compared and not parameters, since at a pole or a seam several pairs give one
  // point.
  return Near(surface.eval(surface.invert(point)), point, tol);
}

testing::AssertionResult SameFlat(const Gk_Flat3& actual, const Gk_Flat3& expected, double tol) {
  // The sizes must agree before the loops, which read both records up to the size of the first.
  if (actual.size() != expected.size()) return testing::AssertionFailure() << "the size is " << actual.size();
  // Both orders run up to size - 1, so a size of 3 compares nine entries. The tolerance grows with
  // the length of the expected entry.
  for (int i = 0; i < actual.size(); ++i)
    for (int j = 0; j < actual.size(); ++j)
      if (auto near =
              Near(actual.derivative(i, j), expected.derivative(i, j), tol * (1 + expected.derivative(i, j).Length()));
          !near)
        return near << " in entry " << i << ", " << j;
  return Near(actual.normal(), expected.normal(), tol) << " in the normal";
}

double sizeOver(const Gk_BaseSurface3& surface, const Gk_Span& span) {
  // The box starts inside out, so the first point sets both of its corners.
  VELMPoint3D low(1e300, 1e300, 1e300), high = low * -1;
  for (const VELMPoint2D& uv : gridOver(span, /*withBorder=*/true)) {
    const VELMPoint3D point = surface.eval(uv);
    for (int i = 0; i < 3; ++i) low[i] = std::min(low[i], point[i]), high[i] = std::max(high[i], point[i]);
  }
  return (high - low).Length();
}
