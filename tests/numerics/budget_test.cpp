// The limits on work, which must grow with the input and never wrap around.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "numerics/budget.h"

namespace {

using velm::detail::Budget;
using velm::detail::WorkLimit;

constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();

TEST(WorkLimit, GrowsWithTheInputAndSaturatesInsteadOfWrapping) {
  const struct {
    WorkLimit limit;
    std::int64_t elements;
    std::int64_t expected;
  } cases[] = {
      {{2048, 1}, 0, 2048},  {{2048, 1}, 10, 2058},
      {{2048, 1}, -5, 2048},  // a count gone negative allows the least, not less
      {{0, 2000}, 3, 6000},  {{8192, 0}, kHuge, 8192},
  };
  for (const auto& [limit, elements, expected] : cases) EXPECT_EQ(limit.forCount(elements), expected) << elements;

  // Far past any real input the limit stops growing, and a budget made from it is still far from spent.
  for (const WorkLimit limit : {WorkLimit{1, kHuge / 3}, WorkLimit{kHuge / 2, 1}, WorkLimit{4096, 1}}) {
    const std::int64_t most = limit.forCount(kHuge);
    EXPECT_GT(most, 0);
    EXPECT_GE(most, limit.forCount(kHuge / 2));
    Budget budget(limit, kHuge);
    budget.charge(most / 2);
    EXPECT_FALSE(budget.spent());
  }
}

TEST(Budget, IsSpentOnceChargedWithAllItAllows) {
  Budget budget(WorkLimit{2, 1}, 1);
  EXPECT_TRUE(budget.affords(3));
  EXPECT_FALSE(budget.affords(4));
  budget.charge(2);
  EXPECT_FALSE(budget.spent());
  budget.charge();
  EXPECT_TRUE(budget.spent());
  budget.charge();  // a descent under way may finish past the limit
  EXPECT_TRUE(budget.spent());
  EXPECT_EQ(budget.left(), 0);
}

}  // namespace
