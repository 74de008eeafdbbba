#pragma once

#include <velm/poly/glib_bs_surf.h>
#include <velm/poly/glib_pp_crv.h>
#include <velm/poly/glib_pp_patch.h>

#include <memory>
#include <vector>

/// A grid of polynomial patches: row i covers one range of u, column j one range of v. Each direction is open, closed
/// (its two boundaries coincide) or periodic (closed, and made from a periodic definition). No parameter wraps.
///
/// A surface that was made from unusable input has no patches. Its queries report that, and give null, false, zeros or
/// an empty definition.
///
/// Derivatives are per unit of the LOCAL parameters of the patch that holds them. Copies are deep. The results that
/// are returned by pointer, but for GetPatch(), are new, and the caller deletes them.
class VELM_GEOMETRY_API GLIB_PP_Surf {
 public:
  /// The patches of GetPPFromGkBs3(), which only approximate a rational surface. A direction is periodic or open.
  explicit GLIB_PP_Surf(const VELMBSplineNetDef3D& def);
  /// Takes over the patches, which are given row after row, but not their array; then Make_G0_Continuous() and
  /// SetEndCond(). A grid that is empty or has a null entry is reported and unusable.
  GLIB_PP_Surf(int numU, int numV, GLIB_PP_Patch* const* patches);
  GLIB_PP_Surf(const GLIB_PP_Surf& other);
  GLIB_PP_Surf& operator=(const GLIB_PP_Surf& other);
  virtual ~GLIB_PP_Surf();

  int NumU() const { return m_NumU; }
  int NumV() const { return m_NumV; }
  /// Null, and a report, for an index out of range.
  const GLIB_PP_Patch* GetPatch(int i, int j) const;
  GLIB_PP_Patch* GetPatch(int i, int j);
  /// The row that holds u: at a break the one that starts there, outside the surface the nearer end.
  int GetUPatchIndex(double u) const;
  int GetVPatchIndex(double v) const;
  GLIB_UVBox GetUVBox() const;

  bool IsUClosed() const { return UEndCond_Type == Closed || UEndCond_Type == Periodic; }
  bool IsVClosed() const { return VEndCond_Type == Closed || VEndCond_Type == Periodic; }
  bool IsUPeriodic() const { return UEndCond_Type == Periodic; }
  bool IsVPeriodic() const { return VEndCond_Type == Periodic; }

  /// These are the operations of the patch that GetUPatchIndex() and GetVPatchIndex() find.
  GLIB_Point* Eval(double u, double v) const;
  bool EvalUDeriv(double u, double v, int k, GLIB_Point* out) const;
  bool EvalVDeriv(double u, double v, int k, GLIB_Point* out) const;
  GLIB_Point EvalNormal(double u, double v) const;
  /// Writes ALL coordinates of the point, and reports it if they are not three. Returns 0, or 1 without patches.
  int Eval(double u, double v, double* out) const;
  /// Writes three coordinates.
  void EvalNormal(double u, double v, double* out) const;

  /// The curve at a fixed u, which runs in v. It comes from the EARLIEST row that reaches u, as an arc reaches in
  /// GLIB_PP_Crv::GetArcIndex(); outside the surface the nearer end row is extrapolated.
  GLIB_PP_Crv* MakeCrvUIsoparam(double u) const;
  GLIB_PP_Crv* MakeCrvVIsoparam(double v) const;

  /// Moves the end boundaries of each patch onto the start boundaries of the next ones, HOWEVER FAR that is, where
  /// their degrees and dimensions agree. Always 0.
  int Make_G0_Continuous();
  /// Decides each direction that is still undecided: it is closed when its two boundaries are within the tolerance of
  /// GLIB_Shared at their starts, middles and ends, unless it is one linear piece. Then snaps each closed direction
  /// that is not periodic shut.
  void SetEndCond();
  void apply(const VELMMorph3D& morph);

  /// The part of the surface that lies in the box, as Bezier patches of common degrees. A direction is closed or
  /// periodic only if the box covers all of it. Null, and a report, when that part has no area, or when its patches
  /// differ in dimension.
  GLIB_BS_Surf* GetBsSurf(double uMin, double vMin, double uMax, double vMax) const;
  /// GetBsSurf() with its extra knots removed; empty where that is null.
  VELMBSplineNetDef3D GetGkBsSurf(double uMin, double vMin, double uMax, double vMax) const;
  /// The same for the whole surface, on request followed by GLIB_BSNetUtil3::removeDegen().
  VELMBSplineNetDef3D GetGkBsSurf(double knotTol, bool removeDegen) const;

  /// Overwrites "continuity.txt" in the current directory with the first derivatives of the patches (i, j - 1) and
  /// (i, j) at the PARAMETERS (i, j), which is their common corner only if the breaks are 0, 1, 2 and so on.
  void checkContinuity() const;

 private:
  using Direction = velm::detail::NetDirection;
  enum EndCondition { Undecided = 0, Open = 1, Closed = 2, Periodic = 3 };

  int count(Direction direction) const;
  /// The patch that has index k in that direction and `other` across it, which must exist.
  GLIB_PP_Patch& patchAt(Direction direction, int k, int other = 0) const;
  Gk_Domain domain(Direction direction) const;
  std::vector<double> breaks(Direction direction) const;
  int patchIndex(Direction direction, double param) const;
  const GLIB_PP_Patch* patchHolding(double u, double v) const;
  GLIB_PP_Crv* isoCurve(Direction fixed, double param) const;
  void snapToNext(Direction direction, int k, int other);
  bool boundariesMeet(Direction direction) const;

  int m_NumU = 0;
  int m_NumV = 0;
  std::vector<std::unique_ptr<GLIB_PP_Patch>> m_pPatches;
  EndCondition UEndCond_Type = Undecided;
  EndCondition VEndCond_Type = Undecided;
};

/// Cuts a surface into one patch for each pair of spans of its domain. The patches are not rational and have three
/// coordinates; a rational surface is first replaced by GLIB_BSNetUtil3::makeNonRat(), which only approximates it.
///
/// Patch (i, j) is `(*patches)[i * *numV + j]`. The caller deletes each patch, and the array with delete[]. A
/// definition that is not well formed gives null and counts of 0, and so does one of a degree above 15 or whose two
/// degrees add up to more than 16, which is reported: power basis would keep its shape to less than 1e-9 of its size.
VELM_GEOMETRY_API void GetPPFromGkBs3(const VELMBSplineNetDef3D& def, GLIB_PP_Patch*** patches, int* numU, int* numV);
