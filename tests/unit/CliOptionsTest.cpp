// The command line as GNU tools read theirs: every form of an option gives the same options, every
// mistake its code with what was typed (and one line in the words of GNU's getopt), and every help
// within 80 columns.
#include "cli/CliOptions.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

// How GoogleTest shows a problem: its code and fields, and the line that they make.
void PrintTo(const UsageError& error, std::ostream* out) {
  *out << "code " << static_cast<int>(error.code) << " ('" << error.text << "', " << error.count
       << "): " << UsageErrorText(error);
}

namespace {

using Arguments = std::vector<std::string>;

// True when the arguments parse without a problem, with the result left in options. The problem
// itself is dropped here, so the tests that compare problems call ParseCliArguments directly.
bool Read(const Arguments& arguments, CliOptions& options) {
  return ParseCliArguments(arguments, options).code == UsageErrorCode::None;
}

TEST(CliOptions, EveryFormOfAnOptionReadsTheSame) {
  // The first four forms end in a bare "-b" and must fail; the last two put "--" before it and
  // must succeed. The loop tells the two kinds apart by the last two arguments, so a new form has
  // to keep one of these endings.
  const Arguments forms[] = {
      {"convert", "-o", "out", "--format", "png", "--background", "FF8000", "a", "-b"},
      {"convert", "-oout", "-fpng", "-bFF8000", "a", "-b"},
      {"convert", "--output=out", "--format=PNG", "--background=ff8000", "a", "-b"},
      {"convert", "--out", "out", "--form=Png", "--back", "FF8000", "a", "-b"},
      {"convert", "a", "--output", "out", "-f", "png", "-b", "FF8000", "--", "-b"},
      {"convert", "a", "-o", "out", "-f", "png", "-b", "#ff8000", "--",
       "-b"},  // as pickers copy it
  };
  for (const Arguments& arguments : forms) {
    CliOptions o;
    const UsageError problem = ParseCliArguments(arguments, o);
    // The first form's "-b" before "a" is an option; after "--" it is a file.
    if (arguments.back() == "-b" && arguments[arguments.size() - 2] != "--") {
      // Options are still read after the file "a", so the closing "-b" asks for a value and
      // nothing follows it. The text is the option's letter without its dash.
      EXPECT_EQ(problem, (UsageError{.code = UsageErrorCode::ShortOptionNeedsValue, .text = "b"}))
          << arguments[1];
      continue;
    }
    // A default-made UsageError is the answer of a parse that found nothing wrong; the fields of
    // the options are compared only after that.
    ASSERT_EQ(problem, UsageError{}) << arguments[1];
    EXPECT_EQ(o.command, CliCommand::Convert);
    EXPECT_EQ(o.outputDirectory, "out");
    EXPECT_EQ(o.format, OutputFormat::Png);
    // The six digits are red, green and blue in that order: FF8000 gives 0xFF = 255, 0x80 = 128
    // and 0x00 = 0. Lower-case digits and one leading "#" must give the same three bytes.
    EXPECT_EQ(o.background[0], 255);
    EXPECT_EQ(o.background[1], 128);
    EXPECT_EQ(o.background[2], 0);
    EXPECT_EQ(o.files, (Arguments{"a", "-b"}));
  }
}

TEST(CliOptions, ReadsTheSwitchesOfEachCommand) {
  // One object serves four parses on purpose: a parse must clear what the one before it left. If
  // files were appended instead, the list command below would see "a", "a", "b" and not "a", "b".
  CliOptions o;
  // Three switches share one dash here, and "--view" is a complete name, so it is taken although
  // "--v" alone would also fit "--verbose".
  ASSERT_TRUE(Read({"convert", "-nqv", "--view", "a"}, o));
  EXPECT_TRUE(o.noClobber && o.quiet && o.verbose && o.viewOnly);
  // "--js" is enough for "--json", as a long name may be cut short while it still fits only one
  // option of the command.
  ASSERT_TRUE(Read({"list", "--js", "a", "b"}, o));
  EXPECT_TRUE(o.json);
  EXPECT_EQ(o.files, (Arguments{"a", "b"}));
  // "-" is accepted as the sheet's output although it has no .png ending; the ending of a real
  // name may be in capitals, as in the next case.
  ASSERT_TRUE(Read({"sheet", "a", "-o", "-"}, o));
  EXPECT_EQ(o.outputFile, "-");
  ASSERT_TRUE(Read({"sheet", "a", "--output=S.PNG"}, o));
  EXPECT_EQ(o.outputFile, "S.PNG");
}

TEST(CliOptions, HelpAndVersionWhereverTheyAreAsked) {
  const std::optional<CliCommand> tool;  // the help of the whole tool
  // Asking for help or the version succeeds even where the command line would otherwise be
  // refused, such as convert without a file or sheet without an output. When both are asked, as in
  // "--help -V", the first one wins. A command after "--version" does not become a topic.
  const struct {
    Arguments arguments;
    CliCommand command;
    std::optional<CliCommand> topic;
  } cases[] = {
      {{"--help"}, CliCommand::Help, tool},
      {{"-h", "convert"}, CliCommand::Help, CliCommand::Convert},
      {{"--help", "sheet"}, CliCommand::Help, CliCommand::Sheet},
      {{"--help", "-V"}, CliCommand::Help, tool},
      {{"help"}, CliCommand::Help, tool},
      {{"help", "pack"}, CliCommand::Help, CliCommand::Pack},
      {{"help", "help"}, CliCommand::Help, CliCommand::Help},
      {{"--help", "help"}, CliCommand::Help, CliCommand::Help},
      {{"convert", "--help"}, CliCommand::Help, CliCommand::Convert},
      {{"sheet", "x", "-h"}, CliCommand::Help, CliCommand::Sheet},
      {{"list", "--he"}, CliCommand::Help, CliCommand::List},
      {{"-V"}, CliCommand::Version, tool},
      {{"--version"}, CliCommand::Version, tool},
      {{"--vers"}, CliCommand::Version, tool},
      {{"--version", "convert"}, CliCommand::Version, tool},
  };
  for (const auto& c : cases) {
    // Fresh options for each case, so a topic cannot carry over from the case before.
    CliOptions o;
    ASSERT_TRUE(Read(c.arguments, o)) << c.arguments[0];
    EXPECT_EQ(o.command, c.command) << c.arguments[0];
    EXPECT_EQ(o.helpTopic, c.topic) << c.arguments[0];
  }
}

TEST(CliOptions, SaysWhatIsWrongAndWithWhatWasTyped) {
  using enum UsageErrorCode;
  const struct {
    Arguments arguments;
    // Fields that a case does not name keep their defaults and are compared too. An unknown long
    // option is kept as typed with its dashes but without its value, so "--colour=red" gives
    // "--colour"; a known one is kept as its full name without dashes.
    UsageError problem;
  } cases[] = {
      {{}, {.code = NoCommand}},
      {{"-q"}, {.code = ShortOptionUnknown, .text = "q"}},
      {{"shrink", "a"}, {.code = UnknownCommand, .text = "shrink"}},
      {{"help", "shrink"}, {.code = UnknownCommand, .text = "shrink"}},
      {{"help", "convert", "list"}, {.code = HelpTakesOneCommand}},
      {{"--help", "shrink"}, {.code = UnknownCommand, .text = "shrink"}},
      {{"--help", "convert", "list"}, {.code = HelpTakesOneCommand}},
      {{"convert"}, {.code = NoInputFile}},
      {{"list", "--json"}, {.code = NoInputFile}},
      {{"convert", "-o"}, {.code = ShortOptionNeedsValue, .text = "o"}},
      {{"convert", "a", "--output"}, {.code = LongOptionNeedsValue, .text = "output"}},
      {{"convert", "-x", "a"}, {.code = ShortOptionUnknown, .text = "x"}},
      {{"convert", "--colour", "a"}, {.code = LongOptionUnknown, .text = "--colour"}},
      {{"convert", "--colour=red", "a"}, {.code = LongOptionUnknown, .text = "--colour"}},
      {{"convert", "--view=yes", "a"}, {.code = LongOptionTakesNoValue, .text = "view"}},
      {{"convert", "--v", "a"},
       {.code = LongOptionAmbiguous, .text = "--v", .candidates = {"view", "verbose"}}},
      {{"convert", "--background", "FFF", "a"}, {.code = ColourInvalid, .text = "FFF"}},
      {{"convert", "-b", "GG0000", "a"}, {.code = ColourInvalid, .text = "GG0000"}},
      {{"convert", "-b", "#FFF", "a"}, {.code = ColourInvalid, .text = "#FFF"}},
      {{"convert", "-b", "##FFFFFF", "a"}, {.code = ColourInvalid, .text = "##FFFFFF"}},
      {{"pack", "a", "--from", "e", "-o", "-"}, {.code = PackToStandardOutput}},
      {{"convert", "--format", "gif", "a"}, {.code = FormatUnknown, .text = "gif"}},
      {{"convert", "-o", "", "a"}, {.code = OutputNameEmpty}},
      {{"list", "-o", "out", "a"}, {.code = ShortOptionUnknown, .text = "o"}},
      {{"list", "--view", "a"}, {.code = LongOptionUnknown, .text = "--view"}},
      {{"sheet"}, {.code = SheetWithoutGameFile}},
      {{"sheet", "a", "b", "-o", "s.png"}, {.code = SheetTakesOneGameFile, .count = 2}},
      {{"sheet", "a", "-o", "a.bmp"}, {.code = SheetNotPng, .text = "a.bmp"}},
      {{"sheet", "a", "-o", "png"}, {.code = SheetNotPng, .text = "png"}},
      {{"sheet", "a"}, {.code = SheetWithoutOutput}},
  };
  for (const auto& c : cases) {
    CliOptions o;
    // The first case has no arguments at all, so the message must test for that before it takes
    // the first and last of them.
    EXPECT_EQ(ParseCliArguments(c.arguments, o), c.problem)
        << (c.arguments.empty() ? "" : c.arguments[0] + " " + c.arguments.back());
  }
}

// The words that v4conv prints for a problem, one line in GNU's words where getopt has them:
// scripts and users know these lines from every other tool.
TEST(CliOptions, ProblemsAreSaidInOneLineInGnuWords) {
  using enum UsageErrorCode;
  // The words carry no program name and no line end. Dashes are added to a known option's name and
  // to the candidates, so "output" becomes '--output', while "--colour" already has them and is
  // quoted as it is.
  const struct {
    UsageError problem;
    const char* words;
  } cases[] = {
      {{.code = ShortOptionNeedsValue, .text = "o"}, "option requires an argument -- 'o'"},
      {{.code = ShortOptionUnknown, .text = "x"}, "invalid option -- 'x'"},
      {{.code = LongOptionUnknown, .text = "--colour"}, "unrecognized option '--colour'"},
      {{.code = LongOptionNeedsValue, .text = "output"}, "option '--output' requires an argument"},
      {{.code = LongOptionTakesNoValue, .text = "view"},
       "option '--view' doesn't allow an argument"},
      {{.code = LongOptionAmbiguous, .text = "--v", .candidates = {"view", "verbose"}},
       "option '--v' is ambiguous; possibilities: '--view' '--verbose'"},
      {{.code = PackTakesOneGameFile, .count = 3}, "pack takes one game file or folder, not 3"},
      {{.code = SheetNotPng, .text = "a.bmp"},
       "the sheet is a PNG file: its name must end in .png, not 'a.bmp'"},
      {{.code = SheetNotPng, .text = "my sheet.bmp"},
       "the sheet is a PNG file: its name must end in .png, not 'my sheet.bmp'"},
  };
  for (const auto& c : cases) EXPECT_EQ(UsageErrorText(c.problem), c.words);
  // No problem gives no words.
  EXPECT_EQ(UsageErrorText({}), "");
}

TEST(CliOptions, EveryHelpFitsEightyColumns) {
  // The empty optional stands for the help of the whole tool. The topics are listed by hand, so
  // the help of a new command is checked only once it is added here.
  for (const std::optional<CliCommand> topic :
       {std::optional<CliCommand>(), std::optional(CliCommand::Help),
        std::optional(CliCommand::Convert), std::optional(CliCommand::List),
        std::optional(CliCommand::Pack), std::optional(CliCommand::Sheet)}) {
    // getline drops the line end, so a line of exactly 80 characters passes. The size counts
    // bytes, so a character outside ASCII would count more than once.
    std::istringstream text(UsageText(topic));
    std::string line;
    while (std::getline(text, line)) EXPECT_LE(line.size(), 80u) << line;
  }
}

}  // namespace
