/*
 * Puts knot vectors, B-spline curves and nets, and interpolating splines through edits, repairs
 * and evaluation. Each exercise reads one object and lets its steps change it in place or replace
 * it, so a step meets whatever the earlier ones left, odd knots included. Parameters and ranges
 * are therefore drawn from the object's domain at the time of use, not from the one it was read
 * with. Curves and the rows of a net share the same knot edits.
 */
#include "exercises.h"

using namespace velm::detail;

namespace {

// Works on a curve or on a net seen as a polygon of rows; both offer the same members for knots.
// Indices and multiplicities are mostly 0 to 8, which may well be more than the spline has.
template <class Editable>
void editKnots(Input& in, Editable& spline) {
  using Splitter = BSplineSplitUtil<Editable>;
  const auto param = [&] { return in.parameter(spline.domain()); };
  in.takeSome({
      [&] { spline.addKnot(in.integer(8), in.integer(8)); },
      [&] { spline.insertKnot(param(), in.integer(8)); },
      [&] { spline.insertPeriodicKnots(param(), in.integer(8)); },
      [&] { spline.refineKnotVector(RawKnots(in).partition()); },
      [&] { spline.degreeElevate(in.integer(2)); },
      [&] { spline = spline.splitOpen(param()); },
      [&] { spline.makePeriodic(); },
      [&] { spline.makeOpen(param(), param()); },
      [&] { spline = Splitter(spline).subset(in.range(spline.domain())); },
      [&] {
        // The halves are used only if the split reports success; otherwise the spline stays as it
        // was. One half is kept, so repeated splits narrow the domain.
        Editable lower, upper;
        if (Splitter(spline).split(param(), lower, upper)) spline = in.flag() ? lower : upper;
      },
      [&] { spline.knots().setKnotTol(in.tolerance()); },
      [&] { spline.reverse(); },
      [&] { spline.apply(in.map()); },
      [&] { spline.reparametrize(in.range(spline.domain())); },
  });
}

template <int Dim>
void repair(Input& in, BSplineDefOf<Dim>& def) {
  // The utility holds the address of `def`, so it goes on working with the definition that a step
  // below assigns. Its tolerance is fixed here, while the vertex correction draws its own each
  // time.
  ByDimension<Dim, VELMBSplineDiscUtil2D, VELMBSplineDiscUtil3D> util(&def, in.tolerance());
  in.takeSome({
      [&] { util.makeG1(); },
      [&] { util.makeG1BezFootTweak(); },
      [&] { util.isG1AtSeam(); },
      [&] { util.removeFirstOrderKnots(); },
      [&] { def = Gk_SplineUtil::correctCrvCoincidentVertices(def, in.tolerance()); },
      [&] {
        // These calls are compiled for 3D only. In 2D the step can still be drawn, and does
        // nothing.
        if constexpr (Dim == 3) {
          util.isG1AtAllKnotDegreeMultiplicities();
          util.fixKnotsMuliplicityAtEnds();
        }
      },
  });
}

void repair(Input& in, VELMBSplineNetDef3D& net) {
  // Bound to the net by address, like the curve's utility, so the corrections below that assign a
  // new net are seen by later repairs.
  Gk_BSplNetDiscUtil util(&net, in.tolerance());
  in.takeSome({
      [&] { util.makeG1(); },
      [&] { util.makeGnKnotRemoval(in.integer(1)); },
      [&] { util.makeG1BezFootTweak(); },
      [&] { in.flag() ? util.isG1AtUSeam() : util.isG1AtVSeam(); },
      [&] { util.removeFirstOrderKnots(); },
      [&] { net = Gk_SplineUtil::correctSrfCoincidentVertices(net, in.tolerance()); },
      [&] { net = Gk_SplineUtil::correctSrfClosure(net); },
      [&] { net.setPoles(in.flag(), in.tolerance()); },
  });
}

}  // namespace

