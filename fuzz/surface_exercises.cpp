/*
 * Turns fuzz input into a surface and then calls operations on it. readSurface() starts from one
 * elementary, spun, swept or B-spline surface and wraps it in up to three further layers.
 * exerciseSurface() works on the result through one handle, which some steps replace, so a later
 * step may meet the surface an earlier one left. spanOf() ties the two together by telling where
 * useful parameters lie.
 */
#include "exercises.h"

namespace {

// Zero and the values from 11 up have no case of their own and fall to the B-spline net.
Gk_BaseSurface3Handle readBareSurface(Input& in) {
  switch (in.between(0, 15)) {
    case 1: return new Gk_Plane3(in.point(), in.point(), in.point());
    case 2: return new Gk_Cone3(readCone(in));
    case 3: return new Gk_Ellipsoid3(readEllipsoid(in));
    case 4: return new Gk_Torus3(readEllipse(in), in.number(), in.flag());
    case 5: return new Gk_StreoGraphicSphere(in.point(), in.number(), in.point().Normalize());
    case 6:
    case 7:
    case 8: return new Gk_SpunSurface3(readSpun(in));
    case 9:
    case 10: return new Gk_SweptSurface3(readCurve<3>(in), in.point());
    default: return new Gk_BSSurface3(Gk_BSSurface3Def(readNetDef(in)));
  }
}

/// Where the parameters of interest lie: over the knots, if there is a net inside.
Gk_Span spanOf(const Gk_BaseSurface3& surface) {
  // One traversal collects both the net, if there is one, and the map gathered on the way to it.
  VELMGkSurfCallBack keeper;
  surface.traverse(&keeper);
  Gk_Span span({0, Gk_Def::VELM2PI}, {0, Gk_Def::VELM2PI});
  if (const Gk_BSSurface3Def* net = keeper.getBSSurfaceDef()) span = net->defSpan();
  // Applied last, so that the knot span and the full-turn default both go through the map.
  span.apply(keeper.getMap());
  return span;
}

}  // namespace

Gk_Cone3Def readCone(Input& in) {
  // Steps of an eighth of pi: 2 gives pi/4, with cosine and sine both about 0.707.
  const double angle = in.between(0, 4) * Gk_Def::VELMPI / 8;
  return {readEllipse(in), in.mostly(std::cos(angle)), in.mostly(std::sin(angle)), in.mostly(1), in.oneIn(8)};
}

Gk_Ellipsoid3Def readEllipsoid(Input& in) {
  const VELMEllipseDef3D equator = readEllipse(in);
  // The third axis lies along z whatever the plane of the equator, so the axes need not be
  // perpendicular.
  return {equator.center(), equator.majorAxis(), equator.minorAxis(), {0, 0, in.mostly(2)}};
}

Gk_SpunSurface3Def readSpun(Input& in) {
  const VELMBaseCurve3DHandle profile = readCurve<3>(in);
  const VELMPoint3D root = in.flag() ? in.point() : VELMPoint3D();
  return {profile, root, in.point(), {1, 0, 0}, in.range(profile->principalRange())};
}

Gk_BaseSurface3Handle readSurface(Input& in) {
  Gk_BaseSurface3Handle surface = readBareSurface(in);
  for (int layers = in.oneOf({0, 0, 1, 1, 2, 3}); layers > 0; --layers) {
    switch (in.between(0, 2)) {
      case 0: surface = new Gk_OffsetSurface3(surface, in.number()); break;
      case 1: surface = Gk_Surface3::Create(surface, in.flag(), in.biMap()); break;
      // The span is that of the surface with the layers put on so far, not of the bare one.
      default: surface = new Gk_BoundedSurface3(surface, in.span(spanOf(*surface)));
    }
  }
  return surface;
}

void exerciseSurface(Input& in) {
  Gk_BaseSurface3Handle surface = readSurface(in);
  // Taken once: steps that replace or transform the surface do not update it.
  const Gk_Span whole = spanOf(*surface);
  Gk_Flat3 flat(in.between(0, 5));
  // All steps share this record, so a call may receive it as an earlier one filled it.
  Gk_Flat3* const record = in.flag() ? &flat : nullptr;
  const auto uv = [&] { return in.parameters(whole); };
  const auto point = [&] { return in.flag() ? in.point() : surface->eval(uv()); };
  // A null result keeps the present surface, so the handle is never emptied.
  const auto goOnWith = [&](Gk_BaseSurface3* next) { surface = next ? next : surface.get(); };
  in.takeSome({
      [&] { surface->eval(uv(), record); },
      [&] { surface->invert(point(), record); },
      [&] { surface->invertNewton(point(), record, uv()); },
      [&] { surface->uPrincipalRange(), surface->vPrincipalRange(), surface->getPoles(), dump(*surface); },
      [&] { surface->apply(in.morph()); },
      [&] { snapWith<3>(in, surface->getSnapper()); },
      [&] { goOnWith(surface->clone()); },
      [&] {
        const Gk_ApproxInfo request(in.tolerance(), Gk_ApproxInfo::DefaultForm);
        Gk_SurfApproxInfoHandle info;
        // The B-spline form is finished before the handle lets go of the surface it came from.
        goOnWith(new Gk_BSSurface3(Gk_BSSurface3Def(surface->bspline(in.span(whole), &request, &info))));
      },
      [&] {
        VELMBox3D box;
        const Gk_Span span = in.span(whole);
        surface->GetBoundingBox(span, box);
        if (auto* boxed = dynamic_cast<velm::detail::BoxedSurface*>(surface.get())) boxed->GetBoundingBox(span, box);
        if (auto* offset = dynamic_cast<Gk_OffsetSurface3*>(surface.get())) offset->GetBoundingBox(span, box);
      },
      [&] {
        if (auto* spline = dynamic_cast<Gk_BSSurface3*>(surface.get())) spline->snapToPoint(point(), uv());
      },
      [&] {
        Gk_SurfaceXltr translator(in.span(whole), in.tolerance(), {});
        surface->traverse(&translator);
        goOnWith(translator.getSurface());
      },
      [&] {
        const Gk_IsoParametricLine lines(Gk_Surface3::Create(surface, true, {}));
        const VELMCurve3DHandle line = in.flag() ? lines.isoU(uv()[0]) : lines.isoV(uv()[1]);
        if (line.IsValid()) line->invert(point(), nullptr);
      },
      [&] { Gk_IsoParametricRect(new Gk_BoundedSurface3(surface, in.span(whole))).getBoundary(); },
  });
}
