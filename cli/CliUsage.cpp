// The help of v4conv: of the whole tool and of each command, each one message of the catalog,
// translated whole, but for the exit statuses of an interrupt, which the system names (SIGTERM
// has no counterpart on Windows). Every line is within 80 columns, in every language (a character
// of East Asian width counting two).
#include "cli/CliOptions.h"
#include "cli/CliSystem.h"
#include "core/Words.h"

namespace {

// Builds its text in two parts, so it returns a std::string by value where the other help
// functions return the pointer that Translated gives them. It serves both a missing topic and
// CliCommand::Version, through the two returns of UsageText. The statuses 0 to 3 are written out
// as digits here, so they have to stay in step with the exit constants that the commands return:
// convert, for example, returns kExitUsage when two inputs would write the same names, which is
// the second case told under 1.
std::string ToolUsage() {
  // The adjacent literals join into one argument, so a change to a single line changes the whole
  // message that Translated is given, and its translations have to follow. The message ends in a
  // newline, and a translation must too, or the text of InterruptStatusHelp would run on from the
  // line of status 3. Some lines are already full: the one that begins "A FILE may be a folder"
  // takes exactly 80 columns, so one more character there means breaking the paragraph anew.
  return std::string(Translated(
             "Usage: v4conv COMMAND [OPTION]... FILE...\n"
             "  or:  v4conv help [COMMAND]\n"
             "  or:  v4conv --help | --version\n"
             "Converts the pictures of the game files BK.AFS, BU.BIN, FC.BIN, PR.BIN and\n"
             "TB.BIN, each recognised by its exact size, into numbered BMP or PNG files, and\n"
             "puts edited pictures back into a game file.\n"
             "\n"
             "Commands:\n"
             "  convert   write every picture of each FILE as a BMP or PNG file\n"
             "  list      print a table of the pictures of each FILE, or JSON for scripts\n"
             "  pack      put edited pictures back into a new game file\n"
             "  sheet     draw every picture of a FILE as a thumbnail on one PNG sheet\n"
             "  mask      write a layer for each picture that shows what an edit may change\n"
             "  help      print the help of a command, as 'v4conv COMMAND --help' does\n"
             "\n"
             "A FILE may be a folder: each file directly in it (not in its subfolders) that is\n"
             "named BK.AFS, BU.BIN, FC.BIN, PR.BIN or TB.BIN, in any case, and has that game\n"
             "file's exact size is taken, in that order; a file of such a name but another\n"
             "size is said to be passed over, and every other file is passed over silently.\n"
             "\n"
             "Options:\n"
             "  -h, --help      print this help and exit\n"
             "  -V, --version   print the version and exit\n"
             "\n"
             "Exit status:\n"
             "  0    everything asked was done\n"
             "  1    the command line is wrong, or two inputs would write files of the same\n"
             "       names: nothing was done\n"
             "  2    an input could not be read or recognised, a picture was skipped or could\n"
             "       not be written or put back, or an output could not be written\n"
             "  3    pack: no edited picture changes anything, so nothing was written\n")) +
         InterruptStatusHelp();
}

// Hands back the pointer from Translated without a copy, as the other one-message functions below
// do; UsageText turns it into a std::string as it returns, so the pointer has to last only until
// then.
const char* HelpUsage() {
  return Translated(
      "Usage: v4conv help [COMMAND]\n"
      "Prints the help of COMMAND, as 'v4conv COMMAND --help' and 'v4conv --help\n"
      "COMMAND' do, or without a COMMAND the help of the whole tool.\n");
}

// Much of what this text promises is kept by RunConvertCommand, and the two have to change
// together. Two inputs of one kind are refused even with -n, since CheckDistinctOutputs does not
// depend on it; the check of inputs against output names is left out with -n, because then no
// existing file is replaced. With --view neither check runs, as nothing is written. An interrupted
// run prints its own line in place of the summary described here.
const char* ConvertUsage() {
  // The defaults (current folder, bmp, FFFFFF) are plain words of the message, not values taken
  // from the options, so a new default has to be written here as well. The wrapped lines of an
  // option start in the column of its description, which is counted in spaces and must be kept by
  // hand.
  return Translated(
      "Usage: v4conv convert [OPTION]... FILE...\n"
      "Writes every picture of each FILE, one file after the other: as the BMP files\n"
      "of the desktop program, byte for byte and under the same names (BK_000.BMP,\n"
      "BK_01F.BMP, ...), or as indexed PNG files that keep the palette and its alpha\n"
      "(bit depth 8, or 4 for 16 colours). A picture without pixels has no PNG form:\n"
      "it is said and passed over. An existing file of the same name is replaced,\n"
      "unless -n is given. Two FILEs of one kind would write the same names, and a\n"
      "FILE may have the name of an output: they are refused, and nothing is written.\n"
      "At the end one line on standard error counts the pictures, files and bytes\n"
      "written and the time taken.\n"
      "\n"
      "  -o, --output=DIR         write into DIR, which must exist (default: the\n"
      "                           current folder)\n"
      "  -f, --format=FORMAT      bmp (the default) or png, in any case\n"
      "  -b, --background=RRGGBB  the colour, in hexadecimal, that translucent\n"
      "                           pictures are blended over in BMP (default FFFFFF;\n"
      "                           #RRGGBB is taken too)\n"
      "      --view               decode and check every picture, write nothing\n"
      "  -n, --no-clobber         keep every existing file, and say how many were kept\n"
      "  -q, --quiet              print no summary at the end\n"
      "  -v, --verbose            name every file written, on standard output, once\n"
      "                           it is whole under its name\n"
      "  -h, --help               print this help and exit\n");
}

// The JSON keys stand inside the translated message, yet they are names that scripts read: a
// translation must leave file, bmp_bits, png_name and the others as they are, and turn only the
// words around them.
const char* ListUsage() {
  return Translated(
      "Usage: v4conv list [--json] FILE...\n"
      "Prints a table of the pictures of each FILE under a header, one row each: its\n"
      "BMP name, width and height, the BMP's bits per pixel and whether the BMP is\n"
      "blended over a background colour (its palette has translucent colours), then\n"
      "the PNG name, its bit depth and whether the PNG has alpha. Skipped pictures are\n"
      "told on standard error.\n"
      "\n"
      "      --json   one JSON object per line and picture, for scripts: file, name,\n"
      "               index, width, height, bmp_bits, blended, png_name,\n"
      "               png_bit_depth, alpha, skipped and why (null when not skipped)\n"
      "  -h, --help   print this help and exit\n");
}

// The two usage lines share one text, so it names both meanings of -o: a file for a GAMEFILE, an
// existing folder for a GAMEDIR. The rule of --nearest in numbers: for a pixel of red, green, blue
// and alpha 10, 0, 0, 255, the entry 13, 0, 0, 255 is 9 away and the entry 10, 2, 2, 255 is 8
// away, so the second is taken although its red is the same and two other channels differ.
const char* PackUsage() {
  // The paragraph on --show sends the reader to the help of mask for the refusing colours and adds
  // only yellow itself, so a colour changed in MaskUsage must not become #FFFF00.
  return Translated(
      "Usage: v4conv pack GAMEFILE --from DIR -o NEWFILE [OPTION]...\n"
      "  or:  v4conv pack GAMEDIR --from DIR -o NEWDIR [OPTION]...\n"
      "Puts edited pictures back: each picture of GAMEFILE whose file, named as\n"
      "convert names it (BK_003.BMP or BK_003.png, in any case), is in DIR is rebuilt\n"
      "from it, and everything else stays byte for byte. NEWFILE has GAMEFILE's size,\n"
      "and GAMEFILE is never changed. With a folder, every game file of GAMEDIR that\n"
      "has edits in DIR is packed into NEWDIR under its own name.\n"
      "Every file of the picture's size is read as colours (an indexed one through its\n"
      "own colour table), and each pixel takes the entry of the picture's palette that\n"
      "has its colour (with its alpha, where the file has alpha): no colour of a\n"
      "palette changes unless --palette asks. A file without alpha of a translucent\n"
      "picture (its 24-bit BMP) is taken only unedited where a pixel shows a\n"
      "translucent colour: to edit such a picture, save it with alpha or convert with\n"
      "--format png. When any picture (of any game file of GAMEDIR) cannot be put\n"
      "back, nothing is written. One line is printed for each picture that changes\n"
      "(with how many pixels, in which box) or is refused, and one for the outcome,\n"
      "on standard output.\n"
      "\n"
      "      --from=DIR       the folder of edited pictures\n"
      "  -o, --output=NEWFILE the game file to write (NEWDIR: the folder to write\n"
      "                       into, which must exist and is not GAMEDIR)\n"
      "      --dry-run        say what would change and what would not fit, write\n"
      "                       nothing\n"
      "      --nearest        give each pixel of a colour outside the palette the\n"
      "                       nearest colour of it (the least sum of the squared\n"
      "                       differences of red, green, blue and alpha; of equally\n"
      "                       near ones the pixel's own, else the lowest index), and\n"
      "                       say how many pixels were mapped\n"
      "      --palette        store the colour table of each indexed file as its\n"
      "                       picture's palette, entry for entry, and name the\n"
      "                       pictures that share that table\n"
      "      --retile         give a BU.BIN or FC.BIN sprite whose tiles cannot show\n"
      "                       its edit (a pixel that no tile covers, two pixels of\n"
      "                       one sheet byte) a new tiling and sheet, in the room\n"
      "                       of its record, and say what it became\n"
      "      --show=DIR       write NAME.changes.png into DIR, which must exist, for\n"
      "                       each picture given, whatever its verdict: the edit\n"
      "                       dimmed, what it changes at full colour, and the pixels\n"
      "                       that refuse it in the colours of mask (see its help),\n"
      "                       yellow #FFFF00 where the palette lacks their colour\n"
      "  -q, --quiet          print only the refusals and problems, and one line that\n"
      "                       counts the files not used\n"
      "  -v, --verbose        print a line for every picture, unchanged ones too\n"
      "  -h, --help           print this help and exit\n");
}

// Defines the three colours that the help of pack refers to. The order of the list matters to the
// text below it: "the first two kinds" that --retile frees are magenta and cyan, so a kind added
// or moved in the list makes that sentence wrong unless it is changed too.
const char* MaskUsage() {
  return Translated(
      "Usage: v4conv mask FILE... -o DIR [--all] [-q]\n"
      "Writes the mask of each picture of each FILE into DIR as NAME.mask.png (NAME\n"
      "as convert names the picture: BK_003.mask.png), of the picture's size, to lie\n"
      "over it as a layer in an editor: fully transparent where a pixel may be edited\n"
      "freely, and opaque, in a colour of its own, for each kind of pixel that may\n"
      "not be:\n"
      "\n"
      "  magenta #FF00FF  no tile of the sprite covers it, so it stays colour 0\n"
      "  cyan    #00FFFF  it comes from one byte of the sprite's sheet with another\n"
      "                   pixel, so the two keep one colour\n"
      "  red     #FF0000  it lies past the bytes that the game file stores for the\n"
      "                   picture: it shows what an earlier picture left there and\n"
      "                   changes only with that picture\n"
      "\n"
      "pack --retile gives a sprite new tiles where an edit needs them, which frees\n"
      "the pixels of the first two kinds. A picture whose every pixel is free gets no\n"
      "mask unless --all asks. One line on standard output for each picture counts\n"
      "its pixels of each kind.\n"
      "\n"
      "  -o, --output=DIR  the folder to write into, which must exist\n"
      "      --all         write a mask for every picture, free ones too\n"
      "  -q, --quiet       print no line for each picture\n"
      "  -h, --help        print this help and exit\n");
}

// The limit of 1472 x 16384 pixels is written as digits in the message, so a change to the size of
// a sheet has to be copied here and into the translations.
const char* SheetUsage() {
  // The line of --output is exactly 80 columns wide: 26 up to its description and 54 of text. A
  // longer option name would push it over the limit.
  return Translated(
      "Usage: v4conv sheet FILE -o SHEET.png|-\n"
      "Draws every picture of FILE as a thumbnail captioned with its name and size, in\n"
      "one PNG file; translucent pictures show over a checkerboard. A picture that is\n"
      "skipped has no cell. A sheet is at most 1472 x 16384 pixels: a file whose\n"
      "pictures would make it higher is refused, and nothing is written.\n"
      "\n"
      "  -o, --output=SHEET.png  the PNG file to write, or - for standard output (which\n"
      "                          is refused when it is a terminal)\n"
      "  -h, --help              print this help and exit\n");
}

}  // namespace

// Picks the text for a topic and returns it as a string of its own, which the caller may keep.
std::string UsageText(std::optional<CliCommand> topic) {
  // An empty topic must leave here, since reading *topic from an empty optional is undefined.
  if (!topic) return ToolUsage();
  // There is no default label, so a compiler that warns of unhandled enumerators points here when
  // a command is added without a help text.
  switch (*topic) {
    case CliCommand::Convert: return ConvertUsage();
    case CliCommand::List: return ListUsage();
    case CliCommand::Pack: return PackUsage();
    case CliCommand::Sheet: return SheetUsage();
    // Help as a topic is the page of the help command itself ('v4conv help help'), not that of the
    // whole tool.
    case CliCommand::Help: return HelpUsage();
    case CliCommand::Mask: return MaskUsage();
    // Version has no page of its own and falls to the return after the switch.
    case CliCommand::Version: break;
  }
  // Also keeps the function from running off its end for a value that matches no case.
  return ToolUsage();
}
