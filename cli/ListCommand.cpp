#include "cli/ListCommand.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "cli/CliHost.h"
#include "cli/CliSystem.h"
#include "cli/DisplayColumns.h"
#include "cli/ExitStatus.h"
#include "cli/GameInputs.h"
#include "core/ConverterState.h"
#include "core/QuotedName.h"
#include "core/Utf8.h"
#include "core/Words.h"
#include "output/OutputName.h"
#include "output/WritePng.h"

namespace {

// The columns of the table: the BMP form, then the PNG form. "blended" is the BMP's own word (its
// palette has translucent colours, so its pixels are mixed with the background) and "alpha" the
// PNG's (it keeps the palette's transparency), so that neither reads as the other. Each column is
// as wide as its widest value or its heading in the user's language, in columns of the terminal;
// the numbers are aligned right, the rest left, two spaces apart.
constexpr int kColumnCount = 8;
constexpr int kLeastWidths[kColumnCount] = {10, 5, 6, 8, 7, 10, 8, 5};
constexpr bool kAlignedLeft[kColumnCount] = {true, false, false, false, true, true, false, true};

std::vector<std::string> Headings() {
  return {Words("NAME"),    Words("WIDTH"),    Words("HEIGHT"),   Words("BMP BITS"),
          Words("BLENDED"), Words("PNG NAME"), Words("PNG BITS"), Words("ALPHA")};
}

// text as a JSON string, which is UTF-8: each byte of text that is no UTF-8 (a name on POSIX may be
// any bytes) becomes U+FFFD, the replacement character, so that every line parses.
std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Character c = ReadUtf8(text, at);
    if (!c.valid) {
      AppendUtf8(quoted, 0xFFFD);
    } else if (c.value == '"' || c.value == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c.value);
    } else if (c.value < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c.value));
      quoted += escaped;
    } else {
      quoted.append(text, at, c.length);
    }
    at += c.length;
  }
  return quoted + '"';
}

// The bytes of a name that is no UTF-8, in hexadecimal, as a JSON string: what its "file" member,
// with replacement characters in it, cannot give back. null for a name of UTF-8.
std::string JsonBytes(const std::string& text) {
  if (IsValidUtf8(text)) return "null";
  std::string hex = "\"";
  for (const char c : text) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
    hex += digits;
  }
  return hex + '"';
}

// One line of JSON: an object of members, each a name and its value, already JSON.
std::string JsonLine(std::initializer_list<std::pair<const char*, std::string>> members) {
  std::string line = "{";
  for (const auto& [name, value] : members) {
    if (line.size() > 1) line += ", ";
    line += JsonString(name) + ": " + value;
  }
  return line + "}\n";
}

const char* TrueFalse(bool value) { return value ? "true" : "false"; }

// Prints each picture as the converter shows it: a row of the table, or a JSON object.
class ListPrinter final : public PictureCollector {
 public:
  explicit ListPrinter(bool json)
      : json_(json), headings_(Headings()), yes_(Words("yes")), no_(Words("no")) {
    for (int c = 0; c < kColumnCount; ++c) {
      widths_[c] = std::max(kLeastWidths[c], DisplayColumns(headings_[c]));
    }
    // The yes-or-no columns: BLENDED and ALPHA.
    for (const int c : {4, 7}) {
      widths_[c] = std::max({widths_[c], DisplayColumns(yes_), DisplayColumns(no_)});
    }
  }

  void StartFile(const std::string& path) {
    file_ = JsonString(path);
    fileBytes_ = JsonBytes(path);
  }

  void PrintHeadings() const { PrintOut(Row(headings_)); }

