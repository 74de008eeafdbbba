/*
 * Turns fuzz input into calls on curves, arcs, fitting helpers and the curve sequencer. readCurve
 * builds a random curve in layers, and exerciseCurve and exerciseFitting both start from one. The
 * exercises hand takeSome a list of lambdas that share local state by reference, so an operation
 * that alters or replaces the curve or the chain changes what later ones work on. No result is
 * compared with an expected value here.
 */
#include "exercises.h"

using namespace velm::detail;

namespace {

// Restricts the curve to a range drawn from its own principal range, may reverse the arc, and then
// queries it.
void exerciseArc(Input& in, const VELMBaseCurve3DHandle& curve) {
  Gk_Arc3 arc(VELMCurve3D::Create(curve, nullptr), in.range(curve->principalRange()));
  if (in.flag()) arc.negate();
  arc.invert(in.point()).tangent();
  arc.bspline(in.tolerance());
}

}  // namespace

VELMEllipseDef3D readEllipse(Input& in) {
  // One case in eight takes three unrelated points, with no care for the angle or the size of the
  // radii.
  if (in.oneIn(8)) return {in.point(), in.point(), in.point()};
  const double size = in.frameSize();
  const VELMPoint3D center = in.point() + in.farAway();
  const VELMPoint3D major(in.mostly(2), 0, 0);
  VELMPoint3D minor(0, in.flag() ? in.number() : 2, 0);
  // Adding a multiple of the major radius takes away the right angle: (0, 2, 0) plus half of (2,
  // 0, 0) is (1, 2, 0), whose dot product with the major radius is 2 instead of 0.
  if (in.oneIn(4)) minor += major * in.oneOf({0.5, -0.99, 1e-9, 1.0});  // skewed, or flat
  const VELMMorph3D turn = in.flag() ? VELMMorph3D() : VELMMorph3D(in.point(), in.number());
  return {center, turn.mapDirection(major) * size, turn.mapDirection(minor) * size};
}

template <int Dim>
VELMHandle<BaseCurveOf<Dim>> readCurve(Input& in) {
  // The handle stays empty until a kind is chosen. The B-spline below is the fallback, so the
  // wrappers after it have a curve to work on.
  VELMHandle<BaseCurveOf<Dim>> curve;
  if (in.oneIn(8)) {
    curve = new LineOf<Dim>(in.point<Dim>(), in.point<Dim>());
  } else if constexpr (Dim == 3) {
    if (in.oneIn(8)) curve = new VELMEllipse3D(readEllipse(in));
  }
  if (!curve.IsValid()) curve = new BSCurveOf<Dim>(readCurveDef<Dim>(in));
  if constexpr (Dim == 3)
    if (in.oneIn(8)) curve = new VELMPeriodicCurve3D(curve, in.range(curve->principalRange()));
  // One curve in three goes on to be wrapped with a parameter map; the others are returned as they
  // are.
  if (!in.oneIn(3)) return curve;
  const Gk_LinMap map = in.map();
  if constexpr (Dim == 3)
    return VELMCurve3D::Create(curve, &map);
  else
    return VELMCurve2D::Create(curve, map);
}
// The template's body is in this source file, so callers in other sources can link only to the two
// dimensions instantiated here.
template VELMBaseCurve2DHandle readCurve<2>(Input&);
template VELMBaseCurve3DHandle readCurve<3>(Input&);

template <int Dim>
void exerciseCurve(Input& in) {
  VELMHandle<BaseCurveOf<Dim>> curve = readCurve<Dim>(in);
  CurveDerivativesOf<Dim> derivatives(in.between(0, 6));
  // The record is null in some runs, which covers evaluation without derivatives. All operations
  // of one run share it, along with its order of 0 to 6.
  CurveDerivativesOf<Dim>* const record = in.flag() ? &derivatives : nullptr;
  // The lambdas capture the handle by reference, so after a replacement they draw from the range
  // of the new curve.
  const auto param = [&] { return in.parameter(curve->principalRange()); };
  const auto range = [&] { return in.range(curve->principalRange()); };
  // Either an arbitrary point or one taken from the curve, so that inversion also meets points
  // that it can hit.
  const auto point = [&] { return in.flag() ? in.point<Dim>() : curve->eval(param(), nullptr); };
  in.takeSome({
      [&] { curve->eval(param(), record); },
      [&] { curve->invert(point(), record); },
      [&] { curve->invertNewton(point(), record, param()); },
      [&] { curve->snapToPoint(point(), param()); },
      [&] { curve->length(range()); },
      [&] { curve->apply(in.morph<Dim>()); },
      [&] { dump(*curve); },
      [&] { snapWith<Dim>(in, curve->getSnapper()); },
      [&] { curve = new BSCurveOf<Dim>(curve->bspline(range())); },
      [&] {
        VELMBox<Dim> box;
        curve->GetBoundingBox(range(), box);
      },
      [&] {
        // A clone may come back as an invalid handle; the present curve is then kept, because
        // later operations dereference it.
        if (const auto clone = curve->clone(); clone.IsValid()) curve = clone;
      },
      [&] {
        // The cast skips curves that are not B-splines at this moment. The conversion above can
        // turn any curve into one, so this may succeed later in the same run.
        if (auto* const spline = dynamic_cast<BSCurveOf<Dim>*>(curve.get())) spline->subset(range());
      },
      [&] {
        if constexpr (Dim == 3) exerciseArc(in, curve);
      },
  });
}
template void exerciseCurve<2>(Input&);
template void exerciseCurve<3>(Input&);

