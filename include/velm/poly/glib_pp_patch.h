#pragma once

#include <velm/poly/glib_pp_arc.h>

#include <vector>

namespace velm::detail {
enum class NetDirection;
}

/// One tensor-product polynomial piece of a surface, in power basis over local parameters s and t that run from 0 to 1
/// across its rectangle. Coordinate c of the coefficient of s^i t^j is
/// `GetCoeff()[((GetUDegree() + 1) * j + i) * GetDim() + c]`.
///
/// Derivatives are per unit of the LOCAL parameters. A rational patch holds weighted coordinates with the weight last;
/// its points, derivatives, box, lengths and gaps are those of the coordinates as stored, but its normals and angles
/// are those of the surface in space. Evaluating a patch whose rectangle has no area throws Gk_Exception
/// "bad curve data".
///
/// Power basis loses digits as the degrees grow: a wild patch of degree 12 both ways is good to about 1e-6 of its size.
///
/// Copies are deep. Every pointer that is returned, but that of GetCoeff(), is new and the caller's: an object goes
/// with delete, an array of numbers with delete[].
class VELM_GEOMETRY_API GLIB_PP_Patch {
 public:
  /// From one array of coefficients for each coordinate; the last one given decides the dimension, which is reported
  /// unless it is 3, or 4 for a rational patch. In all constructors a negative degree or dimension stands for 0.
  GLIB_PP_Patch(int uDegree, int vDegree, double u0, double u1, double v0, double v1, bool rational, const double* x,
                const double* y, const double* z, const double* w);
  GLIB_PP_Patch(int uDegree, int vDegree, double u0, double u1, double v0, double v1, bool rational, int dim,
                const double* coeffs);
  /// From Bezier points whose U index runs fastest, which is NOT the order of GetBezCntrMat().
  GLIB_PP_Patch(double u0, double u1, double v0, double v1, bool rational, const GLIB_Bez_CntrMat& bezier);

  double GetUStartParam() const { return m_UStartParam; }
  double GetUEndParam() const { return m_UEndParam; }
  double GetVStartParam() const { return m_VStartParam; }
  double GetVEndParam() const { return m_VEndParam; }
  int GetUDegree() const { return m_UDegree; }
  int GetVDegree() const { return m_VDegree; }
  /// The weight included.
  int GetDim() const { return m_Dim; }
  bool IsRational() const { return m_IsRational; }

  const double* GetCoeff() const { return m_pCoeffs.data(); }
  /// One coordinate of every coefficient; zeros, and a report, for one that the patch lacks.
  double* GetXCoeff() const { return coordinate(0, 1202); }
  double* GetYCoeff() const { return coordinate(1, 1218); }
  double* GetZCoeff() const { return coordinate(2, 1234); }
  double* GetWCoeff() const { return coordinate(3, 1250); }

  /// A parameter past a side by more than rounding is clamped to it, so the point is always one of the patch: within
  /// the tolerance of GLIB_Shared, or a thousandth of the rectangle's side if that is less, silently, and farther out
  /// with a report.
  GLIB_Point* Eval(double u, double v) const;
  /// GLIB_PP_Arc::EvalDeriv() of the arc that runs through (u, v) in that direction.
  bool EvalUDeriv(double u, double v, int k, GLIB_Point* out) const;
  bool EvalVDeriv(double u, double v, int k, GLIB_Point* out) const;
  /// The vector product of the two unit tangents, so its length is the sine of their angle.
  GLIB_Point EvalNormal(double u, double v) const;

  /// The arc at a fixed u, which runs in v. It extrapolates outside the rectangle.
  GLIB_PP_Arc* MakeArcUIsoparam(double u) const;
  GLIB_PP_Arc* MakeArcVIsoparam(double v) const;
  /// The Bezier points, raised to the given degrees where those are above the patch's own. The V index runs fastest.
  GLIB_Bez_CntrMat* GetBezCntrMat(int uDegree, int vDegree) const;
  /// The minimum and maximum of x, of y and of z over 11 by 11 points. The patch may bulge out of it between them.
  double* GetPatchBox() const;

  /// Replaces the boundary that RUNS IN u, at the start of v, and so shifts the whole patch. Null and an arc of another
  /// degree are ignored; one of another dimension is reported and gives the coordinates that both have. Always 0.
  int SetUStartCoeffs(const GLIB_PP_Arc* arc);
  int SetVStartCoeffs(const GLIB_PP_Arc* arc);
  /// Moves the boundary AT THE END of u onto an arc that runs in v, and keeps the one at the start. Refuses null and an
  /// arc of another degree or dimension.
  bool SnapUEndTo(const GLIB_PP_Arc* target);
  bool SnapVEndTo(const GLIB_PP_Arc* target);
  /// Takes the coefficients as those of a polynomial in u - u0 and v - v0, and rewrites them in s and t. Always 0.
  int reparameterize();
  void apply(const VELMMorph3D& morph);

  // How well the boundary at the end of u, or of v, joins the one at the start of the next patch: the worst of a few
  // evenly spaced samples, twice the degree and at least five steps. All give 0 for a null neighbour.

  /// The distance to the nearest point of the neighbour's boundary.
  double FindDistAdjPatchInU(const GLIB_PP_Patch* next) const;
  double FindDistAdjPatchInV(const GLIB_PP_Patch* next) const;
  /// The distance to the neighbour's point of the same parameter.
  double FindDistAdjPatchAtPrmInU(const GLIB_PP_Patch* next) const;
  double FindDistAdjPatchAtPrmInV(const GLIB_PP_Patch* next) const;
  /// The angle between the normals at nearest points, from 0 to pi: a crease gives its own angle, and a surface that
  /// folds back onto itself pi. A neighbour whose boundary runs the other way has its normal turned round first. Where
  /// one of them is shorter than the zero of GLIB_Shared, the sample does not count.
  double FindNormalDeviationInU(const GLIB_PP_Patch* next) const;
  double FindNormalDeviationInV(const GLIB_PP_Patch* next) const;
  /// The same for the first derivatives across the boundary, as they point.
  double FindTagentDiscInU(const GLIB_PP_Patch* next) const;
  double FindTagentDiscInV(const GLIB_PP_Patch* next) const;

  /// The length of the arc at a FIXED u, which runs in v.
  double FindLenInU(double u) const;
  double FindLenInV(double v) const;

 private:
  using Direction = velm::detail::NetDirection;

  double* coordinate(int c, int line) const;
  int setStartCoeffs(Direction along, const GLIB_PP_Arc* arc, int dimLine);
  bool snapEndTo(Direction direction, const GLIB_PP_Arc* target);

  double FindDistAdjPatch(const GLIB_PP_Patch* next, Direction direction) const;
  double FindDistAdjPatchAtPrm(const GLIB_PP_Patch* next, Direction direction) const;
  double FindNormalDev(const GLIB_PP_Patch* next, Direction direction) const;
  double FindTgtDisc(const GLIB_PP_Patch* next, Direction direction) const;

  double m_UStartParam;
  double m_UEndParam;
  double m_VStartParam;
  double m_VEndParam;
  int m_UDegree;
  int m_VDegree;
  int m_Dim;
  std::vector<double> m_pCoeffs;
  bool m_IsRational;
};
