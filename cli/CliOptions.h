// The command line of v4conv: a command and its options, read the way GNU tools read theirs
// (getopt_long: "--output=DIR", "--output DIR", "-oDIR", "-o DIR", unique prefixes of long names,
// options before or after the files, "--" ending the options), the same on every system once the
// arguments are UTF-8.
#pragma once

#include <string>
#include <vector>

#include "cli/UsageError.h"

enum class CliCommand { Convert, List, Pack, Sheet, Mask, Help, Version };
enum class OutputFormat { Bmp, Png };

struct CliOptions {
  CliCommand command = CliCommand::Help;
  // Help: the command whose help is asked for (v4conv help COMMAND, v4conv COMMAND --help); Help
  // itself for the help of the whole tool.
  CliCommand helpTopic = CliCommand::Help;
  std::string outputDirectory;  // convert and mask -o DIR; empty for the current directory
  OutputFormat format = OutputFormat::Bmp;
  int background[3] = {255, 255, 255};  // --background RRGGBB: red, green, blue
  bool viewOnly = false;                // --view: decode and check, write nothing
  bool noClobber = false;               // -n: keep every existing output file
  bool quiet = false;                   // -q: no summary at the end
  bool verbose = false;                 // -v: name every file written (pack: every picture)
  bool json = false;                    // list --json: one JSON object per picture
  std::string fromDirectory;            // pack --from DIR: the edited pictures
  std::string outputFile;     // pack -o NEWFILE (NEWDIR for a folder of game files); sheet -o FILE
  bool dryRun = false;        // pack --dry-run: say what would change, write nothing
  bool mapToNearest = false;  // pack --nearest: pixels of colours outside the palette
                              // take the nearest colour of it
  bool replacePalette = false;     // pack --palette: an indexed file's colour table is
                                   // stored as the picture's palette
  std::string showDirectory;       // pack --show DIR: where the changes pictures go
  bool everyMask = false;          // mask --all: a mask for every picture, free ones too
  bool retile = false;             // pack --retile: a sprite whose tiles cannot show its edit
                                   // is given new ones
  std::vector<std::string> files;  // the inputs: files or folders of game files
};

// Reads the command line (without the program name). Returns no error (code None) and fills
// options, or what is wrong with the command line (its words: UsageErrorText).
UsageError ParseCliArguments(const std::vector<std::string>& arguments, CliOptions& options);

// The name of a command as it is typed ("convert"); "v4conv" for Help.
const char* CommandName(CliCommand command);

// The text of --help: for the whole tool (topic Help) or for one command. Every line is within 80
// columns.
const char* UsageText(CliCommand topic);
