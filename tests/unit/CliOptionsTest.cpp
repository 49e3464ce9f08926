// The command line as GNU tools read theirs: every form of an option gives the same options, every
// mistake one line in the words of GNU's getopt, and every help within 80 columns.
#include "cli/CliOptions.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Arguments = std::vector<std::string>;

// The five forms mix separated, attached and "=" values, shortened long names, and options placed
// after a file. An option keeps its meaning after the first file, until "--" ends the options.
TEST(CliOptions, EveryFormOfAnOptionReadsTheSame) {
  const Arguments forms[] = {
      {"convert", "-o", "out", "--format", "png", "--background", "FF8000", "a", "-b"},
      {"convert", "-oout", "-fpng", "-bFF8000", "a", "-b"},
      {"convert", "--output=out", "--format=PNG", "--background=ff8000", "a", "-b"},
      {"convert", "--out", "out", "--form=Png", "--back", "FF8000", "a", "-b"},
      {"convert", "a", "--output", "out", "-f", "png", "-b", "FF8000", "--", "-b"},
  };
  for (const Arguments& arguments : forms) {
    CliOptions o;
    const std::string problem = ParseCliArguments(arguments, o);
    // The first form's "-b" before "a" is an option; after "--" it is a file.
    if (arguments.back() == "-b" && arguments[arguments.size() - 2] != "--") {
      // A last "-b" with no "--" before it is an option without its colour, so the parser must
      // report a problem and the form's values are not compared.
      EXPECT_NE(problem, "") << arguments[1];
      continue;
    }
    ASSERT_EQ(problem, "") << arguments[1];
    EXPECT_EQ(o.command, CliCommand::Convert);
    EXPECT_EQ(o.outputDirectory, "out");
    EXPECT_EQ(o.format, OutputFormat::Png);
    // Two hexadecimal digits make each component in the order red, green, blue: FF is 255, 80 is
    // 128 and 00 is 0.
    EXPECT_EQ(o.background[0], 255);
    EXPECT_EQ(o.background[1], 128);
    EXPECT_EQ(o.background[2], 0);
    // The "--" is not itself kept as a file, and the files stay in the order given.
    EXPECT_EQ(o.files, (Arguments{"a", "-b"}));
  }
}

// One CliOptions serves all the calls, so the parser must start its file list afresh: if it
// appended, the second call would give "a", "a", "b".
TEST(CliOptions, ReadsTheSwitchesOfEachCommand) {
  CliOptions o;
  // Three one-letter switches share a single dash here, which works because none of them takes a
  // value.
  ASSERT_EQ(ParseCliArguments({"convert", "-nqv", "--view", "a"}, o), "");
  EXPECT_TRUE(o.noClobber && o.quiet && o.verbose && o.viewOnly);
  ASSERT_EQ(ParseCliArguments({"list", "--js", "a", "b"}, o), "");
  EXPECT_TRUE(o.json);
  EXPECT_EQ(o.files, (Arguments{"a", "b"}));
  // A lone "-" is a value and not an option, and it is exempt from the rule that a sheet's name
  // ends in .png. The next call shows that the ending may be in capitals.
  ASSERT_EQ(ParseCliArguments({"sheet", "a", "-o", "-"}, o), "");
  EXPECT_EQ(o.outputFile, "-");
  ASSERT_EQ(ParseCliArguments({"sheet", "a", "--output=S.PNG"}, o), "");
  EXPECT_EQ(o.outputFile, "S.PNG");
}

// A request for help or the version wins over what the command still lacks: "convert --help" has
// no input file and "sheet x -h" has no -o, yet neither is a problem. The topic is the command
// named beside the request, or Help when there is none, as with "-h convert", where the option
// comes first.
TEST(CliOptions, HelpAndVersionWhereverTheyAreAsked) {
  const struct {
    Arguments arguments;
    CliCommand command;
    CliCommand topic;
  } cases[] = {
      {{"--help"}, CliCommand::Help, CliCommand::Help},
      {{"-h", "convert"}, CliCommand::Help, CliCommand::Help},
      {{"help"}, CliCommand::Help, CliCommand::Help},
      {{"help", "pack"}, CliCommand::Help, CliCommand::Pack},
      {{"convert", "--help"}, CliCommand::Help, CliCommand::Convert},
      {{"sheet", "x", "-h"}, CliCommand::Help, CliCommand::Sheet},
      {{"list", "--he"}, CliCommand::Help, CliCommand::List},
      {{"-V"}, CliCommand::Version, CliCommand::Help},
      {{"--version"}, CliCommand::Version, CliCommand::Help},
      {{"--vers"}, CliCommand::Version, CliCommand::Help},
  };
  for (const auto& c : cases) {
    CliOptions o;
    ASSERT_EQ(ParseCliArguments(c.arguments, o), "") << c.arguments[0];
    EXPECT_EQ(o.command, c.command) << c.arguments[0];
    EXPECT_EQ(o.helpTopic, c.topic) << c.arguments[0];
  }
}

TEST(CliOptions, SaysWhatIsWrongInOneLine) {
  const struct {
    Arguments arguments;
    const char* problem;
  } cases[] = {
      {{}, "no command given"},
      {{"shrink", "a"}, "unknown command 'shrink'"},
      {{"help", "shrink"}, "unknown command 'shrink'"},
      {{"convert"}, "no input file given"},
      {{"convert", "-o"}, "option requires an argument -- 'o'"},
      {{"convert", "a", "--output"}, "option '--output' requires an argument"},
      {{"convert", "-x", "a"}, "invalid option -- 'x'"},
      {{"convert", "--colour", "a"}, "unrecognized option '--colour'"},
      {{"convert", "--view=yes", "a"}, "option '--view' doesn't allow an argument"},
      {{"convert", "--v", "a"}, "option '--v' is ambiguous; possibilities: '--view' '--verbose'"},
      {{"convert", "--background", "FFF", "a"},
       "invalid colour 'FFF' for --background: it is six hexadecimal digits, RRGGBB"},
      {{"convert", "-b", "GG0000", "a"},
       "invalid colour 'GG0000' for --background: it is six hexadecimal digits, RRGGBB"},
      {{"convert", "--format", "gif", "a"}, "invalid format 'gif': it is bmp or png"},
      {{"convert", "-o", "", "a"}, "option -o (--output) needs a name"},
      {{"list", "-o", "out", "a"}, "invalid option -- 'o'"},
      {{"list", "--view", "a"}, "unrecognized option '--view'"},
      {{"sheet", "a", "-o", "a.bmp"},
       "the sheet is a PNG file: its name must end in .png, not 'a.bmp'"},
      {{"sheet", "a"}, "sheet needs -o SHEET.png, the file to write (or - for standard output)"},
  };
  for (const auto& c : cases) {
    CliOptions o;
    // The first case has no arguments at all, so the message must not index into the list without
    // asking whether it is empty.
    EXPECT_EQ(ParseCliArguments(c.arguments, o), c.problem)
        << (c.arguments.empty() ? "" : c.arguments[0]);
  }
}

TEST(CliOptions, EveryHelpFitsEightyColumns) {
  for (CliCommand topic : {CliCommand::Help, CliCommand::Convert, CliCommand::List,
                           CliCommand::Pack, CliCommand::Sheet}) {
    // getline drops the line break, so the 80 counts the text alone. It counts bytes, so a
    // character outside ASCII would weigh more than its one column.
    std::istringstream text(UsageText(topic));
    std::string line;
    while (std::getline(text, line)) EXPECT_LE(line.size(), 80u) << line;
  }
}

}  // namespace
