// The command line read by getopt_long, which glibc has and mingw-w64 has too: one reader of
// options for both systems. Its own messages are off (opterr); every problem is said in v4conv's
// own words, one message of the catalog each (core/Words.h), so that the same command line gets
// the same line on every system.
#include "cli/CliOptions.h"

#include <getopt.h>

#include <cctype>

#include "core/Words.h"

namespace {

// The options that have no short form get codes past every character.
enum LongOnlyOption : int { kView = 256, kJson, kFrom, kDryRun, kNearest, kPalette, kShow, kAll };

// The options of one command. The short options begin with "-" (every file is handed over in its
// place, so that options may follow files whatever POSIXLY_CORRECT says) and ":" (a missing value
// is told apart from an unknown option).
struct CommandOptions {
  const char* shortOptions;
  const option* longOptions;
};

const option kConvertOptions[] = {{"output", required_argument, nullptr, 'o'},
                                  {"format", required_argument, nullptr, 'f'},
                                  {"background", required_argument, nullptr, 'b'},
                                  {"view", no_argument, nullptr, kView},
                                  {"no-clobber", no_argument, nullptr, 'n'},
                                  {"quiet", no_argument, nullptr, 'q'},
                                  {"verbose", no_argument, nullptr, 'v'},
                                  {"help", no_argument, nullptr, 'h'},
                                  {nullptr, 0, nullptr, 0}};
const option kListOptions[] = {{"json", no_argument, nullptr, kJson},
                               {"help", no_argument, nullptr, 'h'},
                               {nullptr, 0, nullptr, 0}};
const option kPackOptions[] = {
    {"from", required_argument, nullptr, kFrom}, {"output", required_argument, nullptr, 'o'},
    {"dry-run", no_argument, nullptr, kDryRun},  {"nearest", no_argument, nullptr, kNearest},
    {"palette", no_argument, nullptr, kPalette}, {"show", required_argument, nullptr, kShow},
    {"quiet", no_argument, nullptr, 'q'},        {"verbose", no_argument, nullptr, 'v'},
    {"help", no_argument, nullptr, 'h'},         {nullptr, 0, nullptr, 0}};
const option kSheetOptions[] = {{"output", required_argument, nullptr, 'o'},
                                {"help", no_argument, nullptr, 'h'},
                                {nullptr, 0, nullptr, 0}};
const option kMaskOptions[] = {{"output", required_argument, nullptr, 'o'},
                               {"all", no_argument, nullptr, kAll},
                               {"quiet", no_argument, nullptr, 'q'},
                               {"help", no_argument, nullptr, 'h'},
                               {nullptr, 0, nullptr, 0}};
const option kToolOptions[] = {{"help", no_argument, nullptr, 'h'},
                               {"version", no_argument, nullptr, 'V'},
                               {nullptr, 0, nullptr, 0}};

CommandOptions OptionsOf(CliCommand command) {
  switch (command) {
    case CliCommand::Convert: return {"-:o:f:b:nqvh", kConvertOptions};
    case CliCommand::List: return {"-:h", kListOptions};
    case CliCommand::Pack: return {"-:o:qvh", kPackOptions};
    case CliCommand::Sheet: return {"-:o:h", kSheetOptions};
    case CliCommand::Mask: return {"-:o:qh", kMaskOptions};
    case CliCommand::Help:
    case CliCommand::Version: break;
  }
  // Before the command: stop at the first word that is not an option, the command.
  return {"+:hV", kToolOptions};
}

bool ParseColour(const std::string& text, int (&rgb)[3]) {
  if (text.size() != 6) return false;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  const unsigned long value = std::stoul(text, nullptr, 16);
  rgb[0] = static_cast<int>(value >> 16 & 0xFF);
  rgb[1] = static_cast<int>(value >> 8 & 0xFF);
  rgb[2] = static_cast<int>(value & 0xFF);
  return true;
}

std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// What was wrong with the option in element (as typed) when getopt_long answered code ('?' or
// ':'), in the words GNU tools use for the same mistakes.
std::string OptionProblem(const std::string& element, int code, const option* longOptions) {
  if (element.compare(0, 2, "--") != 0) {
    const std::string letter(1, static_cast<char>(optopt));
    if (code == ':') return Words("option requires an argument -- '{1}'", letter);
    return Words("invalid option -- '{1}'", letter);
  }
  const std::size_t equals = element.find('=');
  const std::string name = element.substr(2, equals == std::string::npos ? equals : equals - 2);
  const option* match = nullptr;
  std::string candidates;
  int matches = 0;
  for (const option* o = longOptions; o->name != nullptr; ++o) {
    const std::string candidate = o->name;
    if (candidate == name) {
      match = o;
      matches = 1;
      break;
    }
    if (candidate.compare(0, name.size(), name) != 0) continue;
    match = o;
    ++matches;
    candidates += " '--" + candidate + "'";
  }
  if (matches == 0) return Words("unrecognized option '{1}'", element.substr(0, equals));
  if (matches > 1) {
    return Words("option '{1}' is ambiguous; possibilities:{2}", element.substr(0, equals),
                 candidates);
  }
  if (code == ':') return Words("option '--{1}' requires an argument", match->name);
  return Words("option '--{1}' doesn't allow an argument", match->name);
}

// Reads the options and files of the command parsing (Help: the tool's own options, before the
// command) from arguments[first] on. Sets finished when the options ask for the help or the
// version, which end the reading.
std::string ParseCommand(const std::vector<std::string>& arguments, std::size_t first,
                         CliCommand parsing, CliOptions& options, bool& finished) {
  // getopt_long takes argv as C strings; "v4conv" stands in the place of the program's name.
  std::vector<std::string> words{"v4conv"};
  words.insert(words.end(), arguments.begin() + static_cast<std::ptrdiff_t>(first),
               arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  const CommandOptions table = OptionsOf(parsing);
  optind = 0;  // starts getopt_long afresh, on glibc and mingw-w64 alike
  opterr = 0;
  for (;;) {
    const int element = optind == 0 ? 1 : optind;
    const int code = getopt_long(argc, argv.data(), table.shortOptions, table.longOptions, nullptr);
    if (code == -1) break;
    const std::string value = optarg != nullptr ? optarg : "";
    switch (code) {
      case 1: options.files.push_back(value); break;
      case '?':
      case ':':
        return OptionProblem(element < argc ? words[static_cast<std::size_t>(element)] : "", code,
                             table.longOptions);
      case 'h':
        options.helpTopic = parsing;
        options.command = CliCommand::Help;
        finished = true;
        return {};
      case 'V':
        options.command = CliCommand::Version;
        finished = true;
        return {};
      case 'o':
        if (value.empty()) return Words("option -o (--output) needs a name");
        (options.command == CliCommand::Convert || options.command == CliCommand::Mask
             ? options.outputDirectory
             : options.outputFile) = value;
        break;
      case 'f':
        if (Lowered(value) == "bmp") {
          options.format = OutputFormat::Bmp;
        } else if (Lowered(value) == "png") {
          options.format = OutputFormat::Png;
        } else {
          return Words("invalid format '{1}': it is bmp or png", value);
        }
        break;
      case 'b':
        if (!ParseColour(value, options.background)) {
          return Words(
              "invalid colour '{1}' for --background: it is six hexadecimal digits, RRGGBB", value);
        }
        break;
      case kView: options.viewOnly = true; break;
      case 'n': options.noClobber = true; break;
      case 'q': options.quiet = true; break;
      case 'v': options.verbose = true; break;
      case kJson: options.json = true; break;
      case kFrom:
        if (value.empty()) return Words("option --from needs a folder");
        options.fromDirectory = value;
        break;
      case kDryRun: options.dryRun = true; break;
      case kNearest: options.mapToNearest = true; break;
      case kPalette: options.replacePalette = true; break;
      case kShow:
        if (value.empty()) return Words("option --show needs a folder");
        options.showDirectory = value;
        break;
      case kAll: options.everyMask = true; break;
      default: return Words("invalid option -- '{1}'", std::string(1, static_cast<char>(code)));
    }
  }
  // What follows "--" is files, whatever they look like.
  for (int i = optind; i < argc; ++i) options.files.push_back(words[static_cast<std::size_t>(i)]);
  return {};
}

// What each command needs beyond its options' own values.
std::string CheckCommand(const CliOptions& options) {
  const std::size_t count = options.files.size();
  switch (options.command) {
    case CliCommand::Convert:
    case CliCommand::List:
      if (count == 0) return Words("no input file given");
      return {};
    case CliCommand::Pack:
      if (count == 0) {
        return Words("pack needs the game file (or folder) to put the pictures into");
      }
      if (count > 1) return Words("pack takes one game file or folder, not {1}", count);
      if (options.fromDirectory.empty()) return Words("pack needs --from DIR, the folder of edits");
      if (options.outputFile.empty() && !options.dryRun) {
        return Words("pack needs -o NEWFILE, the file to write (or --dry-run)");
      }
      return {};
    case CliCommand::Sheet: {
      if (count == 0) return Words("sheet needs the game file to draw");
      if (count > 1) return Words("sheet takes one game file, not {1}", count);
      const std::string& sheet = options.outputFile;
      if (sheet.empty()) {
        return Words("sheet needs -o SHEET.png, the file to write (or - for standard output)");
      }
      if (sheet != "-" && (sheet.size() < 4 || Lowered(sheet.substr(sheet.size() - 4)) != ".png")) {
        return Words("the sheet is a PNG file: its name must end in .png, not '{1}'", sheet);
      }
      return {};
    }
    case CliCommand::Mask:
      if (count == 0) return Words("no input file given");
      if (options.outputDirectory.empty()) {
        return Words("mask needs -o DIR, the folder to write the masks into");
      }
      return {};
    case CliCommand::Help:
    case CliCommand::Version: break;
  }
  return {};
}

// The command named word, or Help when word names none.
CliCommand CommandNamed(const std::string& word) {
  for (CliCommand command : {CliCommand::Convert, CliCommand::List, CliCommand::Pack,
                             CliCommand::Sheet, CliCommand::Mask}) {
    if (word == CommandName(command)) return command;
  }
  return CliCommand::Help;
}

}  // namespace

const char* CommandName(CliCommand command) {
  switch (command) {
    case CliCommand::Convert: return "convert";
    case CliCommand::List: return "list";
    case CliCommand::Pack: return "pack";
    case CliCommand::Sheet: return "sheet";
    case CliCommand::Mask: return "mask";
    case CliCommand::Help:
    case CliCommand::Version: break;
  }
  return "v4conv";
}

std::string ParseCliArguments(const std::vector<std::string>& arguments, CliOptions& options) {
  options = CliOptions{};
  bool finished = false;
  // The tool's own options, before the command; the command and what follows it are left over.
  const std::string problem = ParseCommand(arguments, 0, CliCommand::Help, options, finished);
  if (!problem.empty() || finished) return problem;
  const std::size_t first = arguments.size() - options.files.size();
  options.files.clear();
  if (first >= arguments.size()) return Words("no command given");

  const std::string& word = arguments[first];
  if (word == "help") {
    options.command = CliCommand::Help;
    if (arguments.size() == first + 1) return {};
    if (arguments.size() > first + 2) return Words("help takes one command");
    options.helpTopic = CommandNamed(arguments[first + 1]);
    if (options.helpTopic == CliCommand::Help) {
      return Words("unknown command '{1}'", arguments[first + 1]);
    }
    return {};
  }
  options.command = CommandNamed(word);
  if (options.command == CliCommand::Help) return Words("unknown command '{1}'", word);
  const std::string commandProblem =
      ParseCommand(arguments, first + 1, options.command, options, finished);
  if (!commandProblem.empty() || finished) return commandProblem;
  return CheckCommand(options);
}
