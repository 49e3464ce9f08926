#include "shell/SkipReport.h"

#include <cstdio>
#include <cstring>

#include "core/ConverterState.h"
#include "core/Words.h"
#include "decode/SpriteLayout.h"
#include "extract/BkAfsLayout.h"
#include "extract/SpriteFileLayout.h"
#include "output/OutputName.h"
#include "shell/ShellTexts.h"

namespace {

// Room for the words of any one fault.
constexpr std::size_t kReasonSize = 160;

// format with its arguments written into reason, which it returns.
template <typename... Arguments>
const char* Formatted(char (&reason)[kReasonSize], const char* format, Arguments... arguments) {
  std::snprintf(reason, sizeof reason, format, arguments...);
  return reason;
}

// Why a picture was skipped, in the words the program shows: a text of its own, or one written into
// reason with the limits of the buffers and layouts that the fault is of. A fault that only the
// other programs of the core meet is named in the core's own words.
const char* FaultReason(Fault fault, char (&reason)[kReasonSize]) {
  switch (fault) {
    case Fault::EntryBeyondTable:
      return Formatted(reason, "アーカイブの項目が目次 (%u 項目) に入りきりません",
                       kBkTableCapacity);
    case Fault::EntryTooLarge:
      return Formatted(reason, "項目が読み込みバッファ (%s バイト) より大きいです",
                       GroupedDigits(kRawBufferSize).c_str());
    case Fault::EntryPastEnd: return "項目がファイルの終わりを越えています";
    case Fault::PackageTooShort: return "パッケージが短すぎて、色表とチャンク一覧が入りません";
    case Fault::DirectoryPastData: return "チャンク一覧が読み込んだデータを越えています";
    case Fault::ChunkOffsetOutside: return "チャンクの位置が読み込んだデータの外にあります";
    case Fault::ChunkPastInput: return "圧縮チャンクが読み込んだデータを越えています";
    case Fault::PixelBufferFull:
      return Formatted(reason, "展開した画素が画素バッファ (%s バイト) に入りきりません",
                       GroupedDigits(kPixelBufferSize).c_str());
    case Fault::RecordDirectoryTooLarge:
      return Formatted(reason, "チャンク一覧がレコードの先頭 %u バイトに入りきりません (%u 個以上)",
                       static_cast<unsigned>(kRecordHead), kRecordMaxChunks + 1);
    case Fault::RecordTooLarge:
      return Formatted(reason, "レコードが読み込みバッファ (%s バイト) より大きいです",
                       GroupedDigits(kRawBufferSize).c_str());
    case Fault::TooManyTiles:
      return Formatted(reason, "スプライトのタイルが %u 個を超えています", kMaxTileCount);
    case Fault::TileOutsidePicture: return "タイルが画像の外にはみ出しています";
    case Fault::TileOutsideSheet: return "タイルが展開したシートの外にあります";
    case Fault::PlainPictureTooLarge: return "画像が画素バッファより大きいです";
    case Fault::ShortRead: return "ファイルから読めたバイトが足りません";
    case Fault::OutputPathTooLong:
      return Formatted(reason, "出力パスが %u 文字を超えます",
                       static_cast<unsigned>(kOutputPathSize - 1));
    case Fault::OutOfMemory: return "半透明の画像を合成するメモリが足りません";
    default: return Formatted(reason, "%s", FaultText(fault).c_str());
  }
}

// Appends formatted text at used, never past capacity; the text stays NUL-terminated.
template <typename... Arguments>
void Append(char* text, std::size_t capacity, std::size_t& used, const char* format,
            Arguments... arguments) {
  // With one free byte left, only the NUL fits, so later pieces are dropped.
  if (used + 1 >= capacity) return;
  const int written = std::snprintf(text + used, capacity - used, format, arguments...);
  if (written < 0) return;
  used += static_cast<std::size_t>(written);
  // snprintf returns the length it wanted, not what it stored. With capacity 256, used 250 and 20
  // bytes wanted, used becomes 270 and is brought back to 255, where the NUL stands.
  if (used >= capacity) used = capacity - 1;
}

}  // namespace

// Old entries stay in shown, but nothing reads past count.
void ClearSkipReport(SkipReport& report) { report.count = 0; }

void AddSkippedPicture(SkipReport& report, const char* prefix, int32_t index, Fault fault) {
  if (report.count < kSkipLinesShown) {
    SkippedPicture& picture = report.shown[report.count];
    std::snprintf(picture.name, sizeof picture.name, "%s",
                  PictureName(prefix, index, PictureFileForm::Bmp).c_str());
    picture.fault = fault;
  }
  ++report.count;
}

void FormatSkipSummary(const SkipReport& report, char* text, std::size_t capacity) {
  if (capacity == 0) return;
  text[0] = '\0';
  std::size_t used = 0;
  Append(text, capacity, used, "%s\n", kTextSkippedHeading);
  const int32_t listed = report.count < kSkipLinesShown ? report.count : kSkipLinesShown;
  for (int32_t i = 0; i < listed; ++i) {
    char reason[kReasonSize];
    Append(text, capacity, used, "\n%s: %s", report.shown[i].name,
           FaultReason(report.shown[i].fault, reason));
  }
  if (report.count > listed) {
    Append(text, capacity, used, "\n");
    Append(text, capacity, used, kTextSkippedMore, report.count - listed);
  }
}
