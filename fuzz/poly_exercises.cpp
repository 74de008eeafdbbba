/*
 * Puts piecewise polynomials and B-splines given as flat arrays through evaluation, snapping, knot
 * removal and conversion. The objects come either from a definition that was read or from raw
 * numbers whose sizes agree with each other. Conversion steps go from polynomial to B-spline and
 * back, and the result replaces the object, so rounding and odd shapes build up from step to step.
 * Arcs and patches fetched by index are borrowed and edited in place, while newly made ones are
 * owned and freed by the step that asked for them.
 */
#include "exercises.h"

namespace {

// One point in four is 2D, so its dimension may differ from that of the curve it is used with.
GLIB_Point readPoint(Input& in) { return in.oneIn(4) ? GLIB_Point(in.point<2>()) : GLIB_Point(in.point()); }

/// The numbers of one piece from a file: its degrees, which may be negative, and coefficients to match.
struct RawPiece {
  // Sizes the coefficients as points in u times points in v times the dimension: degrees 3 and 0
  // in dimension 3 need 4 * 1 * 3 = 12 numbers. A degree of -1 still counts as one point, and a
  // dimension of 0 or less leaves no coefficients.
  RawPiece(Input& in, bool isPatch)
      : uDegree(in.between(-1, 5)),
        vDegree(isPatch ? in.between(-1, 5) : 0),
        dim(in.oneIn(4) ? in.between(-1, 5) : 3),
        coeffs(static_cast<std::size_t>(std::max(uDegree + 1, 1) * std::max(vDegree + 1, 1) * std::max(dim, 0))) {
    // One byte spreads over all the coefficients, as the sine keeps them from -1 to 1. The first
    // is 0 for every seed, and seed 0 makes them all 0.
    const int seed = in.byte();
    for (std::size_t k = 0; k < coeffs.size(); ++k) coeffs[k] = std::sin(static_cast<double>(seed * k * k));
    // Overwrites one coefficient with a number that may be hostile. The test for empty also avoids
    // a remainder by zero.
    if (!coeffs.empty()) coeffs[in.byte() % coeffs.size()] = in.number();
  }

  // These must stay declared before `coeffs`: members are initialised in the order of declaration,
  // and the size of `coeffs` is worked out from them.
  int uDegree, vDegree, dim;
  std::vector<double> coeffs;
};

// Two times in three the curve is converted from a B-spline; otherwise it is put together from up
// to four raw arcs.
GLIB_PP_Crv readPolynomialCurve(Input& in) {
  if (!in.oneIn(3)) return in.flag() ? GLIB_PP_Crv(readCurveDef<2>(in)) : GLIB_PP_Crv(readCurveDef<3>(in));
  // The pointers start out null, and one in sixteen is left so below.
  std::vector<GLIB_PP_Arc*> arcs(in.between(0, 4));
  for (int i = 0; i < std::ssize(arcs); ++i) {
    const RawPiece raw(in, false);
    // Arc i runs from i to i + 1, so neighbours meet unless a hostile number takes the place of an
    // end.
    if (!in.oneIn(16))
      arcs[i] = new GLIB_PP_Arc(raw.uDegree, in.mostly(i), in.mostly(i + 1), in.oneIn(4), raw.dim, raw.coeffs.data());
  }
  // The curve's dimension is drawn apart from those of its arcs, so they may disagree.
  return {static_cast<int>(arcs.size()), arcs.data(), in.between(2, 3)};
}

GLIB_PP_Surf readPolynomialSurface(Input& in) {
  if (!in.oneIn(3)) return GLIB_PP_Surf(readNetDef(in));
  // Either count may be 0, which gives a surface without patches.
  const int rows = in.oneOf({1, 2, 2, 3, 0}), columns = in.oneOf({1, 2, 2, 0});
  std::vector<GLIB_PP_Patch*> patches;
  // Shared by the patches until it is redrawn, one time in four, so neighbours often have the same
  // degrees and dimension and only now and then clash.
  RawPiece raw(in, true);
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      if (in.oneIn(4)) raw = RawPiece(in, true);
      // Patches are stored row by row: with 2 columns, patch (1, 0) has index 2. The flag before
      // the dimension always agrees with it here, while for arcs it is drawn on its own.
      patches.push_back(new GLIB_PP_Patch(raw.uDegree, raw.vDegree, in.mostly(i), in.mostly(i + 1), in.mostly(j),
                                          in.mostly(j + 1), raw.dim == 4, raw.dim, raw.coeffs.data()));
    }
  }
  return {rows, columns, patches.data()};
}