void exercisePartition(Input& in) {
  Gk_Partition knots = RawKnots(in).partition();
  // Reads the domain anew at each call, since nearly any step may change the knots.
  const auto param = [&] { return in.parameter(knots.domain()); };
  in.takeSome({
      [&] { knots.knotList(in.flag()), knots.fKnotList(in.flag()), knots.knotIntrvls(in.flag()); },
      [&] {
        // Both arrays are filled by the call; the two flags are drawn independently.
        VELMDynamicArray<double> values;
        VELMDynamicArray<int> mults;
        knots.breakMultList(values, mults, in.flag(), in.flag());
      },
      [&] { knots.isWellFormed(in.integer(20)), knots.HasValidKnotMultiplicities(); },
      [&] { knots.guessKnotCPData(in.between(-1, 20), in.number()); },
      [&] { knots = knots.ensureNumBreaks(in.between(-1, 30)); },
      [&] { knots.insert(param(), in.integer(8)); },
      [&] { knots.raiseMltp(in.integer(8), in.integer(8)); },
      [&] { knots.remove(in.integer(8)); },
      [&] { knots.merge(RawKnots(in).partition()); },
      [&] { knots.setKnotTol(in.tolerance()); },
      [&] { knots.raiseDegree(); },
      [&] { knots.reverse(); },
      [&] { knots.apply(in.map()); },
      [&] { knots.makePeriodic(in.integer(20)); },
      [&] { knots.makeOpen(param(), param(), nullptr, nullptr); },
      [&] {
        const Gk_BasisFunction basis(knots);
        // The span is found for one parameter and then passed along with others, so it may not fit
        // them: one found at 0.25 can go with an evaluation at 0.75.
        int span = basis.findSpan(param());
        basis.basisFunctions(param(), &span);
        // The order of derivative may be -1 or higher than the degree.
        basis.derivBasisFunctions(param(), in.between(-1, 8), &span);
      },
      [&] { Gk_InterpPartition(knots, in.flag()).reverse(); },
      [&] { Gk_TriDiagSys(knots, in.flag()).reverse(); },
  });
}

template <int Dim>
void exerciseCurveDef(Input& in) {
  // Starts from a definition but is kept as the richer spline type, which the steps below
  // evaluate, transform and merge.
  BSplineOf<Dim> spline = readCurveDef<Dim>(in);
  const auto param = [&] { return in.parameter(spline.domain()); };
  in.takeSome({
      [&] { editKnots(in, spline); },
      [&] { repair<Dim>(in, spline); },
      [&] { spline.eval(param()), spline.evalDeriv(param(), in.between(-1, 8)); },
      [&] {
        // Asks for an error to be taken up at a parameter drawn on its own, so it need not be near
        // the point where the spline is closest.
        spline.adjustError(param(), {in.point<Dim>(), in.number(), false});
      },
      [&] { guessParamFromControlPolygon(spline, in.point<Dim>()); },
      [&] { PolygonLocator<Dim>(spline.controlPoints()).findLocation(in.point<Dim>(), nullptr, nullptr); },
      [&] { spline.Transform(in.morph<Dim>(), in.flag()); },
      [&] { spline.isRational(), dump(spline); },
      [&] { spline = BSplineMergeUtil<Dim>(spline, readCurveDef<Dim>(in)).merge(in.flag(), in.tolerance()); },
      [&] {
        if constexpr (Dim == 3) {
          // Built from the spline that also receives the result, so later steps work on the
          // extended or trimmed curve. The range may lie inside, outside or across the domain,
          // whichever of the two is asked for.
          const VELMBSpline3DExtender extender(spline);
          const Gk_Domain range = in.range(spline.domain());
          in.flag() ? extender.Extend(range, spline) : extender.Trim(range, spline);
        }
      },
  });
}
// The header only declares the template, so other files can link to it just for the dimensions
// instantiated here.
template void exerciseCurveDef<2>(Input&);
template void exerciseCurveDef<3>(Input&);

