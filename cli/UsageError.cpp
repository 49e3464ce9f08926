/*
 * Turns a usage error into the one sentence the user reads. CliMain calls it when
 * ParseCliArguments returns a code other than None, and puts the result between "v4conv: " and the
 * line that points to --help, so a sentence here carries neither the program's name nor a line
 * end. The code picks the sentence, and only the fields that go with that code are read.
 */
#include "cli/UsageError.h"

#include "core/Words.h"

std::string UsageErrorText(const UsageError& e) {
  switch (e.code) {
    case UsageErrorCode::None: return {};
    case UsageErrorCode::NoCommand: return Words("no command given");
    case UsageErrorCode::UnknownCommand: return Words("unknown command '{1}'", e.text);
    case UsageErrorCode::HelpTakesOneCommand: return Words("help takes one command");
    case UsageErrorCode::ShortOptionUnknown: return Words("invalid option -- '{1}'", e.text);
    case UsageErrorCode::ShortOptionNeedsValue:
      return Words("option requires an argument -- '{1}'", e.text);
    case UsageErrorCode::LongOptionUnknown: return Words("unrecognized option '{1}'", e.text);
    case UsageErrorCode::LongOptionAmbiguous: {
      // As getopt lists them: each after a space, in quotes.
      std::string candidates;
      // Each name brings its own leading space, which is why {2} follows the colon directly below:
      // the candidates "output" and "outline" give "possibilities: '--output' '--outline'".
      for (const std::string& name : e.candidates) candidates += " '--" + name + "'";
      return Words("option '{1}' is ambiguous; possibilities:{2}", e.text, candidates);
    }
    case UsageErrorCode::LongOptionNeedsValue:
      // The dashes belong to the sentence because text holds the bare name here; for the unknown
      // and ambiguous options it holds what was typed, dashes included, and the sentence adds
      // none.
      return Words("option '--{1}' requires an argument", e.text);
    case UsageErrorCode::LongOptionTakesNoValue:
      return Words("option '--{1}' doesn't allow an argument", e.text);
    case UsageErrorCode::OutputNameEmpty: return Words("option -o (--output) needs a name");
    case UsageErrorCode::FromFolderEmpty: return Words("option --from needs a folder");
    case UsageErrorCode::ShowFolderEmpty: return Words("option --show needs a folder");
    case UsageErrorCode::FormatUnknown:
      return Words("invalid format '{1}': it is bmp or png", e.text);
    case UsageErrorCode::ColourInvalid:
      return Words("invalid colour '{1}' for --background: it is six hexadecimal digits, RRGGBB",
                   e.text);
    case UsageErrorCode::NoInputFile: return Words("no input file given");
    case UsageErrorCode::PackWithoutGameFile:
      return Words("pack needs the game file (or folder) to put the pictures into");
    case UsageErrorCode::PackTakesOneGameFile:
      return Words("pack takes one game file or folder, not {1}", e.count);
    case UsageErrorCode::PackWithoutFrom:
      return Words("pack needs --from DIR, the folder of edits");
    case UsageErrorCode::PackWithoutOutput:
      return Words("pack needs -o NEWFILE, the file to write (or --dry-run)");
    case UsageErrorCode::SheetWithoutGameFile: return Words("sheet needs the game file to draw");
    case UsageErrorCode::SheetTakesOneGameFile:
      return Words("sheet takes one game file, not {1}", e.count);
    case UsageErrorCode::SheetWithoutOutput:
      return Words("sheet needs -o SHEET.png, the file to write (or - for standard output)");
    case UsageErrorCode::SheetNotPng:
      return Words("the sheet is a PNG file: its name must end in .png, not '{1}'", e.text);
    case UsageErrorCode::MaskWithoutOutput:
      return Words("mask needs -o DIR, the folder to write the masks into");
  }
  // Reached only by a value outside the enumeration. The switch has no default, so a compiler that
  // checks switches over enums can point out a new code that has no words yet.
  return {};
}