void exerciseArc(Input& in, GLIB_PP_Arc& arc) {
  // Asks for the interval at each call, because steps below may move either end.
  const auto param = [&] { return in.parameter({arc.GetStartParam(), arc.GetEndParam()}); };
  in.takeSome({
      [&] { owned(arc.MakePPArc(param(), param())); },
      [&] { owned(arc.GetBezCntrPts(param(), param(), in.between(-1, 9))); },
      [&] { delete[] arc.GetVol(); },
      [&] { arc.FindCurvedLength(); },
      [&] { arc.InvertForValue(in.integer(2), in.number()); },
      [&] { arc.SnapStartTo(readPoint(in)), arc.SnapEndTo(readPoint(in)); },
      [&] { arc.SnapTo(readPoint(in), nullptr); },
      [&] { in.flag() ? arc.SetStartParam(param()) : arc.SetEndParam(param()); },
      [&] { arc.reparameterize(); },
  });
}

void exercisePolynomials(Input& in, GLIB_PP_Crv& curve) {
  const auto param = [&] { return in.parameter({curve.GetInterval().m_First, curve.GetInterval().m_Second}); };
  std::vector<GLIB_Point> out(4, GLIB_Point(3));
  in.takeSome({
      [&] { owned(curve.Eval(param())), curve.EvalDeriv(param(), in.between(-1, 4), out.data()); },
      [&] { curve.GetArc(curve.GetArcIndex(param())); },
      [&] { curve.Invert(readPoint(in), out.data()); },
      [&] { curve.SnapTo(readPoint(in), nullptr, in.tolerance(), in.flag()); },
      [&] { curve.GetUArea(param(), param()); },
      [&] { delete[] curve.FindBound(param(), param()); },
      [&] { curve.IsPeriodic(param(), param()), curve.GetG1DiscArcIndices(in.tolerance()), dump(curve); },
      [&] { curve.Reparameterize(in.number(), in.number()); },
      [&] { in.flag() ? curve.Reverse() : curve.ReverseU(); },
      [&] { curve.apply(in.morph()); },
      [&] { curve = GLIB_PP_Crv(in.flag() ? curve.GetGkBs3() : curve.GetGkBs3(param(), param())); },
      [&] { curve = GLIB_PP_Crv(in.flag() ? curve.GetGkBs2() : curve.GetGkBs2(param(), param())); },
      [&] {
        // The index may be past the last arc or negative, so the result is tested for null. What
        // is done to the arc stays in the curve.
        if (GLIB_PP_Arc* const arc = curve.GetArc(in.integer(2))) exerciseArc(in, *arc);
      },
  });
}

// Takes every measure across one joint, in one direction. `next` may be null, no neighbour at all,
// or even the same patch, and is passed on untested.
void measureJoint(const GLIB_PP_Patch& patch, const GLIB_PP_Patch* next, bool inU) {
  inU ? patch.FindDistAdjPatchInU(next) : patch.FindDistAdjPatchInV(next);
  inU ? patch.FindDistAdjPatchAtPrmInU(next) : patch.FindDistAdjPatchAtPrmInV(next);
  inU ? patch.FindNormalDeviationInU(next) : patch.FindNormalDeviationInV(next);
  inU ? patch.FindTagentDiscInU(next) : patch.FindTagentDiscInV(next);
}

}  // namespace

void exercisePolynomialCurve(Input& in) {
  GLIB_PP_Crv curve = readPolynomialCurve(in);
  exercisePolynomials(in, curve);
}

