/*
 * Treats a grid of patches as one surface: it finds the patch that a parameter pair falls in,
 * evaluates there, cuts curves across the grid and closes gaps between neighbours. Patches are
 * stored row by row with v running fastest, and parameters reach them unchanged because each patch
 * maps them to its own range. Building from given patches first stitches the neighbours together,
 * and only then decides from the stitched boundaries whether a direction is closed. A surface
 * without patches answers evaluations with null, false or a default point, because its patch
 * lookup finds nothing.
 */
#include <velm/base/gk_error.h>
#include <velm/poly/glib_pp_surf.h>
#include <velm/poly/glib_shared.h>

#include <string>
#include <utility>

#include "poly/debug_file.h"
#include "poly/flat_block.h"
#include "poly/patch_support.h"
#include "poly/piece_run.h"

using namespace velm::detail;
using enum NetDirection;

namespace {

constexpr int kSeparatorLength = 87;

// The indices i and j themselves serve as the parameters u and v, so the output describes the seam
// before column j only when the breaks are the integers 0, 1, 2 and so on.
void writeTangent(std::FILE* file, const GLIB_PP_Patch& patch, int i, int column, int j, NetDirection along) {
  const VELMPoint3D tangent = tangentOf(patch, along, VELMPoint2D(i, j)), unit = tangent.Normalize();
  const char name = along == U ? 'u' : 'v';
  std::fprintf(file, "u-index = %d, v-index = %d \t, %c-len = %lf \t, %c-deriv = %lf %lf %lf at u = %d, v = %d\n", i,
               column, name, tangent.Length(), name, unit[0], unit[1], unit[2], i, j);
}

}  // namespace

// Takes ownership of the patches when both counts are positive and the array is not null;
// otherwise none of them is touched.
GLIB_PP_Surf::GLIB_PP_Surf(int numU, int numV, GLIB_PP_Patch* const* patches) {
  if (numU >= 1 && numV >= 1 && patches)
    for (GLIB_PP_Patch* patch : std::span(patches, static_cast<std::size_t>(numU) * numV))
      m_pPatches.emplace_back(patch);
  // The patches of a grid with a hole are out of reach, but live as long as the surface, as the caller expects.
  const bool isComplete = !m_pPatches.empty() && std::erase(m_pPatches, nullptr) == 0;
  // Returning before the counts are set keeps an incomplete grid from being indexed, as the erased
  // holes have shifted the later patches.
  if (!VELM_CHECK(isComplete, kSurfaceSource, 1362, "a polynomial surface needs a complete grid of patches")) return;
  m_NumU = numU;
  m_NumV = numV;
  Make_G0_Continuous();
  SetEndCond();
}

GLIB_PP_Surf::GLIB_PP_Surf(const GLIB_PP_Surf& other) { *this = other; }

GLIB_PP_Surf& GLIB_PP_Surf::operator=(const GLIB_PP_Surf& other) {
  // The copies are complete before the old patches are released, so assigning a surface to itself
  // works.
  m_pPatches = copyAll(other.m_pPatches);
  m_NumU = other.m_NumU;
  m_NumV = other.m_NumV;
  UEndCond_Type = other.UEndCond_Type;
  VEndCond_Type = other.VEndCond_Type;
  return *this;
}

GLIB_PP_Surf::~GLIB_PP_Surf() = default;

int GLIB_PP_Surf::count(Direction direction) const { return direction == U ? m_NumU : m_NumV; }

// `k` counts along `direction` and `other` across it. In a grid of 2 by 3, patchAt(V, 2, 1) means
// i = 1 and j = 2, which is element 5. Nothing checks the indices here, so callers must keep them
// in range.
GLIB_PP_Patch& GLIB_PP_Surf::patchAt(Direction direction, int k, int other) const {
  const std::size_t i = direction == U ? k : other, j = direction == U ? other : k;
  return *m_pPatches[i * m_NumV + j];
}

const GLIB_PP_Patch* GLIB_PP_Surf::GetPatch(int i, int j) const {
  if (!VELM_CHECK(m_NumU > 0, kSurfaceSource, 1448, "this polynomial surface has no patches")) return nullptr;
  // Both checks run before the result is formed, so two bad indices give two reports.
  const bool hasRow =
      VELM_CHECK(i >= 0 && i < m_NumU, kSurfaceSource, 1449, "the surface has no row of patches at this index");
  const bool hasColumn =
      VELM_CHECK(j >= 0 && j < m_NumV, kSurfaceSource, 1450, "the surface has no column of patches at this index");
  return hasRow && hasColumn ? &patchAt(U, i, j) : nullptr;
}

