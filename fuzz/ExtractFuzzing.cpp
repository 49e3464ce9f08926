#include "fuzz/ExtractFuzzing.h"

#include <cstring>

#include "core/Bytes.h"
#include "core/ConverterState.h"
#include "extract/ExtractFile.h"
#include "fuzz/FuzzCheck.h"

namespace {

constexpr uint8_t kGuard = 0xA5;

// The bytes of converterState that no extractor writes, or writes only in part: the display past
// its 448 rows, the display header, the command-line fields and the table of contents. An over-run
// of the buffer before each of them lands there, inside the record, where the sanitizer cannot see
// it.
struct GuardedBytes {
  uint8_t* bytes;
  std::size_t count;
};

GuardedBytes Guarded(int which) {
  ConverterState& s = converterState;
  switch (which) {
    case 0: return {s.displayPixels + kDisplayUsedBytes, kDisplayPixelsSize - kDisplayUsedBytes};
    case 1: return {s.displayInfo, kDisplayInfoSize};
    case 2: return {reinterpret_cast<uint8_t*>(s.queueBuffer), kQueueBufferSize};
    case 3: return {reinterpret_cast<uint8_t*>(s.queuedPath), kPathFieldSize};
    default: return {s.tocBuffer, kTocBufferSize};
  }
}
constexpr int kGuardedCount = 5;

// How many bytes at the start of tocBuffer BK.AFS's table fills: its header and up to 511 entries.
std::size_t TableBytes(FileKind kind) {
  if (kind != KindBK) return 0;
  uint8_t header[8];
  FuzzHostReadVirtual(0, header, sizeof header);
  const std::size_t entries = ReadLe16(header + 4);
  if (entries == 0) return sizeof header;
  return sizeof header + 8 * (entries < 511 ? entries : 511);
}

void CheckGuards(FileKind kind) {
  for (int which = 0; which < kGuardedCount; ++which) {
    const GuardedBytes guarded = Guarded(which);
    std::size_t from = 0;
    if (guarded.bytes == converterState.tocBuffer) {
      // The table must hold the file's own bytes, and nothing past them.
      from = TableBytes(kind);
      uint8_t table[kTocBufferSize];
      FuzzHostReadVirtual(0, table, from);
      FUZZ_CHECK(std::memcmp(table, guarded.bytes, from) == 0, "tocBuffer differs from the file");
    }
    for (std::size_t k = from; k < guarded.count; ++k) {
      FUZZ_CHECK(guarded.bytes[k] == kGuard, "guarded area %d changed at byte %zu", which, k);
    }
  }
}

void CheckPictures(const ExtractionExpectation& expected) {
  const std::vector<FuzzPicture>& pictures = FuzzHostPictures();
  if (expected.indexesRunOn) {
    FUZZ_CHECK(!pictures.empty(), "the first record gave no picture");
  } else {
    FUZZ_CHECK(pictures.size() == expected.indexes.size(), "%zu pictures reported, %zu expected",
               pictures.size(), expected.indexes.size());
  }
  for (std::size_t k = 0; k < pictures.size(); ++k) {
    const FuzzPicture& picture = pictures[k];
    const int32_t index = expected.indexesRunOn ? static_cast<int32_t>(k) : expected.indexes[k];
    FUZZ_CHECK(picture.index == index, "picture %d reported where %d was due", picture.index,
               index);
    if (!picture.shown) continue;
    FUZZ_CHECK(picture.written, "%s shown but not written", picture.name.c_str());
    FUZZ_CHECK(expected.geometryFits(picture.facts),
               "%s: %dx%d with %d colours is not a picture "
               "of this kind",
               picture.name.c_str(), picture.facts.width, picture.facts.height,
               picture.facts.colorCount);
  }
}

}  // namespace

void RunExtraction(const FuzzInput& input, const ExtractionExpectation& expected) {
  ResetConverterState();
  for (int which = 0; which < kGuardedCount; ++which) {
    const GuardedBytes guarded = Guarded(which);
    std::memset(guarded.bytes, kGuard, guarded.count);
  }
  FuzzHostStart(input, expected.kind);

  const FileKind kind = ExtractFile();

  FUZZ_CHECK(kind == expected.kind, "recognised as kind %d", static_cast<int>(kind));
  FUZZ_CHECK(!FuzzHostOutputOpen(), "a file was left open");
  CheckPictures(expected);
  FUZZ_CHECK(FuzzHostProgress() == expected.progress, "%zu progress reports, %zu expected",
             FuzzHostProgress().size(), expected.progress.size());
  CheckGuards(expected.kind);
}
