/*
 * Runs the tests and gathers the library's assertion reports in one shared list. The main function
 * installs keep as the error handler and appends a listener that empties the list at the end of
 * each test and fails the test if anything was left. A test that expects reports takes them out
 * with reportsOf, on which Reports is built.
 */
#include "support/support.h"

#include <mutex>
#include <utility>

namespace {

std::mutex reportMutex;
std::vector<Report> pendingReports;

void keep(const Gk_ErrMgr::Report& report) {
  const std::lock_guard lock(reportMutex);
  pendingReports.push_back({report.source, report.line, report.message});
}

// Swapping under one lock lets no report from another thread slip in between reading the list and
// resetting it.
std::vector<Report> exchangeReports(std::vector<Report> replacement) {
  const std::lock_guard lock(reportMutex);
  return std::exchange(pendingReports, std::move(replacement));
}

class FailOnUnexpectedReports : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override {
    const std::vector<Report> reports = exchangeReports({});
    if (reports.empty()) return;
    ADD_FAILURE() << reports.size() << " unexpected assertion reports, the first: " << reports[0].source << " line "
                  << reports[0].line << " " << reports[0].message;
  }
};

}  // namespace

std::vector<Report> reportsOf(const std::function<void()>& work) {
  // Earlier reports are set aside and put back after the work, so they can still fail the test.
  std::vector<Report> earlier = exchangeReports({});
  work();
  return exchangeReports(std::move(earlier));
}

testing::AssertionResult Reports(const std::string& source, const std::function<void()>& work, int line) {
  const std::vector<Report> reports = reportsOf(work);
  if (reports.empty()) return testing::AssertionFailure() << "nothing was reported";
  const Report& first = reports[0];
  // Only the first report is compared, and the later ones are dropped with the list.
  if ((first.source == source || first.message == source) && (line == 0 || first.line == line))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "reported " << first.source << " line " << first.line << " " << first.message;
}

testing::AssertionResult Near(const VELMPoint& actual, const VELMPoint& expected, double tol) {
  if (actual.GetDimension() == expected.GetDimension() && actual.IsWithinTolerance(expected, tol))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << textOf([&](VELMStreamFormatter& out) {
           out << actual << " is " << actual.DistanceTo(expected) << " from the expected " << expected;
         });
}

std::string textOf(const std::function<void(VELMStreamFormatter&)>& write) {
  std::ostringstream stream;
  VELMStreamFormatter out(stream);
  write(out);
  return stream.str();
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  Gk_ErrMgr::setHandler(keep);
  // GoogleTest takes ownership of the listener. It sends end events in reverse order of appending,
  // so this one fails the test before the default printer shows the result.
  testing::UnitTest::GetInstance()->listeners().Append(new FailOnUnexpectedReports);
  return RUN_ALL_TESTS();
}
