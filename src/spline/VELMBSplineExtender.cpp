/*
 * Lengthens or shortens B-spline curves and nets to a parameter range. extend() and trim() do the
 * work for anything that looks like a curve; a net takes part as a curve of rows in U, and is
 * transposed for V. Extension continues the outermost polynomial piece, while trimming splits the
 * curve and keeps one part. An end that needs no change is skipped, and a failed edit leaves its
 * target as it was.
 */
#include <velm/base/gk_error.h>
#include <velm/spline/VELMBSplineExtender.h>
#include <velm/spline/VELMBSplineSplitUtil.h>

#include <cmath>

#include "spline/knot_insertion.h"

using namespace velm::detail;

namespace {

// Moves the start of the first span to t. Each sweep replaces one copy of the old start by t in the blossoms that
// still have one.
template <class List>
Spline<List> ExtendLow(const Spline<List>& old, double t) {
  // Clamping puts the full number of knot copies at the start, so that the first p control points
  // have p, p - 1, ... 1 copies of it in their blossoms.
  Spline<List> spline = clamped(old, true, false);
  const int p = spline.degree();
  const double start = spline.knots.brk(0);
  // Going upwards in k, each point still finds its neighbour unchanged by this sweep. For degree 1
  // with points 10 and 14 at knots 0 and 2, moving the start to -1 gives the ratio -0.5 and the
  // point 10 - 0.5 * 4 = 8. The knots are moved only afterwards, since the ratios read the old
  // ones.
  for (int remaining = p; remaining > 0; --remaining)
    for (int k = 0; k < remaining; ++k)
      moveTowards(spline.entries[k], spline.entries[k + 1], (t - start) / (spline.knots.knot(p + k) - start));
  KnotPlan plan(spline.knots);
  plan.breaks.front().value = t;
  plan.knotTol = Gk_Def::FuzzKnot;
  spline.knots = plan.partition();
  return spline;
}

template <class List>
Spline<List> ExtendHigh(const Spline<List>& old, double t) {
  // Reversal negates the parameter: to move a high end from 5 to 7, the mirrored low end goes from
  // -5 to -7.
  Spline<List> mirrored{old.knots.Copy(), old.entries.Copy()};
  mirrored.reverse();
  mirrored = ExtendLow(mirrored, -t);
  mirrored.reverse();
  return mirrored;
}

// These two change `editable` only when they succeed.

// A bounded range needs two finite bounds: a NaN would otherwise fail every comparison and move the other end alone.
bool isUsable(const Gk_Domain& range) {
  return VELM_CHECK(!range.isBounded() || range.isFinite(), "VELMBSplineExtender",
                    "an extension's range needs finite bounds");
}

template <class Editable>
bool extend(Editable& editable, const Gk_Domain& range) {
  if (!editable.isWellFormed() || !isUsable(range)) return false;
  const Gk_Domain domain = editable.domain();
  // For the domain [0, 10] and the range [-2, 8], only the low end is extended, giving [-2, 10];
  // trim() would cut only the high end, giving [0, 8].
  const bool low = range.isBounded() && domain.isBelow(range.low(), Gk_Def::FuzzReal);
  const bool high = range.isBounded() && domain.isAbove(range.high(), Gk_Def::FuzzReal);
  if (!low && !high) return true;
  // Two finite ends can still be so far apart that their difference overflows to infinity.
  if (!std::isfinite((high ? range : domain).high() - (low ? range : domain).low())) return false;
  auto spline = splineOf(editable);
  if (high) spline = ExtendHigh(spline, range.high());
  if (low) spline = ExtendLow(spline, range.low());
  editable = Editable(spline.knots, spline.entries, false);
  return true;
}

template <class Editable>
bool trim(Editable& editable, const Gk_Domain& range) {
  if (!editable.isWellFormed() || !isUsable(range)) return false;
  const Gk_Domain domain = editable.domain();
  const bool low = range.isBelow(domain.low(), Gk_Def::FuzzReal), high = range.isAbove(domain.high(), Gk_Def::FuzzReal);
  if (!low && !high) return true;
  Editable piece = editable, rest;
  piece.setPeriodicFlag(false);
  const auto cut = [&](double t, bool keepLower) {
    BSplineSplitUtil<Editable> whole(piece);
    // Emptied before the split, so that a split which delivers nothing leaves `piece` empty and
    // the final test reports failure.
    piece = Editable();
    whole.split(whole.domain().stick(t), keepLower ? piece : rest, keepLower ? rest : piece);
  };
  if (high) cut(range.high(), true);
  // The second cut works on what the first one kept.
  if (low) cut(range.low(), false);
  if (!piece.isWellFormed()) return false;
  editable = piece;
  return true;
}

using RowEdit = bool (*)(VELMBSplinePolygon3D&, const Gk_Domain&);

// The edit runs on a copy of the rows, and `net` is replaced only after it succeeds.
bool editU(RowEdit edit, const Gk_Domain& range, VELMBSplineNetDef3D& net) {
  if (!net.isWellFormed()) return false;
  VELMBSplinePolygon3D rows = VELMBSplinePolygon3D(net).Copy();
  if (!edit(rows, range)) return false;
  rows.setPeriodicFlag(false);
  net = VELMBSplineNetDef3D(rows, false, net.vKnots().Copy());
  return true;
}

bool editV(RowEdit edit, const Gk_Domain& range, VELMBSplineNetDef3D& net) {
  VELMBSplineNetDef3D transposed = net.transpose();
  if (!editU(edit, range, transposed)) return false;
  net = transposed.transpose();
  return true;
}

// V is tried only after U has succeeded, and a failure in either hands back a copy of the source,
// so `out` is never changed in one direction alone.
bool editUV(RowEdit edit, const Gk_Span& range, const VELMBSplineNetDef3D& source, VELMBSplineNetDef3D& out) {
  VELMBSplineNetDef3D net = source;
  const bool done = editU(edit, range.uDomain(), net) && editV(edit, range.vDomain(), net);
  out = done ? net : source.Copy();
  return done;
}

}  // namespace

// On failure `out` is still a plain copy of this curve.
bool VELMBSpline3DExtender::Extend(const Gk_Domain& range, VELMBSpline3D& out) const {
  out = Copy();
  return extend(out, range);
}

bool VELMBSpline3DExtender::Trim(const Gk_Domain& range, VELMBSpline3D& out) const {
  out = Copy();
  return trim(out, range);
}

// The one-direction calls edit the net passed in; ExtendUV() and TrimUV() start from this object
// and write to `out`.
bool VELMBSplineSurfExtender::ExtendU(const Gk_Domain& range, VELMBSplineNetDef3D& net) const {
  return editU(extend, range, net);
}

bool VELMBSplineSurfExtender::ExtendV(const Gk_Domain& range, VELMBSplineNetDef3D& net) const {
  return editV(extend, range, net);
}

bool VELMBSplineSurfExtender::TrimU(const Gk_Domain& range, VELMBSplineNetDef3D& net) const {
  return editU(trim, range, net);
}

bool VELMBSplineSurfExtender::TrimV(const Gk_Domain& range, VELMBSplineNetDef3D& net) const {
  return editV(trim, range, net);
}

bool VELMBSplineSurfExtender::ExtendUV(const Gk_Span& range, VELMBSplineNetDef3D& out) const {
  return editUV(extend, range, *this, out);
}

bool VELMBSplineSurfExtender::TrimUV(const Gk_Span& range, VELMBSplineNetDef3D& out) const {
  return editUV(trim, range, *this, out);
}