void exercisePolynomialSurface(Input& in) {
  GLIB_PP_Surf surface = readPolynomialSurface(in);
  // Taken once, before the steps. After a step has replaced the surface, parameters still come
  // from this box and may lie outside the new one.
  const GLIB_UVBox box = surface.GetUVBox();
  const auto u = [&] { return in.parameter({box.m_UMin, box.m_UMax}); };
  const auto v = [&] { return in.parameter({box.m_VMin, box.m_VMax}); };
  const auto anyPatch = [&] { return surface.GetPatch(in.integer(1), in.integer(1)); };
  std::vector<GLIB_Point> out(4, GLIB_Point(3));
  in.takeSome({
      [&] { owned(surface.Eval(u(), v())), surface.EvalNormal(u(), v()); },
      [&] { surface.EvalUDeriv(u(), v(), in.between(-1, 4), out.data()); },
      [&] { surface.EvalVDeriv(u(), v(), in.between(-1, 4), out.data()); },
      [&] { surface.apply(in.morph()); },
      [&] { surface.Make_G0_Continuous(), surface.SetEndCond(); },
      [&] { surface = GLIB_PP_Surf(surface.GetGkBsSurf(u(), v(), u(), v())); },
      [&] { surface = GLIB_PP_Surf(surface.GetGkBsSurf(in.tolerance(), in.flag())); },
      [&] {
        const auto curve = owned(in.flag() ? surface.MakeCrvUIsoparam(u()) : surface.MakeCrvVIsoparam(v()));
        if (curve) exercisePolynomials(in, *curve);
      },
      [&] {
        // The two patches are picked independently. The first is reshaped or measured before the
        // joint is, and an arc cut from it then becomes the start of another, which may be the
        // same patch.
        GLIB_PP_Patch* const patch = anyPatch();
        if (!patch) return;
        delete[] patch->GetPatchBox();
        in.flag() ? patch->FindLenInU(u()) : patch->reparameterize();
        measureJoint(*patch, anyPatch(), in.flag());
        // Owned by this step and freed at its end, so the patch below is only lent the arc.
        const auto arc = owned(in.flag() ? patch->MakeArcUIsoparam(u()) : patch->MakeArcVIsoparam(v()));
        if (GLIB_PP_Patch* const other = anyPatch())
          in.flag() ? other->SetUStartCoeffs(arc.get()) : other->SetVStartCoeffs(arc.get());
      },
  });
}

void exerciseFlatCurve(Input& in) {
  const RawKnots knots(in);
  const RawPoints points(in, in.between(2, 3), knots);
  // The flag says whether there are weights, and one time in sixteen says the opposite.
  // Multiplicities come in either of the two forms that `RawKnots` offers, without telling the
  // curve which.
  GLIB_BS_Crv curve(knots.degree, knots.pointCount, points.flatDim(), !points.weights.empty() != in.oneIn(16),
                    knots.breakCount(), points.flat().data(), (in.flag() ? knots.mults : knots.fullMults()).data(),
                    knots.breaks.data(), knots.repeats > 0, knots.periodic);
  in.takeSome({
      [&] { curve.RemoveAllExtraKnots(); },
      [&] { curve.RemoveIthKnotJtimes(in.integer(8), in.integer(8)); },
      [&] { delete[] curve.GetKnotVector(in.flag()); },
      [&] { curve = in.flag() ? GLIB_BS_Crv(curve.GetGkBs3()) : GLIB_BS_Crv(curve.GetGkBs2()); },
  });
}

void exerciseFlatSurface(Input& in) {
  const RawKnots u(in), v(in);
  // The points are sized from the knots of both directions, so the counts passed below match the
  // arrays. One surface in sixteen has 2D points.
  const RawPoints points(in, in.oneIn(16) ? 2 : 3, u, &v);
  GLIB_BS_Surf surface(u.degree, v.degree, u.pointCount, v.pointCount, points.flatDim(),
                       !points.weights.empty() != in.oneIn(16), points.flat().data(), u.breakCount(), v.breakCount(),
                       (in.flag() ? u.mults : u.fullMults()).data(), (in.flag() ? v.mults : v.fullMults()).data(),
                       u.breaks.data(), v.breaks.data(), u.repeats > 0, v.repeats > 0, u.periodic, v.periodic);
  in.takeSome({
      [&] { surface.RemoveAllExtraKnots(); },
      [&] { surface.RemoveIthUKnotJtimes(in.integer(8), in.integer(8)); },
      [&] { surface.RemoveIthVKnotJtimes(in.integer(8), in.integer(8)); },
      [&] { delete[](in.flag() ? surface.GetUKnotVector(in.flag()) : surface.GetVKnotVector(in.flag())); },
      [&] { surface.GetGkBsSurf(in.tolerance()).eval(in.point<2>()); },
  });
}

