// What is wrong with a command line: a code with the fields that it names, and one function for
// its words, as Fault and FaultText are for the converter. v4conv prints the words as its one line
// of a usage error; tests look at the code and the fields.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class UsageErrorCode {
  None,
  NoCommand,               // nothing but options, or nothing at all
  UnknownCommand,          // text: the word where a command was to be
  HelpTakesOneCommand,     // help with more than one word after it
  ShortOptionUnknown,      // text: the letter
  ShortOptionNeedsValue,   // text: the letter
  LongOptionUnknown,       // text: the option as typed, up to any "="
  LongOptionAmbiguous,     // text: the option as typed, up to any "="; candidates: the names
                           // (without "--") that it begins
  LongOptionNeedsValue,    // text: the option's name, without "--"
  LongOptionTakesNoValue,  // text: the option's name, without "--"
  OutputNameEmpty,         // -o (--output) given an empty name
  FromFolderEmpty,         // --from given an empty name
  ShowFolderEmpty,         // --show given an empty name
  FormatUnknown,           // text: the value of --format
  ColourInvalid,           // text: the value of --background
  NoInputFile,             // convert or list without a file
  PackWithoutGameFile,     // pack without the game file or folder
  PackTakesOneGameFile,    // count: the files given
  PackWithoutFrom,         // pack without --from
  PackWithoutOutput,       // pack without -o or --dry-run
  SheetWithoutGameFile,    // sheet without the game file
  SheetTakesOneGameFile,   // count: the files given
  SheetWithoutOutput,      // sheet without -o
  SheetNotPng,             // text: the name given to -o, which does not end in .png
  MaskWithoutOutput,       // mask without -o
};

struct UsageError {
  UsageErrorCode code = UsageErrorCode::None;
  std::string text = {};                     // what was typed, as the code says
  std::vector<std::string> candidates = {};  // LongOptionAmbiguous
  std::size_t count = 0;                     // files given

  bool operator==(const UsageError&) const = default;
};

// The line that says what is wrong, in the words of GNU's getopt for the mistakes it knows and in
// v4conv's own for the others, in the user's language (core/Words.h): "unrecognized option
// '--colour'".
std::string UsageErrorText(const UsageError& error);
