/*
 * Evaluates, inverts and edits a surface given by a B-spline net, next to which it keeps a tree of
 * spans built from the same net. Construction from a definition, assignment, apply() and
 * snapToPoint() all go through adopt(), which replaces both, because inversion relies on their
 * agreement. Inversion takes a start from the tree, refines it by Newton's method within the
 * definition span, and then searches the spans with that answer as the one to beat.
 */
#include <velm/surface/gk_bssurface.h>
#include <velm/surface/gk_surfacecallback.h>

#include <limits>

#include "surface/flat_filling.h"
#include "surface/net_flat.h"
#include "surface/net_inversion.h"
#include "surface/newton.h"
#include "surface/spline_form.h"

using namespace velm::detail;
using Net = VELMBSplineNetDef3D;

Gk_BSSurface3Def::Gk_BSSurface3Def(const Gk_Partition& uKnots, const Gk_Partition& vKnots,
                                   const VELMPolynetWeightPoint3D& net, bool uPeriodic, bool vPeriodic)
    : m_net(uKnots, vKnots, net, uPeriodic, vPeriodic, Net::PolesNotComputed, Net::PolesNotComputed,
            /*collapse=*/false) {}

void Gk_BSSurface3Def::apply(const VELMMorph3D& morph) {
  // Transform() works in place, so it gets a fresh copy and whoever else holds the old net keeps
  // it unchanged.
  m_net = m_net.Copy();
  m_net.Transform(morph, /*asDirections=*/false);
}

Gk_BSSurface3::Gk_BSSurface3(const Gk_BSSurface3Def& def) { adopt(def.getData().Copy()); }

Gk_BSSurface3& Gk_BSSurface3::operator=(const Gk_BSSurface3& other) {
  if (this != &other) adopt(other.getData().Copy());
  return *this;
}

void Gk_BSSurface3::adopt(const Net& net) {
  // The tree is constant and is replaced, not altered, so another surface that shares the old one
  // is not disturbed.
  m_spans = std::make_shared<const SpanTree>(net);
  Gk_BSSurface3Def::operator=(Gk_BSSurface3Def(net));
}

Gk_BaseSurface3Handle Gk_BSSurface3::clone() const { return new Gk_BSSurface3(*this); }

inline VELMPoint2D Gk_BSSurface3::wrapped(const VELMPoint2D& uv) const {
  const Net& net = getData();
  return {net.isUPeriodic() ? net.uKnots().domain().principalParam(uv[0]) : uv[0],
          net.isVPeriodic() ? net.vKnots().domain().principalParam(uv[1]) : uv[1]};
}

VELMPoint3D Gk_BSSurface3::eval(const VELMPoint2D& uv, Gk_Flat3* flat) const {
  // A record of size 0 has no entry to read the point from, so it takes the path for points alone
  // below.
  if (flat && flat->size() > 0) {
    evalNetInto(getData(), wrapped(uv), *flat);
    return flat->location();
  }
  if (flat) flat->forgetNormal();
  return netCartesianPoint(getData(), wrapped(uv));
}

VELMPoint2D Gk_BSSurface3::invert(const VELMPoint3D& point, Gk_Flat3* flat) const {
  // A point with an infinite or undefined coordinate has no foot. The answer is NaN in both
  // parameters, and a given record is resized and filled with NaN too.
  if (!point.IsFinite()) {
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    if (flat) {
      *flat = Gk_Flat3(kNewtonFlatSize);
      evalInto(flat, [](int, int) { return VELMPoint3D(kNan, kNan, kNan); });
    }
    return {kNan, kNan};
  }
  const VELMPoint2D start = controlNetStart(*m_spans, point);
  // Newton's method works in a record of its own; the caller's is handed only to
  // finishInversion(), with the final parameters.
  Gk_Flat3 work(kNewtonFlatSize);
  return finishInversion(*this, nearestOverSpans(*m_spans, point, invertNewtonBounded(point, &work, start)), flat);
}

