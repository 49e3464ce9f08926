#include "extract/ExtractFile.h"

#include <gtest/gtest.h>

#include "tests/support/TestHost.h"

namespace {

TEST(ExtractFile, RecognisesAnInputByItsExactSizeAlone) {
  struct Case {
    int64_t size;
    FileKind kind;
  };
  const Case cases[] = {
      {48'777'216, KindBK},
      {3'624'960, KindBU},
      {3'096'576, KindFC},
      {579'584, KindPR},
      {2'672'640, KindTB},
      {579'583, KindUnknown},
      {579'585, KindUnknown},
      {0, KindUnknown},
      {-1, KindUnknown},
      // Only the whole size counts, not its low 32 bits.
      {579'584 + (int64_t{1} << 32), KindUnknown},
  };
  for (const Case& c : cases) {
    ResetTestHost();
    SetTestInput({}, c.size);
    testHost.readLimit = 0;  // nothing can be read: only the kind is looked at here
    EXPECT_EQ(ExtractFile(), c.kind) << c.size;
    if (c.kind == KindUnknown) {
      EXPECT_EQ(testHost.unrecognised, std::vector<int64_t>{c.size});
      EXPECT_TRUE(testHost.progress.empty());
      EXPECT_TRUE(testHost.shown.empty());
    } else {
      EXPECT_TRUE(testHost.unrecognised.empty());
    }
  }
}

}  // namespace