void exerciseCurveOnSurface(Input& in) {
  const VELMBSplineDef2D pcurve = readCurveDef<2>(in);
  VELMPointSnapper3D snapper(in.point());
  // Handed to `ConstructCurve` by address, and read only after a valid curve has come back.
  Gk_Domain domain;
  // Takes a pack because the last step passes a surface, a parameter curve and a second surface,
  // where the others pass one definition.
  const auto constructOn = [&](const auto&... surface) {
    const VELMCurve3DHandle curve = ConstructCurve(pcurve, surface..., snapper, in.tolerance(), &domain);
    if (curve.IsValid()) curve->eval(in.parameter(domain), nullptr);
  };
  in.takeSome({
      [&] { constructOn(Gk_Plane3Def(in.point(), in.point())); },
      [&] { constructOn(readCone(in)); },
      [&] { constructOn(readEllipsoid(in)); },
      [&] { constructOn(readSpun(in)); },
      [&] { constructOn(readNetDef(in)); },
      [&] { constructOn(readNetDef(in), readCurveDef<2>(in), readNetDef(in)); },
  });
}

void exercisePolynomialConversions(Input& in) {
  in.takeSome({
      [&] {
        GLIB_PP_Arc** arcs = nullptr;
        int count = 0;
        in.flag() ? GetPPFromGkBs3(readCurveDef<3>(in), &arcs, &count)
                  : GetPPFromGkBs2(readCurveDef<2>(in), &arcs, &count);
        // The caller owns the arcs as well as the array that lists them. `exerciseArc` runs its
        // work inside `takeSome`, which catches Gk_Exception, so such a failure does not skip the
        // deletions.
        for (int i = 0; i < count; ++i) {
          if (in.oneIn(4)) exerciseArc(in, *arcs[i]);
          delete arcs[i];
        }
        delete[] arcs;
      },
      [&] {
        double t1 = 0, t2 = 0;
        GLIB_Point meeting(3);
        // The meeting point is an optional result, so half the calls pass null for it.
        Intersect3DLines(readPoint(in), readPoint(in), readPoint(in), readPoint(in), &t1, &t2,
                         in.flag() ? &meeting : nullptr);
      },
      [&] {
        // The steps below work on this one net, which belongs to the step and is gone after it.
        GLIB_BSNetUtil3 net(readNetDef(in));
        in.takeSome({
            [&] { net.removeDegen(); },
            [&] {
              in.flag() ? net.addUKnot(in.integer(6), in.integer(6)) : net.addVKnot(in.integer(6), in.integer(6));
            },
            [&] { net = GLIB_BSNetUtil3(net.makeNonRat()); },
            [&] { GLIB_PP_Surf(net).GetGkBsSurf(in.tolerance(), in.flag()); },
        });
      },
      [&] {
        GLIB_PP_Crv curve = readPolynomialCurve(in);
        const auto param = [&] { return in.parameter({curve.GetInterval().m_First, curve.GetInterval().m_Second}); };
        curve.GetG1DiscArcIndices(in.tolerance()), curve.GetUArea(param(), param());
        if (GLIB_PP_Arc* const arc = curve.GetArc(in.integer(2))) arc->FindCurvedLength();
        // Goes from polynomial to a 3D B-spline of one stretch, back to a polynomial, and on to a
        // 2D B-spline, whose result is dropped.
        GLIB_PP_Crv(curve.GetGkBs3(param(), param())).GetGkBs2();
      },
  });
}