  void Shown(const PictureFacts& picture) override {
    const std::string bmp = PictureName(picture.prefix, picture.index, PictureFileForm::Bmp);
    const bool pngForm = HasPngForm(picture.width, picture.height);
    const std::string png =
        pngForm ? PictureName(picture.prefix, picture.index, PictureFileForm::Png) : "-";
    const int pngBits = picture.colorCount == 16 ? 4 : 8;
    if (json_) {
      PrintData(JsonLine({{"file", file_},
                          {"file_bytes", fileBytes_},
                          {"name", JsonString(bmp)},
                          {"index", std::to_string(picture.index)},
                          {"width", std::to_string(picture.width)},
                          {"height", std::to_string(picture.height)},
                          {"bmp_bits", std::to_string(picture.bmpBitCount)},
                          {"blended", TrueFalse(picture.translucent)},
                          {"png_name", pngForm ? JsonString(png) : "null"},
                          {"png_bit_depth", pngForm ? std::to_string(pngBits) : "null"},
                          {"alpha", pngForm ? TrueFalse(picture.pngTranslucent) : "null"},
                          {"skipped", "false"},
                          {"why", "null"},
                          {"why_code", "null"}}));
      return;
    }
    PrintOut(Row({bmp, std::to_string(picture.width), std::to_string(picture.height),
                  std::to_string(picture.bmpBitCount), YesNo(picture.translucent), png,
                  pngForm ? std::to_string(pngBits) : "-",
                  pngForm ? YesNo(picture.pngTranslucent) : "-"}));
  }

  // The table leaves a skipped picture to the line on standard error; JSON has it as an object,
  // whose reason is English and its code in every language, for the programs that read it.
  void Skipped(const char* prefix, int32_t index, Fault fault) override {
    if (!json_) return;
    std::string why;
    {
      const EnglishWords english;
      why = FaultText(fault);
    }
    PrintData(JsonLine({{"file", file_},
                        {"file_bytes", fileBytes_},
                        {"name", JsonString(PictureName(prefix, index, PictureFileForm::Bmp))},
                        {"index", std::to_string(index)},
                        {"width", "null"},
                        {"height", "null"},
                        {"bmp_bits", "null"},
                        {"blended", "null"},
                        {"png_name", "null"},
                        {"png_bit_depth", "null"},
                        {"alpha", "null"},
                        {"skipped", "true"},
                        {"why", JsonString(why)},
                        {"why_code", JsonString(FaultCode(fault))}}));
  }

 private:
  const std::string& YesNo(bool value) const { return value ? yes_ : no_; }

  // A line of the table: each cell padded to its column's width.
  std::string Row(const std::vector<std::string>& cells) const {
    std::string line;
    for (int c = 0; c < kColumnCount; ++c) {
      const std::string& cell = cells[static_cast<std::size_t>(c)];
      const std::string padding(
          static_cast<std::size_t>(std::max(0, widths_[c] - DisplayColumns(cell))), ' ');
      if (c > 0) line += "  ";
      line += kAlignedLeft[c] ? cell + padding : padding + cell;
    }
    return line + "\n";
  }

  bool json_;
  std::vector<std::string> headings_;  // in the user's language
  std::string yes_;                    // BLENDED and ALPHA's words, in the user's language
  std::string no_;
  int widths_[kColumnCount];  // of each column, in columns of the terminal
  std::string file_;          // the file being listed, as a JSON string
  std::string fileBytes_;     // its bytes, where they are no UTF-8, as a JSON string; else null
};

}  // namespace

int RunListCommand(const CliOptions& options) {
  std::vector<GameInput> inputs;
  if (!FindGameInputs(options.files, inputs)) return kExitFailure;
  ResetConverterState();
  converterState.runMode = ModeViewOnly;
  ConfigureCliHost({.action = PictureAction::View, .progressBar = false});
  ListPrinter printer(options.json);
  CollectPictures(&printer);
  InstallCancelHandlers();
  bool anyTable = false;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::string& path = inputs[i].path;
    printer.StartFile(path);
    // An input that cannot be opened, or is no game file, gets its message alone, no table.
    if (!options.json && inputs[i].kind != KindUnknown) {
      // As ls does for several folders: each table under the name of its file.
      if (inputs.size() > 1) PrintOut((anyTable ? "\n" : "") + QuotedNameWhereNeeded(path) + ":\n");
      printer.PrintHeadings();
      anyTable = true;
    }
    RunCliJob(inputs[i]);
    if (CliInterrupted()) {
      CollectPictures(nullptr);
      PrintError(Words("v4conv: interrupted\n"));
      return InterruptedExitStatus();
    }
  }
  CollectPictures(nullptr);
  return FinishCliOutput().AnyFailure() ? kExitFailure : kExitSuccess;
}
