// The command line of pack: its own -o (a file, where convert's is a directory) and its checks.
#include <gtest/gtest.h>

#include "cli/CliOptions.h"

namespace {

TEST(PackOptions, ReadsTheGameFileTheDirectoryAndTheNewFile) {
  CliOptions options;
  ASSERT_EQ(ParseCliArguments({"pack", "BK.AFS", "--from", "edits", "-o", "new/BK.AFS"}, options),
            "");
  EXPECT_EQ(options.command, CliCommand::Pack);
  EXPECT_EQ(options.files, std::vector<std::string>{"BK.AFS"});
  EXPECT_EQ(options.fromDirectory, "edits");
  EXPECT_EQ(options.outputFile, "new/BK.AFS");
  EXPECT_TRUE(options.outputDirectory.empty());
  EXPECT_FALSE(options.dryRun);
  EXPECT_FALSE(options.mapToNearest);
  EXPECT_FALSE(options.retile);

  ASSERT_EQ(
      ParseCliArguments({"pack", "--dry-run", "--from", "edits", "TB.BIN", "--nearest", "--retile"},
                        options),
      "");
  EXPECT_TRUE(options.dryRun);
  EXPECT_TRUE(options.mapToNearest);
  EXPECT_TRUE(options.retile);
  EXPECT_TRUE(options.outputFile.empty());
}

TEST(PackOptions, SaysWhatIsMissingOrWrong) {
  struct Case {
    std::vector<std::string> arguments;
    const char* problem;
  };
  const Case cases[] = {
      {{"pack", "--from", "edits", "-o", "new"}, "pack needs the game file"},
      {{"pack", "A", "B", "--from", "edits", "-o", "new"},
       "pack takes one game file or folder, not 2"},
      {{"pack", "A", "-o", "new"}, "pack needs --from DIR"},
      {{"pack", "A", "--from", "edits"}, "pack needs -o NEWFILE"},
      {{"pack", "A", "--from"}, "option '--from' requires an argument"},
      {{"pack", "A", "--from", "edits", "--format", "png"}, "unrecognized option '--format'"},
      {{"convert", "--dry-run", "A"}, "unrecognized option '--dry-run'"},
      {{"convert", "--nearest", "A"}, "unrecognized option '--nearest'"},
      {{"convert", "--retile", "A"}, "unrecognized option '--retile'"},
      {{"pack", "A", "--from", "edits", "--dry-run", "--retile=16"},
       "option '--retile' doesn't allow an argument"},
  };
  for (const Case& c : cases) {
    CliOptions options;
    const std::string problem = ParseCliArguments(c.arguments, options);
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.problem << " <- " << problem;
  }
}

}  // namespace
