#pragma once

#include <string>
#include <vector>

enum class CliCommand { Convert, List, Pack, Sheet, Help, Version };
enum class OutputFormat { Bmp, Png };

struct CliOptions {
  CliCommand command = CliCommand::Help;
  std::string outputDirectory;          // -o DIR; empty for the current directory
  OutputFormat format = OutputFormat::Bmp;
  int background[3] = {255, 255, 255};  // --background RRGGBB: red, green, blue
  bool viewOnly = false;                // --view: decode and check, write nothing
  std::string fromDirectory;            // pack --from DIR: the edited pictures
  std::string outputFile;               // pack -o NEWFILE, the game file to write; sheet -o FILE
  bool dryRun = false;                  // pack --dry-run: say what would change, write nothing
  bool mapToNearest = false;            // pack --nearest: pixels of colours outside the palette
                                        // take the nearest colour of it
  bool replacePalette = false;          // pack --palette: an indexed file's colour table is
                                        // stored as the picture's palette
  std::vector<std::string> files;       // convert and list: the inputs; pack, sheet: the one FILE
};

// Reads the command line (without the program name). Returns an empty string and fills options, or
// a sentence that says what is wrong with the command line.
std::string ParseCliArguments(const std::vector<std::string>& arguments, CliOptions& options);

// The text of --help.
extern const char* const kUsageText;
