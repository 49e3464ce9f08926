// The command line of pack: its own -o (a file, where convert's is a directory) and its checks.
#include <gtest/gtest.h>

#include "cli/CliOptions.h"

namespace {

TEST(PackOptions, ReadsTheGameFileTheDirectoryAndTheNewFile) {
  CliOptions options;
  ASSERT_EQ(ParseCliArguments({"pack", "BK.AFS", "--from", "edits", "-o", "new/BK.AFS"}, options),
            UsageError{});
  EXPECT_EQ(options.command, CliCommand::Pack);
  EXPECT_EQ(options.files, std::vector<std::string>{"BK.AFS"});
  EXPECT_EQ(options.fromDirectory, "edits");
  EXPECT_EQ(options.outputFile, "new/BK.AFS");
  EXPECT_TRUE(options.outputDirectory.empty());
  EXPECT_FALSE(options.dryRun);
  EXPECT_FALSE(options.mapToNearest);
  EXPECT_FALSE(options.retile);

  // One CliOptions serves both parses, so the empty outputFile below also shows that the parser
  // cleared the new/BK.AFS of the first one. No -o is given here: --dry-run lifts the demand for
  // it, which otherwise ends in PackWithoutOutput. The game file stands between options, so its
  // position is free.
  ASSERT_EQ(
      ParseCliArguments({"pack", "--dry-run", "--from", "edits", "TB.BIN", "--nearest", "--retile"},
                        options),
      UsageError{});
  EXPECT_TRUE(options.dryRun);
  EXPECT_TRUE(options.mapToNearest);
  EXPECT_TRUE(options.retile);
  EXPECT_TRUE(options.outputFile.empty());
}

TEST(PackOptions, SaysWhatIsMissingOrWrong) {
  using enum UsageErrorCode;
  struct Case {
    std::vector<std::string> arguments;
    UsageError problem;
  };
  // Each problem is compared as a whole, so a field not named here must keep its default. An
  // unknown option is reported with its dashes, as --format, while a known one with a missing or
  // unwanted value is reported without them, as from or retile.
  const Case cases[] = {
      {{"pack", "--from", "edits", "-o", "new"}, {.code = PackWithoutGameFile}},
      {{"pack", "A", "B", "--from", "edits", "-o", "new"},
       {.code = PackTakesOneGameFile, .count = 2}},
      {{"pack", "A", "-o", "new"}, {.code = PackWithoutFrom}},
      {{"pack", "A", "--from", "edits"}, {.code = PackWithoutOutput}},
      {{"pack", "A", "--from", "", "-o", "new"}, {.code = FromFolderEmpty}},
      {{"pack", "A", "--from"}, {.code = LongOptionNeedsValue, .text = "from"}},
      {{"pack", "A", "--from", "edits", "--format", "png"},
       {.code = LongOptionUnknown, .text = "--format"}},
      {{"convert", "--dry-run", "A"}, {.code = LongOptionUnknown, .text = "--dry-run"}},
      {{"convert", "--nearest", "A"}, {.code = LongOptionUnknown, .text = "--nearest"}},
      {{"convert", "--retile", "A"}, {.code = LongOptionUnknown, .text = "--retile"}},
      {{"pack", "A", "--from", "edits", "--dry-run", "--retile=16"},
       {.code = LongOptionTakesNoValue, .text = "retile"}},
  };
  for (const Case& c : cases) {
    CliOptions options;
    // The label is the second argument, so each case needs at least two; a bare pack would read
    // past the vector's end.
    EXPECT_EQ(ParseCliArguments(c.arguments, options), c.problem) << c.arguments[1];
  }
}

}  // namespace