void exerciseFitting(Input& in) {
  VELMPolygon3D points;
  const VELMBaseCurve3DHandle curve = readCurve<3>(in);
  // Takes 0 to 6 points, so the fits also see an empty polygon and ones too short to define a line
  // or a circle.
  for (int left = in.between(0, 6); left > 0; --left) points.add(curve->eval(in.parameter({}), nullptr));
  const Gk_NurbsConic conic(in.mostly(Gk_Def::VELMPI / 2));
  in.takeSome({
      [&] { VELMLineUtil3D::fitLine(points); },
      [&] { VELMEllipseUtil::fitCircle(points); },
      [&] {
        VELMPoint3D normal;
        bool planar = false;
        Gk_PolygonUtil::checkPlanarity(normal, planar, points, in.tolerance());
      },
      [&] {
        VELMMatrixOfdouble moments(3, 3);
        for (const VELMPoint3D& point : points)
          for (int k = 0; k < 9; ++k) moments.elem(k / 3, k % 3) += point[k / 3] * point[k % 3];
        Gk_EigenSolver(moments).solve();
      },
      [&] { VELMEllipseUtil::mapAngle(in.parameter({}), in.range({})); },
      [&] { conic.mapAngle(in.parameter({}), in.range({})); },
      [&] { conic.mapParam(in.parameter({}), conic.paramPrtn(in.range({}))); },
      [&] { Bola_2_Spline(in.point(), in.point(), in.point(), in.point(), in.point()); },
  });
}

namespace {

/// A curve of the caller's, known to the sequencer by its ends. Its ends lie on a coarse grid, so that some meet.
template <int Dim>
class SequencedCurve final : public VELMSequenceBaseCurve {
 public:
  // Only the end is rounded, because sequence passes a start that is a default point or an earlier
  // rounded end. From (1, 0), a step of (2.4, -0.6) ends at (3, -1). One curve in eight ends where
  // it starts.
  SequencedCurve(Input& in, const PointOf<Dim>& from)
      : m_from(from), m_to(in.oneIn(8) ? from : from + in.point<Dim>() * 8), m_low(in.mostly(0)), m_high(in.mostly(1)) {
    for (int c = 0; c < Dim; ++c) m_to[c] = std::round(m_to[c]);
  }

  // There is no shape between the ends: a parameter up to the low bound gives the start, any other
  // the end. Nothing here keeps the new point, so it belongs to the caller.
  VELMPoint* eval(double t) const override { return new PointOf<Dim>(t <= m_low ? m_from : m_to); }
  void reverse() override { std::swap(m_from, m_to); }
  Link* createLink() const override {
    if constexpr (Dim == 2)
      return new Link2D;
    else
      return new Link3D;
  }
  void getRange(double& low, double& high) const override { low = m_low, high = m_high; }

  const PointOf<Dim>& to() const { return m_to; }

 private:
  PointOf<Dim> m_from, m_to;
  double m_low, m_high;
};

template <int Dim>
void sequence(Input& in) {
  using Sequencer = VELMCurveSequencer;
  VELMDynamicArray<VELMSequenceBaseCurveHandle> curves;
  PointOf<Dim> end;
  for (int left = in.between(0, 12); left > 0; --left) {
    // Some entries are null handles. They leave end untouched, so the next curve can still join on
    // to the one before the gap.
    if (in.oneIn(16)) {
      curves.add(VELMSequenceBaseCurveHandle());
      continue;
    }
    auto* const curve = new SequencedCurve<Dim>(in, in.flag() ? end : PointOf<Dim>());
    end = curve->to();
    curves.add(curve);
  }
  Sequencer sequencer(curves, in.tolerance());
  Sequencer::crvChainHandle chain = new Sequencer::crvChain(in.tolerance());
  // Gives null when the list is empty or the entry chosen is null, hence the check before a link
  // is made.
  const auto anyCurve = [&] { return curves.size() > 0 ? curves[in.byte() % curves.size()] : nullptr; };
  in.takeSome({
      [&] { sequencer.order(); },
      [&] { sequencer.getFlatSeq(in.integer(4), in.integer(4)); },
      [&] { sequencer.getPosCurve(in.integer(4), in.integer(4), in.integer(4)); },
      [&] { in.flag() ? sequencer.resetCrvDir() : sequencer.init(); },
      [&] {
        const VELMSequenceBaseCurveHandle curve = anyCurve();
        if (!curve.IsValid()) return;
        const Sequencer::crvLinkHandle link = new Sequencer::crvLink(curve, in.flag());
        compareInfo fit;
        // compareLink runs first even for an empty chain, so fit has passed through it before add
        // uses it. Without the size test no first link could enter a chain that matches nothing.
        if (chain->compareLink(link, fit) || chain->size() == 0) chain->add(link, fit);
      },
      [&] {
        // The chain is joined with a copy of itself, so that it is not read as the source while it
        // grows.
        const Sequencer::crvChainHandle other = new Sequencer::crvChain(*chain);
        compareInfo fit;
        if (chain->compareChain(other, fit)) chain->addChain(other, fit);
      },
      [&] { chain->reverse(), chain->closed(), chain->length(), chain->getLinklength(in.integer(4)); },
      [&] {
        // The const cast selects the const index operator, which gets an unrestricted index; only
        // an empty chain is left out.
        if (chain->size() > 0)
          chain->getLinkCurve(in.integer(4)),
              (*static_cast<const Sequencer::crvChain*>(chain.get()))[in.hostileInteger()];
      },
  });
}

}  // namespace

void exerciseSequencer(Input& in) { in.flag() ? sequence<2>(in) : sequence<3>(in); }
