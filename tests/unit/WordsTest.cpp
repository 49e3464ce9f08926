#include "core/Words.h"

#include <gtest/gtest.h>

namespace {

TEST(GroupedDigits, PutsACommaBetweenEachGroupOfThreeDigitsFromTheRight) {
  struct Case {
    uint64_t number;
    const char* grouped;
  };
  const Case cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {4096, "4,096"},
      {579584, "579,584"},
      {1000000, "1,000,000"},
      {18446744073709551615u, "18,446,744,073,709,551,615"},
  };
  for (const Case& c : cases) EXPECT_EQ(GroupedDigits(c.number), c.grouped) << c.number;
}

}  // namespace
