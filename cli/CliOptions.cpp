// The command line read by getopt_long, which glibc has and mingw-w64 has too: one reader of
// options for both systems. Its own messages are off (opterr); every problem is a UsageError,
// said in v4conv's own words (UsageErrorText), so that the same command line gets the same line
// on every system.
#include "cli/CliOptions.h"

#include <getopt.h>

#include <cctype>

namespace {

// The options that have no short form get codes past every character.
enum LongOnlyOption : int {
  kView = 256,
  kJson,
  kFrom,
  kDryRun,
  kNearest,
  kPalette,
  kRetile,
  kShow,
  kAll
};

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
    {"retile", no_argument, nullptr, kRetile},  // new sprite tiles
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
// ':'): the mistakes that GNU tools name for the same command line.
UsageError OptionProblem(const std::string& element, int code, const option* longOptions) {
  if (element.compare(0, 2, "--") != 0) {
    const std::string letter(1, static_cast<char>(optopt));
    if (code == ':') return {.code = UsageErrorCode::ShortOptionNeedsValue, .text = letter};
    return {.code = UsageErrorCode::ShortOptionUnknown, .text = letter};
  }
  const std::size_t equals = element.find('=');
  const std::string name = element.substr(2, equals == std::string::npos ? equals : equals - 2);
  const option* match = nullptr;
  std::vector<std::string> candidates;
  for (const option* o = longOptions; o->name != nullptr; ++o) {
    const std::string candidate = o->name;
    if (candidate == name) {
      match = o;
      candidates = {candidate};
      break;
    }
    if (candidate.compare(0, name.size(), name) != 0) continue;
    match = o;
    candidates.push_back(candidate);
  }
  const std::string typed = element.substr(0, equals);
  if (candidates.empty()) return {.code = UsageErrorCode::LongOptionUnknown, .text = typed};
  if (candidates.size() > 1) {
    return {.code = UsageErrorCode::LongOptionAmbiguous, .text = typed, .candidates = candidates};
  }
  if (code == ':') return {.code = UsageErrorCode::LongOptionNeedsValue, .text = match->name};
  return {.code = UsageErrorCode::LongOptionTakesNoValue, .text = match->name};
}

// Reads the options and files of the command parsing (Help: the tool's own options, before the
// command) from arguments[first] on. Sets finished when the options ask for the help or the
// version, which end the reading.
UsageError ParseCommand(const std::vector<std::string>& arguments, std::size_t first,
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
        if (value.empty()) return {.code = UsageErrorCode::OutputNameEmpty};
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
          return {.code = UsageErrorCode::FormatUnknown, .text = value};
        }
        break;
      case 'b':
        if (!ParseColour(value, options.background)) {
          return {.code = UsageErrorCode::ColourInvalid, .text = value};
        }
        break;
      case kView: options.viewOnly = true; break;
      case 'n': options.noClobber = true; break;
      case 'q': options.quiet = true; break;
      case 'v': options.verbose = true; break;
      case kJson: options.json = true; break;
      case kFrom:
        if (value.empty()) return {.code = UsageErrorCode::FromFolderEmpty};
        options.fromDirectory = value;
        break;
      case kDryRun: options.dryRun = true; break;
      case kNearest: options.mapToNearest = true; break;
      case kPalette: options.replacePalette = true; break;
      case kRetile: options.retile = true; break;
      case kShow:
        if (value.empty()) return {.code = UsageErrorCode::ShowFolderEmpty};
        options.showDirectory = value;
        break;
      case kAll: options.everyMask = true; break;
      default:
        return {.code = UsageErrorCode::ShortOptionUnknown,
                .text = std::string(1, static_cast<char>(code))};
    }
  }
  // What follows "--" is files, whatever they look like.
  for (int i = optind; i < argc; ++i) options.files.push_back(words[static_cast<std::size_t>(i)]);
  return {};
}

// What each command needs beyond its options' own values.
UsageError CheckCommand(const CliOptions& options) {
  const std::size_t count = options.files.size();
  switch (options.command) {
    case CliCommand::Convert:
    case CliCommand::List:
      if (count == 0) return {.code = UsageErrorCode::NoInputFile};
      return {};
    case CliCommand::Pack:
      if (count == 0) return {.code = UsageErrorCode::PackWithoutGameFile};
      if (count > 1) return {.code = UsageErrorCode::PackTakesOneGameFile, .count = count};
      if (options.fromDirectory.empty()) return {.code = UsageErrorCode::PackWithoutFrom};
      if (options.outputFile.empty() && !options.dryRun) {
        return {.code = UsageErrorCode::PackWithoutOutput};
      }
      return {};
    case CliCommand::Sheet: {
      if (count == 0) return {.code = UsageErrorCode::SheetWithoutGameFile};
      if (count > 1) return {.code = UsageErrorCode::SheetTakesOneGameFile, .count = count};
      const std::string& sheet = options.outputFile;
      if (sheet.empty()) return {.code = UsageErrorCode::SheetWithoutOutput};
      if (sheet != "-" && (sheet.size() < 4 || Lowered(sheet.substr(sheet.size() - 4)) != ".png")) {
        return {.code = UsageErrorCode::SheetNotPng, .text = sheet};
      }
      return {};
    }
    case CliCommand::Mask:
      if (count == 0) return {.code = UsageErrorCode::NoInputFile};
      if (options.outputDirectory.empty()) return {.code = UsageErrorCode::MaskWithoutOutput};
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

UsageError ParseCliArguments(const std::vector<std::string>& arguments, CliOptions& options) {
  options = CliOptions{};
  bool finished = false;
  // The tool's own options, before the command; the command and what follows it are left over.
  UsageError problem = ParseCommand(arguments, 0, CliCommand::Help, options, finished);
  if (problem.code != UsageErrorCode::None || finished) return problem;
  const std::size_t first = arguments.size() - options.files.size();
  options.files.clear();
  if (first >= arguments.size()) return {.code = UsageErrorCode::NoCommand};

  const std::string& word = arguments[first];
  if (word == "help") {
    options.command = CliCommand::Help;
    if (arguments.size() == first + 1) return {};
    if (arguments.size() > first + 2) return {.code = UsageErrorCode::HelpTakesOneCommand};
    options.helpTopic = CommandNamed(arguments[first + 1]);
    if (options.helpTopic == CliCommand::Help) {
      return {.code = UsageErrorCode::UnknownCommand, .text = arguments[first + 1]};
    }
    return {};
  }
  options.command = CommandNamed(word);
  if (options.command == CliCommand::Help) {
    return {.code = UsageErrorCode::UnknownCommand, .text = word};
  }
  problem = ParseCommand(arguments, first + 1, options.command, options, finished);
  if (problem.code != UsageErrorCode::None || finished) return problem;
  return CheckCommand(options);
}
