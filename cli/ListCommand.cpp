#include "cli/ListCommand.h"

#include <string>
#include <vector>

#include "cli/CliHost.h"
#include "cli/CliSystem.h"
#include "cli/ExitStatus.h"
#include "cli/GameInputs.h"
#include "core/ConverterState.h"
#include "output/OutputName.h"
#include "output/WritePng.h"

namespace {

// The header and rows of the table: the BMP form, then the PNG form. "blended" is the BMP's own
// word (its palette has translucent colours, so its pixels are mixed with the background) and
// "alpha" the PNG's (it keeps the palette's transparency), so that neither reads as the other.
constexpr const char* kHeaderFormat = "%-10s  %5s  %6s  %8s  %-7s  %-10s  %8s  %-5s\n";
constexpr const char* kRowFormat = "%-10s  %5d  %6d  %8d  %-7s  %-10s  %8d  %-5s\n";
constexpr const char* kRowWithoutPngFormat = "%-10s  %5d  %6d  %8d  %-7s  %-10s  %8s  %-5s\n";

std::string Name(const char* prefix, int32_t index, const char* extension) {
  char suffix[4];
  FormatIndexSuffix(index, suffix);
  return std::string(prefix) + suffix + extension;
}

// text as a JSON string.
std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      quoted += escaped;
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

const char* YesNo(bool value) { return value ? "yes" : "no"; }
const char* TrueFalse(bool value) { return value ? "true" : "false"; }

// Prints each picture as the converter shows it: a row of the table, or a JSON object.
class ListPrinter final : public PictureCollector {
 public:
  explicit ListPrinter(bool json) : json_(json) {}

  void StartFile(const std::string& path) { file_ = JsonString(path); }

  void Shown(const PictureFacts& picture) override {
    const std::string bmp = Name(picture.prefix, picture.index, ".BMP");
    const bool pngForm = HasPngForm(picture.width, picture.height);
    const std::string png = pngForm ? Name(picture.prefix, picture.index, ".png") : "-";
    const int pngBits = picture.colorCount == 16 ? 4 : 8;
    if (json_) {
      const std::string pngName = pngForm ? JsonString(png) : "null";
      const std::string bitDepth = pngForm ? std::to_string(pngBits) : "null";
      const char* alpha = pngForm ? TrueFalse(picture.pngTranslucent) : "null";
      PrintOut(
          "{\"file\": %s, \"name\": \"%s\", \"index\": %d, \"width\": %d, \"height\": %d, "
          "\"bmp_bits\": %d, \"blended\": %s, \"png_name\": %s, \"png_bit_depth\": %s, "
          "\"alpha\": %s, \"skipped\": false, \"why\": null}\n",
          file_.c_str(), bmp.c_str(), picture.index, picture.width, picture.height,
          picture.bmpBitCount, TrueFalse(picture.translucent), pngName.c_str(), bitDepth.c_str(),
          alpha);
    } else if (pngForm) {
      PrintOut(kRowFormat, bmp.c_str(), picture.width, picture.height, picture.bmpBitCount,
               YesNo(picture.translucent), png.c_str(), pngBits, YesNo(picture.pngTranslucent));
    } else {
      PrintOut(kRowWithoutPngFormat, bmp.c_str(), picture.width, picture.height,
               picture.bmpBitCount, YesNo(picture.translucent), "-", "-", "-");
    }
  }

  // The table leaves a skipped picture to the line on standard error; JSON has it as an object.
  void Skipped(const char* prefix, int32_t index, Fault fault) override {
    if (!json_) return;
    PrintOut(
        "{\"file\": %s, \"name\": \"%s\", \"index\": %d, \"width\": null, \"height\": null, "
        "\"bmp_bits\": null, \"blended\": null, \"png_name\": null, \"png_bit_depth\": null, "
        "\"alpha\": null, \"skipped\": true, \"why\": %s}\n",
        file_.c_str(), Name(prefix, index, ".BMP").c_str(), index,
        JsonString(FaultText(fault)).c_str());
  }

 private:
  bool json_;
  std::string file_;  // the file being listed, as a JSON string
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
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::string& path = inputs[i].path;
    printer.StartFile(path);
    if (!options.json) {
      // As ls does for several folders: each table under the name of its file.
      if (inputs.size() > 1) PrintOut("%s%s:\n", i > 0 ? "\n" : "", path.c_str());
      PrintOut(kHeaderFormat, "NAME", "WIDTH", "HEIGHT", "BMP BITS", "BLENDED", "PNG NAME",
               "PNG BITS", "ALPHA");
    }
    RunCliJob(path);
    if (CliInterrupted()) {
      CollectPictures(nullptr);
      PrintError("v4conv: interrupted\n");
      return InterruptedExitStatus();
    }
  }
  CollectPictures(nullptr);
  return FinishCliOutput().AnyFailure() ? kExitFailure : kExitSuccess;
}