void exerciseNetDef(Input& in) {
  VELMBSplineNetDef3D net = readNetDef(in);
  const auto uv = [&] { return in.parameters(net.span()); };
  in.takeSome({
      [&] {
        // Edits the net in one direction as if it were a curve whose points are rows. The v knots
        // and v periodicity are then taken from the unedited net, so the rows must keep their
        // length.
        VELMBSplinePolygon3D rows(net);
        editKnots(in, rows);
        net = {rows, net.isVPeriodic(), net.vKnots()};
      },
      [&] { repair(in, net); },
      [&] { net.eval(uv()), net.evalDeriv(uv(), in.between(-1, 8)); },
      [&] {
        net.adjustError(uv(), {in.point(), in.number(), false});
      },
      [&] { net.isURational(), net.isVRational(), dump(net); },
      [&] { net.morph(in.morph(), in.flag()); },
      [&] { net = net.transpose(); },
      [&] { in.flag() ? net.reverseU() : net.reverseV(); },
      [&] { net.apply(in.biMap()); },
      [&] { VELMBSplineNetPoint3D(net).reparametrize(in.span(net.span())); },
      [&] { net = VELMBSplineNetPoint3D(net).subset(in.span(net.span())); },
      [&] { VELMBSplineSurfExtender(net).ExtendUV(in.span(net.span()), net); },
      [&] { VELMBSplineSurfExtender(net).TrimUV(in.span(net.span()), net); },
      // Not kept: each round multiplies the size of the net, and a few in a row would look like a hang.
      [&] { GLIB_BSNetUtil3(net).makeNonRat().eval(uv()); },
      [&] {
        // The edits reach `net` only by the assignment at the end. If one of them throws, the net
        // stays as it was before the step.
        GLIB_BSNetUtil3 util(net);
        util.addUKnot(in.integer(8), in.integer(8));
        util.addVKnot(in.integer(8), in.integer(8));
        util.removeDegen();
        net = util;
      },
  });
}

template <int Dim>
void exerciseCurveInterpolation(Input& in) {
  using Interp = BInterp<Dim, false>;
  // Stays unchanged, as the last step takes its control points again after `interp` has moved on.
  const BSplineDefOf<Dim> def = readCurveDef<Dim>(in);
  // Built from the definition as a whole, or from its knots, points and periodicity with one more
  // flag that the first way does not take.
  Interp interp = in.flag() ? Interp(def) : Interp(def.knots(), def.controlPoints(), def.isPeriodic(), in.flag());
  in.takeSome({
      [&] { interp.computeBeginTangent(), interp.computeEndTangent(); },
      [&] { interp.computePlusTangent(in.integer(6)), interp.computeMinusTangent(in.integer(6)); },
      [&] { in.flag() ? interp.fixTangents() : interp.unFixTangents(); },
      [&] { interp.bspline().eval(in.parameter(interp.domain())); },
      [&] { interp += Interp(readCurveDef<Dim>(in)); },
      [&] { interp.apply(in.map()); },
      [&] { interp.reparametrize(in.range(interp.domain())); },
      [&] { dump(interp); },
      [&] {
        if constexpr (Dim == 3) {
          VELMDynamicArray<double> params;
          // Starts at 1 one time in eight, which leaves one parameter fewer than there are points:
          // 5 points get 0 to 4, or just 1 to 4. Values ascend by one unless a hostile number
          // takes the place of one.
          for (int i = in.oneIn(8); i < def.controlPoints().size(); ++i) params.add(in.mostly(i));
          // The control points serve as both of the first two arguments.
          VELMBSpline3D(def.controlPoints(), def.controlPoints(), params).eval(in.number());
        }
      },
  });
}
template void exerciseCurveInterpolation<2>(Input&);
template void exerciseCurveInterpolation<3>(Input&);

void exerciseNetInterpolation(Input& in) {
  using Interp = VELMBInterpNetWeightPoint3D;
  const VELMBSplineNetDef3D net = readNetDef(in);
  // The second way passes knots, control net and periodicity one by one, for the same net as the
  // first.
  Interp interp = in.flag()
                      ? Interp(net)
                      : Interp(net.uKnots(), net.vKnots(), net.controlNet(), net.isUPeriodic(), net.isVPeriodic());
  in.takeSome({
      [&] { interp.computeBeginTangent(in.flag()), interp.computeEndTangent(in.flag()); },
      [&] {
        // Direction and index are drawn anew for each of the two calls, so they need not concern
        // the same knot. The index may be past the last one.
        interp.computePlusTangent(in.flag(), in.integer(6)), interp.computeMinusTangent(in.flag(), in.integer(6));
      },
      [&] { in.flag() ? interp.fixTangents(in.flag()) : interp.unFixTangents(in.flag()); },
      [&] { interp.bsplineNet().eval(in.parameters(interp.span())); },
      [&] { in.flag() ? interp.reverseU() : interp.reverseV(); },
      [&] { interp.apply(in.biMap()); },
      [&] { interp.reparametrize(in.span(interp.span())); },
      [&] { dump(interp); },
  });
}
