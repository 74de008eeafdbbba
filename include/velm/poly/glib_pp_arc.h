#pragma once

#include <velm/base/VELMMorph.h>
#include <velm/base/gk_linmap.h>
#include <velm/poly/glib_records.h>

#include <cstdio>
#include <vector>

/// One polynomial piece of a curve, in power basis over a local parameter that runs from 0 to 1 while the curve
/// parameter runs from the arc's start to its end. Coordinate c of the coefficient of the i-th power is
/// `GetCoeff()[i * GetDim() + c]`.
///
/// Derivatives are per unit of the LOCAL parameter. A rational arc holds weighted coordinates with the weight last,
/// and nothing divides by it. Evaluating an arc whose interval has no length throws Gk_Exception "bad curve data".
///
/// Copies are deep. Every pointer that is returned, but that of GetCoeff(), is new and the caller's: an object goes
/// with delete, an array of numbers or intervals with delete[].
class VELM_GEOMETRY_API GLIB_PP_Arc {
 public:
  GLIB_PP_Arc() = default;
  /// From one array of `degree + 1` coefficients for each coordinate; the last one given decides the dimension.
  /// Here and in the next, a degree below 1 is stored as 1.
  GLIB_PP_Arc(int degree, double start, double end, bool rational, const double* x, const double* y, const double* z,
              const double* w);
  GLIB_PP_Arc(int degree, double start, double end, bool rational, int dim, const double* coeffs);
  /// Null gives an arc without coordinates.
  GLIB_PP_Arc(double start, double end, bool rational, const GLIB_Point_Array* coeffs);
  GLIB_PP_Arc(double start, double end, bool rational, const GLIB_Bez_CntrPts& bezier);

  static GLIB_PP_Arc* Create_GLIB_PP_Arc();
  static GLIB_PP_Arc* Create_GLIB_PP_Arc(int degree, double start, double end, bool rational, const double* x,
                                         const double* y, const double* z, const double* w);
  static GLIB_PP_Arc* Create_GLIB_PP_Arc(int degree, double start, double end, bool rational, int dim,
                                         const double* coeffs);
  static GLIB_PP_Arc* Create_GLIB_PP_Arc(const GLIB_PP_Arc& other);
  static GLIB_PP_Arc* Create_GLIB_PP_Arc(double start, double end, bool rational, const GLIB_Point_Array* coeffs);
  static GLIB_PP_Arc* Create_GLIB_PP_Arc(double start, double end, bool rational, const GLIB_Bez_CntrPts& bezier);

  double GetStartParam() const { return m_StartParam; }
  double GetEndParam() const { return m_EndParam; }
  GLIB_Interval GetInterval() const { return {m_StartParam, m_EndParam}; }
  /// From the local parameter to the curve parameter.
  Gk_LinMap GetMap() const { return {m_EndParam - m_StartParam, m_StartParam}; }
  int GetDegree() const { return m_Degree; }
  /// The weight included.
  int GetDim() const { return m_Dim; }
  bool IsRational() const { return m_IsRational; }
  /// Whether all coefficients but the constant one are within the zero of GLIB_Shared.
  bool IsDegenerate() const;

  const double* GetCoeff() const { return m_pCoeffs.data(); }
  GLIB_Point_Array* GetArcCoeffs() const;
  /// The `degree + 1` coefficients of coordinate c; zeros, and a report, for one that the arc lacks.
  double* Get1DimCoeff(int c) const;
  double* GetXCoeff() const { return Get1DimCoeff(0); }
  double* GetYCoeff() const { return Get1DimCoeff(1); }
  double* GetZCoeff() const { return Get1DimCoeff(2); }
  double* GetWCoeff() const { return Get1DimCoeff(3); }

  /// These keep the shape and return 0.
  int SetStartParam(double start);
  int SetEndParam(double end);
  /// Replaces the constant coefficient and returns 0, or refuses null and another dimension with 1.
  int SetStartCoeff(int dim, const double* values);
  int SetStartCoeff(const GLIB_Point* point);

  /// Extrapolates outside the interval.
  GLIB_Point* Eval(double u) const;
  /// Writes the derivatives of orders 1 to k into as many coordinates as `out[0]` to `out[k - 1]` have. A parameter
  /// outside the interval by the tolerance of GLIB_Shared is reported; a k above the degree is reported and refused.
  bool EvalDeriv(double u, int k, GLIB_Point* out) const;

  /// The Bezier points of the arc, raised to `degree` if that is above its own.
  GLIB_Bez_CntrPts* GetBezCntrPts(int degree) const;
  /// The same for the piece from u0 to u1. A range that lies beyond the end is first shifted back by whole lengths of
  /// the arc; one that still leaves the interval is reported, and extrapolated.
  GLIB_Bez_CntrPts* GetBezCntrPts(double u0, double u1, int degree) const;
  /// The piece from u0 to u1, over that same interval.
  GLIB_PP_Arc* MakePPArc(double u0, double u1) const;