GLIB_PP_Patch* GLIB_PP_Surf::GetPatch(int i, int j) {
  return const_cast<GLIB_PP_Patch*>(std::as_const(*this).GetPatch(i, j));
}

Gk_Domain GLIB_PP_Surf::domain(Direction direction) const {
  return {rangeOf(*m_pPatches.front(), direction).low(), rangeOf(*m_pPatches.back(), direction).high()};
}

GLIB_UVBox GLIB_PP_Surf::GetUVBox() const {
  if (!GetPatch(0, 0)) return {0, 0, 0, 0};
  return {domain(U).low(), domain(V).low(), domain(U).high(), domain(V).high()};
}

// Only the ends count, so a crack between breaks that were computed twice belongs to the patch after it.
int GLIB_PP_Surf::patchIndex(Direction direction, double param) const {
  // Finds the first patch whose end lies beyond `param`. With breaks 0, 1, 2, 3 a parameter of 1
  // gives patch 1, one below 0 gives patch 0, and 3 or more gives patch 2. Without patches the
  // loop does not run, and the 0 returned is turned down by GetPatch.
  int first = 0, last = count(direction) - 1;
  while (first < last) {
    const int middle = first + (last - first) / 2;
    if (param < rangeOf(patchAt(direction, middle), direction).high())
      last = middle;
    else
      first = middle + 1;
  }
  return first;
}

int GLIB_PP_Surf::GetUPatchIndex(double u) const { return patchIndex(U, u); }

int GLIB_PP_Surf::GetVPatchIndex(double v) const { return patchIndex(V, v); }

const GLIB_PP_Patch* GLIB_PP_Surf::patchHolding(double u, double v) const {
  return GetPatch(patchIndex(U, u), patchIndex(V, v));
}

GLIB_Point* GLIB_PP_Surf::Eval(double u, double v) const {
  const GLIB_PP_Patch* patch = patchHolding(u, v);
  return patch ? patch->Eval(u, v) : nullptr;
}

// Returns 1 and leaves `out` alone when there is no patch, and 0 otherwise. `out` needs room for
// the point's full dimension, which is four for a rational patch with its weight.
int GLIB_PP_Surf::Eval(double u, double v, double* out) const {
  const std::unique_ptr<GLIB_Point> point(Eval(u, v));
  if (!point) return 1;
  VELM_CHECK(point->GetDim() == kSpaceDim, kSurfaceSource, 2024,
             "the surface's points do not have three coordinates, and all of them are written");
  std::ranges::copy(point->coords(), out);
  return 0;
}

bool GLIB_PP_Surf::EvalUDeriv(double u, double v, int k, GLIB_Point* out) const {
  const GLIB_PP_Patch* patch = patchHolding(u, v);
  return patch && patch->EvalUDeriv(u, v, k, out);
}

bool GLIB_PP_Surf::EvalVDeriv(double u, double v, int k, GLIB_Point* out) const {
  const GLIB_PP_Patch* patch = patchHolding(u, v);
  return patch && patch->EvalVDeriv(u, v, k, out);
}

GLIB_Point GLIB_PP_Surf::EvalNormal(double u, double v) const {
  const GLIB_PP_Patch* patch = patchHolding(u, v);
  return patch ? patch->EvalNormal(u, v) : GLIB_Point(kSpaceDim);
}

void GLIB_PP_Surf::EvalNormal(double u, double v, double* out) const {
  const GLIB_Point normal = EvalNormal(u, v);
  std::ranges::copy(normal.coords(), out);
}

GLIB_PP_Crv* GLIB_PP_Surf::isoCurve(Direction fixed, double param) const {
  if (!GetPatch(0, 0)) return nullptr;
  // A parameter on a break, or past it by rounding, stays with the patch before it, unlike in
  // patchIndex: with breaks 0, 1, 2 a parameter of 1 takes patch 0 here and patch 1 there.
  const auto endsBefore = [&](int k) {
    const Gk_Domain range = rangeOf(patchAt(fixed, k), fixed);
    return param - range.high() > reachOf(range.length(), GLIB_Shared::GetZero());
  };
  int k = 0;
  while (k + 1 < count(fixed) && endsBefore(k)) ++k;

  std::vector<GLIB_PP_Arc> arcs;
  arcs.reserve(count(across(fixed)));
  for (int other = 0; other < count(across(fixed)); ++other)
    arcs.push_back(isoArc(patchAt(fixed, k, other), fixed, param));
  // The arcs are computed as values first, so an exception during evaluation leaves nothing to
  // free. The reserve comes before the first `new`, so no push_back can fail while it holds a
  // fresh arc.
  std::vector<GLIB_PP_Arc*> handedOver;
  handedOver.reserve(arcs.size());
  for (GLIB_PP_Arc& arc : arcs) handedOver.push_back(new GLIB_PP_Arc(std::move(arc)));
  return new GLIB_PP_Crv(count(across(fixed)), handedOver.data(), kSpaceDim);
}

