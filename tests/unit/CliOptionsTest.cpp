#include "cli/CliOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(CliOptions, ReadsTheConvertOptions) {
  CliOptions o;
  ASSERT_EQ(ParseCliArguments({"convert", "-o", "out", "--background", "FF8000", "--view", "a",
                               "--format", "png", "--", "-b"},
                              o),
            "");
  EXPECT_EQ(o.command, CliCommand::Convert);
  EXPECT_EQ(o.outputDirectory, "out");
  EXPECT_EQ(o.background[0], 255);
  EXPECT_EQ(o.background[1], 128);
  EXPECT_EQ(o.background[2], 0);
  EXPECT_TRUE(o.viewOnly);
  EXPECT_EQ(o.format, OutputFormat::Png);
  EXPECT_EQ(o.files, (std::vector<std::string>{"a", "-b"}));
}

TEST(CliOptions, RefusesWhatItDoesNotKnow) {
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"shrink", "a"},
      {"convert"},
      {"convert", "-o"},
      {"convert", "--background", "FFF", "a"},
      {"convert", "--background", "GG0000", "a"},
      {"convert", "--format", "gif", "a"},
      {"convert", "--colour", "a"},
      {"list", "-o", "out", "a"},
      {"list", "--view", "a"},
  };
  for (const auto& arguments : wrong) {
    CliOptions o;
    EXPECT_NE(ParseCliArguments(arguments, o), "") << (arguments.empty() ? "" : arguments[0]);
  }
}

}  // namespace
