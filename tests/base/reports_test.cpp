/*
 * Checks what a failed condition hands to an installed handler and what the default handler prints
 * for the same failure. A table pairs a piece of work with the expected report and the expected
 * text, and one loop runs both ways of reporting over it. The cases cover reports with and without
 * a source, a line or a sentence, and two that the library raises itself.
 */
#include <velm/curve/gk_ray.h>
#include <velm/surface/gk_plane.h>

#include <functional>
#include <string>

#include "support/support.h"

namespace {

struct ReportCase {
  const char* name;
  std::function<void()> work;
  Report expected;   // what an installed handler receives
  std::string line;  // what the default handler writes
};

// Adds nothing to the base, so par() has no parameter to give and must report.
struct RayWithoutParameter : Gk_Ray3 {};

// The line that the default handler writes for the reports that `work` makes.
std::string printedBy(const std::function<void()>& work) {
  // A null handler selects the default one, and setHandler returns the handler it replaces. That
  // one has to go back before returning, or later reports would end up on stderr instead of with
  // it.
  const Gk_ErrMgr::Handler installed = Gk_ErrMgr::setHandler(nullptr);
  testing::internal::CaptureStderr();
  work();
  std::string printed = testing::internal::GetCapturedStderr();
  Gk_ErrMgr::setHandler(installed);
  return printed;
}

TEST(Report, CarriesWhatWasBrokenAfterTheSourceAndLine) {
  // The lambda has to stay on the next line, since its VELM_CHECK takes the line number from where
  // it stands.
  const int here = __LINE__ + 1;
  const auto atThisLine = [] { VELM_CHECK(false, "reports_test", "the sentence comes last"); };
  // The colon appears only between a source and a sentence: without a sentence the text ends after
  // the line number, and without a source the sentence follows the prefix directly. A null
  // sentence arrives as an empty one. The plane's call names the base class explicitly, which
  // bypasses virtual dispatch and reaches the base implementation.
  const ReportCase cases[] = {
      {"a fixed line",
       [] { VELM_CHECK(false, "gk_partition", 1265, "a partition needs one multiplicity"); },
       {"gk_partition", 1265, "a partition needs one multiplicity"},
       "VELM assertion: gk_partition line 1265: a partition needs one multiplicity\n"},
      {"the line of the call",
       atThisLine,
       {"reports_test", here, "the sentence comes last"},
       "VELM assertion: reports_test line " + std::to_string(here) + ": the sentence comes last\n"},
      {"no sentence",
       [] { Gk_ErrMgr::doAssert("gk_cone", 113); },
       {"gk_cone", 113, ""},
       "VELM assertion: gk_cone line 113\n"},
      {"a null sentence",
       [] { Gk_ErrMgr::doAssert("gk_cone", 113, nullptr); },
       {"gk_cone", 113, ""},
       "VELM assertion: gk_cone line 113\n"},
      {"VELMAssert",
       [] { VELMAssert(false, "GetBoundingBox not implemented"); },
       {"", 0, "GetBoundingBox not implemented"},
       "VELM assertion: GetBoundingBox not implemented\n"},
      {"a ray without a parameter",
       [] { (void)RayWithoutParameter().par(); },
       {"gk_ray", 56, "this ray was made without a parameter, so it has none to give"},
       "VELM assertion: gk_ray line 56: this ray was made without a parameter, so it has none to give\n"},
      {"the whole-surface B-spline form",
       [] { (void)Gk_Plane3().Gk_BaseSurface3::bspline(nullptr, nullptr); },
       {"gk_basesurf", 328, "this kind has no whole-surface B-spline form; convert it with bspline over a span"},
       "VELM assertion: gk_basesurf line 328: this kind has no whole-surface B-spline form; convert it with bspline "
       "over a span\n"},
  };
  // The work runs twice per case, first under reportsOf and then under the default handler, so it
  // must be repeatable. The size is asserted first because reports[0] does not exist when nothing
  // was reported.
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Report> reports = reportsOf(c.work);
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports[0].source, c.expected.source);
    EXPECT_EQ(reports[0].line, c.expected.line);
    EXPECT_EQ(reports[0].message, c.expected.message);
    EXPECT_EQ(printedBy(c.work), c.line);
  }
}

}  // namespace