GLIB_PP_Crv* GLIB_PP_Surf::MakeCrvUIsoparam(double u) const { return isoCurve(U, u); }

GLIB_PP_Crv* GLIB_PP_Surf::MakeCrvVIsoparam(double v) const { return isoCurve(V, v); }

// The next of the last patch is the first.
void GLIB_PP_Surf::snapToNext(Direction direction, int k, int other) {
  // The remainder wraps round: of three patches, number 2 snaps to the start of number 0, and a
  // lone patch snaps to its own start. If the dimensions or degrees differ, the snap is refused
  // and the patch stays as it is.
  const GLIB_PP_Arc target = startBoundary(patchAt(direction, (k + 1) % count(direction), other), direction);
  GLIB_PP_Patch& patch = patchAt(direction, k, other);
  direction == U ? patch.SnapUEndTo(&target) : patch.SnapVEndTo(&target);
}

// A snap moves the ends of the two boundaries beside it, so each patch is final before its predecessors follow it.
int GLIB_PP_Surf::Make_G0_Continuous() {
  // In a grid of 2 by 2, patch (1, 1) stays fixed, (1, 0) follows it in v, (0, 1) follows it in u,
  // and (0, 0) then follows both of its finished neighbours.
  for (int i = m_NumU - 1; i >= 0; --i) {
    for (int j = m_NumV - 1; j >= 0; --j) {
      if (i + 1 < m_NumU) snapToNext(U, i, j);
      if (j + 1 < m_NumV) snapToNext(V, j, i);
    }
  }
  return 0;
}

bool GLIB_PP_Surf::boundariesMeet(Direction direction) const {
  const auto isLinear = [direction](const auto& patch) { return degreeOf(*patch, direction) == 1; };
  // A single linear patch has straight lines in this direction, and closing it would pull each
  // line's end onto its start and flatten the patch to a curve. So it counts as open, however
  // narrow it is.
  if (count(direction) == 1 && std::ranges::all_of(m_pPatches, isLinear)) return false;
  return std::ranges::all_of(std::initializer_list<double>{0, 0.5, 1}, [&](double fraction) {
    // Three places across the seam are compared: a domain from 0 to 4 is tested at 0, 2 and 4. All
    // three gaps must be within the tolerance.
    const double param = domain(across(direction)).locate(fraction);
    const int other = patchIndex(across(direction), param);
    const GLIB_PP_Arc first = startBoundary(patchAt(direction, 0, other), direction);
    const GLIB_PP_Arc last = endBoundary(patchAt(direction, count(direction) - 1, other), direction);
    return (pointAt(first, param) - pointAt(last, param)).Length() <= GLIB_Shared::GetTol();
  });
}

void GLIB_PP_Surf::SetEndCond() {
  if (m_NumU == 0) return;
  for (const Direction direction : {U, V}) {
    EndCondition& condition = direction == U ? UEndCond_Type : VEndCond_Type;
    // Only an undecided condition is worked out; one that is already set is kept. Closed
    // directions then have their last patches snapped exactly onto the first, as the test allows a
    // small gap.
    if (condition == Undecided) condition = boundariesMeet(direction) ? Closed : Open;
    if (condition != Closed) continue;
    for (int other = 0; other < count(across(direction)); ++other) snapToNext(direction, count(direction) - 1, other);
  }
}

void GLIB_PP_Surf::apply(const VELMMorph3D& morph) {
  for (const auto& patch : m_pPatches) patch->apply(morph);
}

void GLIB_PP_Surf::checkContinuity() const {
  const DebugFile file(std::fopen("continuity.txt", "w"));
  if (!file) return;
  for (int i = 0; i < m_NumU; ++i) {
    for (int j = 1; j < m_NumV; ++j) {
      // For each seam the tangents of the patches before and after it are written in turn, first
      // along u and then along v, so the lines to compare stand together.
      for (const Direction along : {U, V})
        for (const int column : {j - 1, j}) writeTangent(file.get(), patchAt(U, i, column), i, column, j, along);
      std::fprintf(file.get(), "%s\n", std::string(kSeparatorLength, '-').c_str());
    }
  }
}
