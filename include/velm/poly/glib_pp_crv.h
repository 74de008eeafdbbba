#pragma once

#include <velm/poly/glib_bs_crv.h>
#include <velm/poly/glib_pp_arc.h>

#include <memory>
#include <vector>

/// A chain of polynomial arcs, each of which starts at the parameter where the one before it ends. The curve is open,
/// closed, or periodic, which is closed with one tangent direction at the seam. An entry may be null, and is skipped.
///
/// Derivatives are per unit of the LOCAL parameter of the arc that holds them. A curve of rational arcs evaluates in
/// weighted coordinates, but its measures, closure, tangent breaks and inversion are those of its Cartesian points.
/// Copies are deep. The results that are
/// returned by pointer, but for GetArc(), are the caller's: an object goes with delete, an array with delete[].
class VELM_GEOMETRY_API GLIB_PP_Crv {
 public:
  /// Takes over the arcs, but not their array; then Make_G0_Continuous() and SetEndCond(dim).
  GLIB_PP_Crv(int numArcs, GLIB_PP_Arc* const* arcs, int dim);
  /// The arcs of GetPPFromGkBs2() and GetPPFromGkBs3(), which follow a rational curve within the tolerance of
  /// GLIB_Shared; then SetEndCond().
  explicit GLIB_PP_Crv(const VELMBSplineDef2D& def);
  explicit GLIB_PP_Crv(const VELMBSplineDef3D& def);
  GLIB_PP_Crv(const GLIB_PP_Crv& other);
  GLIB_PP_Crv& operator=(const GLIB_PP_Crv& other);
  virtual ~GLIB_PP_Crv();

  int NumArcs() const { return static_cast<int>(m_Arcs.size()); }
  /// Null, and a report, for an index out of range.
  const GLIB_PP_Arc* GetArc(int i) const;
  GLIB_PP_Arc* GetArc(int i);
  /// The earliest arc that holds u, or else the nearer end of the chain. An arc reaches beyond its ends by the zero of
  /// GLIB_Shared, or by a thousandth of its length if that is less.
  int GetArcIndex(double u) const;
  /// (0, 0) without a first or a last arc.
  GLIB_Interval GetInterval() const;
  int GetMinDegree() const;
  int GetMaxDegree() const;
  /// The first arc speaks for all in these three.
  int GetDim() const;
  bool IsRational() const;
  bool Is3DCurve() const;
  bool IsDegenerate() const;

  bool IsClosed() const { return EndCond_Type == Closed || EndCond_Type == Periodic; }
  bool IsPeriodic() const { return EndCond_Type == Periodic; }
  /// Whether the curve is so, and its piece from u0 to u1 too.
  bool IsClosed(double u0, double u1) const;
  bool IsPeriodic(double u0, double u1) const;

  /// A closed curve repeats. Where no arc reaches, as outside an open curve, the result is the ORIGIN.
  GLIB_Point* Eval(double u) const;
  /// The same as a new array of coordinates. Returns 0.
  int Eval(double u, int* dim, double** coords) const;
  /// GLIB_PP_Arc::EvalDeriv() of the earliest arc whose own interval holds u; false without one.
  bool EvalDeriv(double u, int k, GLIB_Point* out) const;
  /// The integral of y dx. Beyond the ends of the curve its end arcs continue; a range that runs backwards over a
  /// joint is reported, and gives the negative.
  double GetUArea(double u0, double u1) const;
  /// For each coordinate, bounds that hold the curve from u0 to u1; null without a first arc.
  GLIB_Interval* FindBound(double u0, double u1) const;
  /// The arcs at whose end the unit tangent jumps by more than `tol`; the seam of a closed curve counts.
  VELMDynamicArray<int> GetG1DiscArcIndices(double tol) const;

