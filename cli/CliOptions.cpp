#include "cli/CliOptions.h"

#include <cctype>

const char* const kUsageText =
    "usage: v4conv convert [-o DIR] [--format bmp|png] [--background RRGGBB] [--view] FILE...\n"
    "       v4conv list FILE...\n"
    "       v4conv pack GAMEFILE --from DIR -o NEWFILE [--dry-run] [--nearest] [--palette]\n"
    "       v4conv sheet FILE -o SHEET.png\n"
    "       v4conv --help | --version\n"
    "\n"
    "Converts the pictures of the game files BK.AFS, BU.BIN, FC.BIN, PR.BIN and TB.BIN, which are\n"
    "recognised by their exact size, into numbered BMP (or PNG) files.\n"
    "\n"
    "  convert            write every picture of each FILE, one file after the other\n"
    "  list               print one line per picture: name, width, height, bits, translucency\n"
    "  -o DIR             write into DIR (default: the current directory)\n"
    "  --format bmp|png   BMP as the desktop program writes it (default), or indexed PNG that\n"
    "                     keeps the palette and its alpha\n"
    "  --background RRGGBB  colour that translucent pictures are blended over in BMP (default FFFFFF)\n"
    "  --view             decode and check every picture, write nothing\n"
    "\n"
    "  pack               put edited pictures back: each picture of GAMEFILE whose file, named\n"
    "                     as convert names it (.BMP or .png), is in DIR is rebuilt from it, and\n"
    "                     everything else stays byte for byte; NEWFILE has GAMEFILE's size and\n"
    "                     GAMEFILE is not changed. Every file of the picture's size is read as\n"
    "                     colours (an indexed file through its own colour table) and each pixel\n"
    "                     takes the entry of the picture's palette that has its colour (with its\n"
    "                     alpha, where the file has alpha); no colour of the palette changes.\n"
    "                     A file without alpha of a translucent picture (its 24-bit BMP,\n"
    "                     flattened onto a background) is taken only unedited: to edit such a\n"
    "                     picture, save it with alpha or convert with --format png. When any\n"
    "                     picture cannot be put back, nothing is written.\n"
    "  --from DIR         the directory of edited pictures\n"
    "  -o NEWFILE         the game file to write\n"
    "  --dry-run          say for each picture what would change and what would not fit,\n"
    "                     write nothing\n"
    "  --nearest          give each pixel of a colour outside the palette the nearest colour of\n"
    "                     it (the least sum of the squared differences of red, green, blue and\n"
    "                     alpha; of equally near ones the pixel's own, else the lowest index),\n"
    "                     and say how many pixels were mapped\n"
    "  --palette          store the colour table of each indexed file as its picture's palette,\n"
    "                     entry for entry, and name the pictures that share that table\n"
    "\n"
    "  sheet              draw every picture of FILE as a thumbnail captioned with its name and\n"
    "                     size, in one PNG file, SHEET.png; translucent pictures show over a\n"
    "                     checkerboard\n"
    "\n"
    "Exit status: 0 when every picture was written, 1 for a usage error, 2 when an input could not\n"
    "be read or recognised, or a picture was skipped, could not be written or could not be put\n"
    "back.\n";

namespace {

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

// Reads the option of pack at arguments[i], and its value, which it steps over.
std::string ParsePackOption(const std::vector<std::string>& arguments, std::size_t& i,
                            CliOptions& options) {
  const std::string& argument = arguments[i];
  if (argument == "--dry-run") {
    options.dryRun = true;
    return {};
  }
  if (argument == "--nearest") {
    options.mapToNearest = true;
    return {};
  }
  if (argument == "--palette") {
    options.replacePalette = true;
    return {};
  }
  if (argument != "-o" && argument != "--from") return "unknown option '" + argument + "'";
  if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
    return "option " + argument + (argument == "-o" ? " needs a file" : " needs a directory");
  }
  (argument == "-o" ? options.outputFile : options.fromDirectory) = arguments[++i];
  return {};
}

// What pack needs beyond its options' own values.
std::string CheckPackOptions(const CliOptions& options) {
  if (options.files.empty()) return "pack needs the game file to put the pictures into";
  if (options.files.size() > 1) {
    return "pack takes one game file, not " + std::to_string(options.files.size());
  }
  if (options.fromDirectory.empty()) {
    return "pack needs --from DIR, the directory of edited pictures";
  }
  if (options.outputFile.empty() && !options.dryRun) {
    return "pack needs -o NEWFILE, the file to write";
  }
  return {};
}

std::string CheckSheetOptions(const CliOptions& options) {
  if (options.files.empty()) return "sheet needs the game file to draw";
  if (options.files.size() > 1) {
    return "sheet takes one game file, not " + std::to_string(options.files.size());
  }
  if (options.outputFile.empty()) return "sheet needs -o SHEET.png, the file to write";
  return {};
}

}  // namespace

std::string ParseCliArguments(const std::vector<std::string>& arguments, CliOptions& options) {
  options = CliOptions{};
  if (arguments.empty()) return "no command given";
  const std::string& command = arguments[0];
  if (command == "--help" || command == "-h") {
    options.command = CliCommand::Help;
    return {};
  }
  if (command == "--version") {
    options.command = CliCommand::Version;
    return {};
  }
  if (command == "convert") {
    options.command = CliCommand::Convert;
  } else if (command == "list") {
    options.command = CliCommand::List;
  } else if (command == "pack") {
    options.command = CliCommand::Pack;
  } else if (command == "sheet") {
    options.command = CliCommand::Sheet;
  } else {
    return "unknown command '" + command + "'";
  }

  const bool converting = options.command == CliCommand::Convert;
  bool onlyFiles = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool isOption = !onlyFiles && argument.size() > 1 && argument[0] == '-';
    if (!isOption) {
      options.files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      onlyFiles = true;
      continue;
    }
    if (options.command == CliCommand::Pack) {
      const std::string problem = ParsePackOption(arguments, i, options);
      if (!problem.empty()) return problem;
      continue;
    }
    if (options.command == CliCommand::Sheet) {
      if (argument != "-o") return "unknown option '" + argument + "'";
      if (i + 1 >= arguments.size() || arguments[i + 1].empty()) return "option -o needs a file";
      options.outputFile = arguments[++i];
      continue;
    }
    const bool takesValue = argument == "-o" || argument == "--format" || argument == "--background";
    if (takesValue && !converting) return "option " + argument + " belongs to convert";
    if (takesValue && i + 1 >= arguments.size()) return "option " + argument + " needs a value";
    if (argument == "-o") {
      options.outputDirectory = arguments[++i];
      if (options.outputDirectory.empty()) return "option -o needs a directory";
    } else if (argument == "--format") {
      const std::string& format = arguments[++i];
      if (format == "bmp") {
        options.format = OutputFormat::Bmp;
      } else if (format == "png") {
        options.format = OutputFormat::Png;
      } else {
        return "unknown format '" + format + "' (bmp or png)";
      }
    } else if (argument == "--background") {
      if (!ParseColour(arguments[++i], options.background)) {
        return "--background takes six hexadecimal digits RRGGBB, not '" + arguments[i] + "'";
      }
    } else if (argument == "--view" && converting) {
      options.viewOnly = true;
    } else {
      return "unknown option '" + argument + "'";
    }
  }
  if (options.command == CliCommand::Pack) return CheckPackOptions(options);
  if (options.command == CliCommand::Sheet) return CheckSheetOptions(options);
  if (options.files.empty()) return "no input file given";
  return {};
}
