// The text output of polynomial arcs and curves.
#include <velm/poly/glib_pp_crv.h>

#include "poly/debug_file.h"

using velm::detail::DebugFile;

void GLIB_PP_Arc::dump(VELMStreamFormatter& out) const {
  out << "m_StartParam\t: " << m_StartParam << out.endl();
  out << "m_EndParam\t\t: " << m_EndParam << out.endl();
  out << "m_Degree\t\t: " << m_Degree << out.endl();
  out << "m_Dim\t\t\t: " << m_Dim << out.endl();
  out << "m_IsRational\t: " << static_cast<int>(m_IsRational) << out.endl();
  for (int k = 0; k < std::ssize(m_pCoeffs); ++k) out << "m_pCoeffs\t\t: " << k << m_pCoeffs[k] << out.endl();
  out << "Start Point    : " << startPoint() << out.endl();
  out << "End Point      : " << endPoint() << out.endl();
  out << "Start Point Derivative\t: " << localValue(0, 1) << out.endl();
  out << "End Point Derivative\t: " << localValue(1, 1) << out.endl();
  out << out.endl();
}

// Writes n + 1 evenly spaced points, both ends included: n = 4 gives the fractions 0, 0.25, 0.5,
// 0.75 and 1. With n = 0 the divisor is held at 1 and just the start is written, and a negative n
// writes nothing.
void GLIB_PP_Arc::dump(int n, std::FILE* file) const {
  // Without a caller's file the points are appended to glib_pp_arc.txt, so earlier dumps stay in
  // it.
  const DebugFile own(file ? nullptr : std::fopen("glib_pp_arc.txt", "a+"));
  if (!file) file = own.get();
  if (!file) return;
  // The wide counter can pass n even when n is the largest int, so the loop ends.
  for (long long i = 0; i <= n; ++i) {
    GLIB_Point point = valueAt(GetMap().apply(static_cast<double>(i) / std::max(n, 1)));
    if (m_Dim == 2)
      std::fprintf(file, "%.10lf\t%.10lf\n", point[0], point[1]);
    else
      std::fprintf(file, "%.10lf\t%.10lf\t%.10lf\n", point[0], point[1], point[2]);
  }
}

void GLIB_PP_Crv::dump(VELMStreamFormatter& out) const {
  out << "m_NumArcs\t\t: " << NumArcs() << out.endl();
  out << "EndCond_Type\t: " << static_cast<int>(EndCond_Type) << out.endl();
  for (const auto& arc : m_Arcs)
    if (arc) arc->dump(out);
}

void GLIB_PP_Crv::dump(int n) const {
  const DebugFile file(std::fopen("glib_pp_crv.txt", "a+"));
  if (!file) return;
  std::fprintf(file.get(), "\nm_NumArcs\t\t: %d\nEndCond_Type\t: %d\n", NumArcs(), static_cast<int>(EndCond_Type));
  for (const auto& arc : m_Arcs) {
    // The open file is passed on, because a null one would send the arc's points to
    // glib_pp_arc.txt.
    if (arc) arc->dump(n, file.get());
    // An empty slot still gets its blank line, which keeps the blocks in step with the arc
    // indices.
    std::fputc('\n', file.get());
  }
}
