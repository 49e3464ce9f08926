/*
 * Checks two number formatters through tables of input and expected text, each row's input being
 * printed when its check fails.
 */
#include "core/Words.h"

#include <gtest/gtest.h>

namespace {

TEST(GroupedDigits, PutsACommaBetweenEachGroupOfThreeDigitsFromTheRight) {
  struct Case {
    uint64_t number;
    const char* grouped;
  };
  // The last row is the largest uint64_t: its 20 digits leave a leading group of two.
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

TEST(SizeWords, CountsBytesBelowAThousandAndOneDecimalOfTheLargestUnitAbove) {
  struct Case {
    uint64_t bytes;
    const char* words;
  };
  // The decimal is rounded: 1078 is 1.078 kB and gives 1.1, while 999949 is 999.949 kB and stays
  // below the next unit.
  const Case cases[] = {
      {0, "0 bytes"},
      {1, "1 byte"},
      {999, "999 bytes"},
      {1000, "1.0 kB"},
      {1078, "1.1 kB"},
      {999949, "999.9 kB"},
      {999950, "1.0 MB"},  // not 1000.0 kB
      {121130374, "121.1 MB"},
      {5000000000, "5.0 GB"},
      {2000000000000, "2000.0 GB"},  // the largest unit goes on counting
  };
  for (const Case& c : cases) EXPECT_EQ(SizeWords(c.bytes), c.words) << c.bytes;
}

}  // namespace