  /// For each coordinate the bounds of the Bezier points, which hold the arc.
  GLIB_Interval* FindBound() const;
  GLIB_Interval* FindBound(double u0, double u1) const;
  /// FindBound() as six numbers: the minimum and maximum of x, of y and of z, zero for a missing coordinate.
  double* GetVol() const;
  /// The length of that many chords over equal parameter steps.
  double Length(int chords) const;
  /// Length() with the chords doubled until it changes by at most 0.01 percent, or ten times.
  double FindCurvedLength() const;
  /// The integral of y dx from u1 to u2.
  double GetUArea(double u1, double u2) const;

  /// Takes the coefficients as those of a polynomial in the CURVE parameter and rewrites them in the local one.
  int reparameterize();
  /// The point at -u becomes the former point at u.
  int Reverse();
  /// Negates the first coordinate.
  int ReverseU();
  /// An arc in the plane is taken to lie at z = 0, and its image is projected back.
  void apply(const VELMMorph3D& morph);

  /// Where the point lies along the nearest of `degree + 1` chords, which may be outside the interval. The end
  /// parameter on a degenerate arc.
  ///
  /// Here and in Invert() the point of a rational arc is a Cartesian one, given either with the arc's dimension and a
  /// weight, by which it is divided, or without a weight; the chords and distances are those in Cartesian space.
  double GuessParam(const GLIB_Point& point) const;
  /// The parameter, within the interval, that at most 100 Newton steps from u bring nearest to `point`. They stop
  /// where the distance, or the speed, falls to 1e-13 of the arc's size, or the step to 1e-13 of its interval.
  /// `foot`, unless it is null, receives the arc's point there, as stored.
  double Invert(const GLIB_Point& point, double u, GLIB_Point* foot) const;
  /// The nearest of the feet that Invert() finds from the three best chords.
  double Invert(const GLIB_Point& point, GLIB_Point* foot) const;
  /// Invert() for coordinate c alone.
  double InvertForValue(int c, double value, double u) const;
  double InvertForValue(int c, double value) const;

  /// Moves the end onto `point` and keeps the start. False, with nothing changed, when the arc is a constant, or when
  /// it has three coordinates and a degree above 1, and the point lies behind its end by more than `Gk_Def::FuzzSnap`.
  bool SnapEndTo(const GLIB_Point& point);
  /// Moves the start onto `point` and keeps the end. Always true.
  bool SnapStartTo(const GLIB_Point& point);
  /// Moves the nearest point of the arc onto `point`, and the ends with it. `param`, unless it is null, receives that
  /// point's parameter. Always true.
  bool SnapTo(const GLIB_Point& point, double* param);

  void dump(VELMStreamFormatter& out) const;
  /// Writes n + 1 evenly spaced points, one to a line; the start alone for an n of 0. With a null `file` they are
  /// appended to "glib_pp_arc.txt" in the current directory, if that can be opened.
  void dump(int n, std::FILE* file) const;

 private:
  friend class GLIB_PP_Crv;

  struct Guess {
    double param;
    double distance;
  };
  /// Which of two chords is extrapolated for a point that is nearest to the corner between them.
  enum class CornerGoesTo { EarlierChord, LaterChord };

  double localParam(double u) const;
  /// The derivative of that order, or with 0 the point, at the LOCAL parameter t.
  GLIB_Point localValue(double t, int order = 0) const;
  GLIB_Point valueAt(double u, int order = 0) const { return localValue(localParam(u), order); }
  /// The same in Cartesian space, where a rational arc divides by its weight; its derivatives are those of the
  /// Cartesian point.
  GLIB_Point spaceValue(double t, int order = 0) const;
  /// A point of the arc's dimension, or of one less for a rational arc, in the arc's Cartesian space.
  GLIB_Point inSpace(const GLIB_Point& point) const;
  /// How far the arc reaches in Cartesian space, from the chords of a few of its points.
  double spaceSize() const;
  GLIB_Point startPoint() const { return valueAt(m_StartParam); }
  GLIB_Point endPoint() const { return valueAt(m_EndParam); }
  GLIB_Bez_CntrPts bezierPoints(double t0, double t1, int degree) const;
  GLIB_PP_Arc coordinateArc(int c) const;
  Guess nearestChord(const GLIB_Point& point, int chords, CornerGoesTo corner,
                     std::vector<Guess>* others = nullptr) const;

  void addToCoeff(int power, const GLIB_Point& change);
  void pullEndTo(const GLIB_Point& point);
  void pullAt(double u, const GLIB_Point& shift);

  double m_StartParam = 0;
  double m_EndParam = 0;
  int m_Degree = 0;
  int m_Dim = 0;
  std::vector<double> m_pCoeffs;
  bool m_IsRational = false;
};