  /// Where the point lies along the nearest chord, of GetMaxDegree() + 1 to an arc; the start of a degenerate curve.
  /// The guess may lie beyond the ends of the curve, but never across a joint from its chord.
  double GuessParam(const GLIB_Point& point) const;
  /// As GLIB_PP_Arc::Invert(), from one guess, to the size of the largest arc. The steps do not cross the seam.
  double Invert(const GLIB_Point& point, double u, GLIB_Point* foot) const;
  double Invert(const GLIB_Point& point, GLIB_Point* foot) const { return Invert(point, GuessParam(point), foot); }

  /// Moves the nearest point of the curve onto `point`, unless `checkDist` is set and that is farther than `maxDist`.
  /// The neighbours of the moved arc follow it, across the seam too; a closed curve of one arc moves as a whole.
  /// `param`, unless it is null, receives the parameter in any case.
  bool SnapTo(const GLIB_Point& point, double* param, double maxDist, bool checkDist);
  /// Moves the end of each arc onto the start of the next, where GLIB_PP_Arc::SnapEndTo() agrees to.
  void Make_G0_Continuous();
  /// The curve is closed when its ends are within the tolerance of GLIB_Shared and its middle is not; a curve in space
  /// is then snapped shut. The tangents at the seam are compared in `dim` coordinates.
  void SetEndCond(int dim);
  /// Every parameter u becomes a * u + b, and the result is 0. A scale a that is not positive, or a number that is not
  /// finite, is reported and refused with 1, and the curve stays as it was.
  int Reparameterize(double a, double b);
  /// The point at -u becomes the former point at u. This and the next return 0.
  int Reverse();
  int ReverseU();
  void apply(const VELMMorph3D& morph);

  /// The piece from u0 to u1 as Bezier segments of one degree. The range may pass the seam of a closed curve, up to a
  /// hundred times; where it leaves an open curve it is reported, and the end arc continues. Null for a range that is
  /// empty or reversed, or that needs an arc which is missing or of another dimension than the rest.
  GLIB_BS_Crv* GetBsCrv(double u0, double u1) const;
  /// GetBsCrv() with its extra knots removed, over a range or the whole curve; empty where that is null. A copy goes
  /// only where its removal is exact to the rounding that power basis leaves, and never beyond the tolerance of
  /// GLIB_Shared, so a curve made from a B-spline comes back as that B-spline to rounding, with its knots. At degrees
  /// above 7 some of the copies that the pieces added may stay.
  VELMBSplineDef3D GetGkBs3(double u0, double u1) const;
  VELMBSplineDef3D GetGkBs3() const;
  /// The same in the plane, but with every knot KEPT.
  VELMBSplineDef2D GetGkBs2(double u0, double u1) const;
  VELMBSplineDef2D GetGkBs2() const;
  /// Where one segment ends `Gk_Def::FuzzReal` or more from the start of the next, moves both points to their middle.
  static void FixCtrlPtAtBezierJoint(GLIB_Bez_CntrPts* const* segments, int count);

  void dump(VELMStreamFormatter& out) const;
  /// Appends n + 1 points of each arc to "glib_pp_crv.txt" in the current directory, if that can be opened.
  void dump(int n) const;

 private:
  enum EndCondition { Undecided = 0, Open = 1, Closed = 2, Periodic = 3 };

  /// Null, without a report, where there is no arc.
  GLIB_PP_Arc* arcOrNull(int i) const { return i >= 0 && i < NumArcs() ? m_Arcs[i].get() : nullptr; }
  int firstArcEndingFrom(double u) const;
  int nearestArc(double u) const;
  const GLIB_PP_Arc* arcHolding(double u) const;
  int arcReaching(double u) const;
  double wrapped(double u) const;
  GLIB_Point pointAt(double u) const;
  GLIB_Point spacePointAt(double u) const;
  GLIB_Point tangentAt(double u, int dim) const;
  bool endsMeet() const;
  std::vector<double> breaks() const;

  std::vector<std::unique_ptr<GLIB_PP_Arc>> m_Arcs;
  EndCondition EndCond_Type = Undecided;
};