// Unlike in invertNewton(), `flat` must not be null here.
VELMPoint2D Gk_BSSurface3::invertNewtonBounded(const VELMPoint3D& point, Gk_Flat3* flat,
                                               const VELMPoint2D& start) const {
  const Gk_Span span = defSpan();
  // Wrapping has to come before sticking. In a periodic direction from 0 to 1, a step to 1.1 goes
  // round to 0.1, whereas sticking first would hold it at the seam.
  const auto confine = [&](const VELMPoint2D& uv) { return span.stick(wrapped(uv)); };
  const auto evalNet = [this](const VELMPoint2D& uv, Gk_Flat3& into) { evalNetInto(getData(), uv, into); };
  // A start that is not finite is replaced by the low corner of the span.
  return iterateNewton(point, start.IsFinite() ? confine(start) : span.low(), *flat, evalNet, confine);
}

Gk_Domain Gk_BSSurface3::uPrincipalRange() const { return getData().isUPeriodic() ? defSpan().uDomain() : Gk_Domain(); }

Gk_Domain Gk_BSSurface3::vPrincipalRange() const { return getData().isVPeriodic() ? defSpan().vDomain() : Gk_Domain(); }

// The requested span is ignored: the whole net is returned, and the record names the definition
// span on both sides to say so.
Net Gk_BSSurface3::bspline(const Gk_Span&, const Gk_ApproxInfo*, Gk_SurfApproxInfoHandle* info) const {
  const bool rational = getData().isURational() || getData().isVRational();
  recordConversion(info, defSpan(), defSpan(), rational ? Gk_ApproxInfo::DefaultForm : Gk_ApproxInfo::NonRationalForm);
  return getData().Copy();
}

VELMResult Gk_BSSurface3::GetBoundingBox(const Gk_Span&, VELMBox3D& box) const {
  return boxOfControlPoints(getData(), box);
}

void Gk_BSSurface3::apply(const VELMMorph3D& morph) {
  Gk_BSSurface3Def moved(getData());
  moved.apply(morph);
  // Moved control points make the old tree wrong, so the result is adopted and not written
  // straight into the net.
  adopt(moved.getData());
}

void Gk_BSSurface3::traverse(Gk_SurfaceCallback3* callback) const {
  if (callback) callback->doCallback(*this, true);
}

bool Gk_BSSurface3::snapToPoint(const VELMPoint3D& point, const VELMPoint2D& uv) {
  Net net = getData().Copy();
  const VELMPoint2D at = wrapped(uv);
  const VELMWeightPoint3D present = net.eval(at);
  // The target takes the weight already present, so the shift has weight 0 and only the position
  // changes. At weight 2, moving x from 3 to 5 shifts the weighted x from 6 to 10, by 4.
  const VELMWeightPoint3D shift = VELMWeightPoint3D(point, present.GetWeight(), /*multiply=*/true) - present;
  net.adjustError(at, shift);
  // Moving control points can open or close a pole, so the flags that getPoles() reads are renewed
  // before the net is adopted.
  net.setPoles(/*collapse=*/false, Gk_Def::FuzzPos);
  adopt(net);
  return true;
}

VELMDynamicArray<Gk_SurfacePole> Gk_BSSurface3::getPoles() const {
  const Net& net = getData();
  const Gk_Span span = defSpan();
  VELMDynamicArray<Gk_SurfacePole> poles;
  const auto addIf = [&](bool collapsed, int i, int j, int fromCorner, int toCorner) {
    if (collapsed) poles.add({net.controlPoint(i, j).GetCoords(), span.corner(fromCorner), span.corner(toCorner)});
  };
  // A collapsed side is a single point, so any one of its control points gives the position. The
  // corners run around the span: 0 is low in both, 1 high in u, 2 high in both, 3 high in v.
  addIf(net.uPole() & Net::PoleAtStart, 0, 0, 0, 3);
  addIf(net.uPole() & Net::PoleAtEnd, net.uSize() - 1, 0, 1, 2);
  addIf(net.vPole() & Net::PoleAtStart, 0, 0, 0, 1);
  addIf(net.vPole() & Net::PoleAtEnd, 0, net.vSize() - 1, 3, 2);
  return poles;
}
