/*
 * Serves the extractors an input file that exists only as pieces in memory, and checks what they
 * report and write. One job record holds the input, the read position, the pictures, the progress
 * pairs and the file being written, and FuzzHostStart resets it before each run. For a shown
 * picture the calls must come in order: HostShowPicture appends its record, HostOutputCreate opens
 * a file for that last record, HostOutputWrite gathers its head, length and digest, and
 * HostOutputClose compares these with the picture and marks it written. A skipped picture gets a
 * record with its fault and no file.
 */
#include "fuzz/FuzzHost.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/Bytes.h"
#include "core/ConverterState.h"
#include "fuzz/FuzzCheck.h"
#include "output/OutputName.h"

namespace {

constexpr std::size_t kBmpHeadBytes = 54 + 1024;       // headers and the largest colour table
constexpr uint64_t kDigestStart = 0xCBF29CE484222325;  // FNV-1a's offset basis and prime
constexpr uint64_t kDigestPrime = 0x100000001B3;

struct FuzzJob {
  // A copy, but its pieces still point at the caller's bytes, which must outlive the job.
  FuzzInput input;
  FileKind kind = KindUnknown;
  uint64_t position = 0;
  std::vector<FuzzPicture> pictures;
  std::vector<bool> reported = std::vector<bool>(0x10000);  // by picture index
  std::vector<std::pair<int32_t, int32_t>> progress;
  bool outputOpen = false;
  std::size_t outputBytes = 0;
  // Not cleared between files: only the first outputBytes bytes belong to the current one.
  uint8_t outputHead[kBmpHeadBytes];
};

FuzzJob job;

// A picture shown has an index of three hexadecimal digits; one skipped may be any entry of a
// BK.AFS table, up to 65,534.
void CheckNewPicture(const char* prefix, int32_t index, int32_t lastIndex) {
  FUZZ_CHECK(std::strcmp(prefix, kindPrefixTable[job.kind]) == 0, "prefix %s in a job of kind %d",
             prefix, static_cast<int>(job.kind));
  // This range check must come before the lookups in reported, which has 65,536 flags and is
  // indexed without a check of its own.
  FUZZ_CHECK(index >= 0 && index <= lastIndex, "picture index %d", index);
  FUZZ_CHECK(!job.outputOpen, "picture %d reported while a file is open", index);
  FUZZ_CHECK(!job.reported[static_cast<std::size_t>(index)], "picture %d reported twice", index);
  job.reported[static_cast<std::size_t>(index)] = true;
}

bool AllZero(const uint8_t* bytes, std::size_t count) {
  return FirstByteNot(bytes, 0, count, 0) == count;
}

// Everything of the display outside the picture's visible part is black.
void CheckDisplayOutside(const PictureFacts& picture) {
  const auto visibleWidth = static_cast<std::size_t>(std::min(picture.width, kDisplayWidth));
  const auto visibleHeight = static_cast<std::size_t>(std::min(picture.height, kDisplayHeight));
  const uint8_t* display = converterState.displayPixels;
  for (std::size_t row = 0; row < visibleHeight; ++row) {
    FUZZ_CHECK(AllZero(display + row * kDisplayRowBytes + 3 * visibleWidth,
                       kDisplayRowBytes - 3 * visibleWidth),
               "display row %zu is not black right of the picture", row);
  }
  // Stops at kDisplayUsedBytes because RunExtraction fills the display beyond it with a guard
  // pattern that is not black.
  FUZZ_CHECK(AllZero(display + visibleHeight * kDisplayRowBytes,
                     kDisplayUsedBytes - visibleHeight * kDisplayRowBytes),
             "display is not black below the picture");
}

// The completed file is the BMP of the picture last shown, as long as its header says.
void CheckWrittenBmp(const FuzzPicture& picture) {
  const PictureFacts& facts = picture.facts;
  const uint8_t* head = job.outputHead;
  FUZZ_CHECK(job.outputBytes >= 54 && head[0] == 'B' && head[1] == 'M', "%s: no BMP header",
             picture.name.c_str());
  const uint32_t colours = facts.bmpBitCount == 24 ? 0u : facts.bmpBitCount == 4 ? 16u : 256u;
  const auto width = static_cast<uint64_t>(facts.width);
  const uint64_t rowBytes = facts.bmpBitCount == 8   ? width
                            : facts.bmpBitCount == 4 ? width / 2
                                                     : 3 * width;
  // Rows are padded to a multiple of 4 bytes. In 24-bit form width % 4 does it, since 3 * width +
  // width is a multiple of 4: width 5 gives 15 + 1 = 16. Otherwise the outer % 4 turns a pad of 4
  // into 0 for rows that already fit.
  const uint64_t padBytes = facts.bmpBitCount == 24 ? width % 4 : (4 - rowBytes % 4) % 4;
  // For example, 640x448 in 8 bits needs 54 + 1024 + 640 * 448 = 287,798 bytes. The equality check
  // below also proves that the whole colour table was written before the loop reads it from the
  // head.
  const uint64_t expected =
      54 + 4 * colours + (rowBytes + padBytes) * static_cast<uint64_t>(facts.height);
  FUZZ_CHECK(job.outputBytes == expected, "%s: %zu bytes written, the picture needs %llu",
             picture.name.c_str(), job.outputBytes, static_cast<unsigned long long>(expected));
  FUZZ_CHECK(ReadLe32(head + 2) == expected, "%s: bfSize %u", picture.name.c_str(),
             ReadLe32(head + 2));
  FUZZ_CHECK(ReadLe32(head + 10) == 54 + 4 * colours, "%s: bfOffBits", picture.name.c_str());
  FUZZ_CHECK(ReadLe32(head + 18) == static_cast<uint32_t>(facts.width) &&
                 ReadLe32(head + 22) == static_cast<uint32_t>(facts.height),
             "%s: header size differs from the picture shown", picture.name.c_str());
  FUZZ_CHECK(ReadLe16(head + 28) == static_cast<uint32_t>(facts.bmpBitCount) &&
                 ReadLe32(head + 46) == colours,
             "%s: header form differs from the picture shown", picture.name.c_str());
  // A palette form is written only for opaque pictures: every entry's fourth byte is 254 or 255.
  for (uint32_t i = 0; i < colours; ++i) {
    // The last entry ends at 54 + 4 * 255 + 4 = 1078, just the size of outputHead. The comparison
    // needs converterState.palette to be still that of the picture shown when its file is closed.
    const uint8_t* entry = head + 54 + 4 * i;
    FUZZ_CHECK(std::memcmp(entry, &converterState.palette.entries[i], 4) == 0 && entry[3] >= 254,
               "%s: colour-table entry %u", picture.name.c_str(), i);
  }
}

}  // namespace

void FuzzHostStart(const FuzzInput& input, FileKind kind) {
  // Every picture is composed into displayPixels, so that its check sees the display.
  converterState.displayCreated = 1;
  job.input = input;
  job.kind = kind;
  job.position = 0;
  job.pictures.clear();
  // Clears the flags but keeps their number; clear() would leave nothing for CheckNewPicture to
  // index.
  job.reported.assign(job.reported.size(), false);
  job.progress.clear();
  job.outputOpen = false;
  job.outputBytes = 0;
}

void FuzzHostReadVirtual(uint64_t offset, uint8_t* destination, std::size_t count) {
  const FuzzInput& input = job.input;
  const uint64_t end = offset + count;
  // Layers are laid from the bottom up: zeros, then the repeated block, then the pieces, so a
  // piece hides the tail where they overlap. The file's size is not applied here; HostInputRead
  // cuts the count first.
  std::memset(destination, 0, count);
  if (!input.tailBlock.empty() && end > input.tailStart) {
    const std::size_t blockBytes = input.tailBlock.size();
    uint64_t at = std::max(offset, input.tailStart);
    while (at < end) {
      // With tailStart 2048 and a 2048-byte block, a read at 5000 starts 904 bytes into the block,
      // takes at most 1144 bytes, and goes on from the block's start at 6144.
      const std::size_t within = static_cast<std::size_t>((at - input.tailStart) % blockBytes);
      const auto part = static_cast<std::size_t>(std::min<uint64_t>(blockBytes - within, end - at));
      std::memcpy(destination + (at - offset), input.tailBlock.data() + within, part);
      at += part;
    }
  }
  for (const FuzzInputPiece& piece : input.pieces) {
    // The overlap of read and piece. A read of 100 to 200 and a piece of 100 bytes at 150 give 150
    // to 200: the piece's first 50 bytes go to destination + 50. An empty piece or one outside the
    // read gives from >= to and is passed over.
    const uint64_t from = std::max(offset, piece.offset);
    const uint64_t to = std::min(end, piece.offset + piece.count);
    if (from < to) {
      std::memcpy(destination + (from - offset), piece.bytes + (from - piece.offset),
                  static_cast<std::size_t>(to - from));
    }
  }
}

const std::vector<FuzzPicture>& FuzzHostPictures() { return job.pictures; }
const std::vector<std::pair<int32_t, int32_t>>& FuzzHostProgress() { return job.progress; }
bool FuzzHostOutputOpen() { return job.outputOpen; }

int64_t HostInputSize() { return job.input.size; }

// Any offset is accepted, even past the end; the next read there delivers nothing.
int HostInputSeek(uint64_t offset) {
  job.position = offset;
  return 0;
}

std::size_t HostInputRead(void* destination, std::size_t count) {
  const auto size = static_cast<uint64_t>(job.input.size);
  // A read across the end is short: at 90 of 100 bytes, a request for 20 delivers 10. Testing the
  // position first keeps the unsigned subtraction from wrapping.
  const std::size_t delivered =
      job.position >= size
          ? 0
          : static_cast<std::size_t>(std::min<uint64_t>(count, size - job.position));
  FuzzHostReadVirtual(job.position, static_cast<uint8_t*>(destination), delivered);
  job.position += delivered;
  return delivered;
}

int HostOutputCreate(const char* path, SystemError&) {
  FUZZ_CHECK(!job.outputOpen, "%s created while another file is open", path);
  // Testing written as well allows one completed file for each shown picture.
  FUZZ_CHECK(!job.pictures.empty() && job.pictures.back().shown && !job.pictures.back().written,
             "%s created for no picture just shown", path);
  const std::string expected =
      PictureName(kindPrefixTable[job.kind], job.pictures.back().index, PictureFileForm::Bmp);
  FUZZ_CHECK(expected == path, "%s created for picture %s", path, expected.c_str());
  job.outputOpen = true;
  job.outputBytes = 0;
  return 0;
}

int HostOutputWrite(const void* bytes, std::size_t count, SystemError&) {
  FUZZ_CHECK(job.outputOpen, "a write with no file open");
  // The head may arrive over several writes: with 1000 bytes already in, a write of 500 adds only
  // its first 78 here, while outputBytes counts all 500.
  if (job.outputBytes < kBmpHeadBytes) {
    std::memcpy(job.outputHead + job.outputBytes, bytes,
                std::min(count, kBmpHeadBytes - job.outputBytes));
  }
  job.outputBytes += count;
  // Eight bytes a step: a digest for telling files apart, not for storing.
  uint64_t& digest = job.pictures.back().digest;
  const auto* in = static_cast<const uint8_t*>(bytes);
  std::size_t at = 0;
  // The 8-byte steps start afresh in each call, so the digest depends on how the output is split
  // into writes: 12 bytes at once make one word and four single steps, two writes of 6 make twelve
  // single steps. memcpy allows for a word at any alignment.
  for (; at + 8 <= count; at += 8) {
    uint64_t word;
    std::memcpy(&word, in + at, 8);
    digest = (digest ^ word) * kDigestPrime;
  }
  for (; at < count; ++at) digest = (digest ^ in[at]) * kDigestPrime;
  return 0;
}

int HostOutputClose(int keep, SystemError&) {
  FUZZ_CHECK(job.outputOpen, "a close with no file open");
  FUZZ_CHECK(keep == 1, "a file discarded although every write went through");
  FuzzPicture& picture = job.pictures.back();
  // Checked before written is set, so a picture marked written has a file that matched it.
  CheckWrittenBmp(picture);
  picture.written = true;
  job.outputOpen = false;
  return 0;
}

void HostReportProgress(int32_t index, int32_t total) { job.progress.emplace_back(index, total); }

void HostShowPicture(const PictureFacts& facts) {
  CheckNewPicture(facts.prefix, facts.index, 0xFFF);
  const ConverterState& s = converterState;
  FUZZ_CHECK(facts.width == s.imageWidth && facts.height == s.imageHeight,
             "picture %d shown as %dx%d, the state says %dx%d", facts.index, facts.width,
             facts.height, s.imageWidth, s.imageHeight);
  FUZZ_CHECK(facts.colorCount == 256 || facts.colorCount == 16, "colorCount %d", facts.colorCount);
  bool translucent = false;
  // Alpha 254 counts as opaque because source alpha is doubled below 0x80: 0x7F becomes 254, while
  // 0x7E becomes 252 and makes the picture translucent. Only the entries that the picture's colour
  // count covers are looked at.
  for (int32_t i = 0; i < facts.colorCount; ++i) translucent |= s.palette.entries[i].alpha < 254;
  FUZZ_CHECK(facts.translucent == translucent, "picture %d: translucency differs from its palette",
             facts.index);
  // Translucency outranks the colour count: even a 16-colour picture is then due in 24 bits.
  const int32_t bits = translucent ? 24 : facts.colorCount == 16 ? 4 : 8;
  FUZZ_CHECK(facts.bmpBitCount == bits, "picture %d: %d bits per pixel", facts.index,
             facts.bmpBitCount);
  CheckDisplayOutside(facts);
  // The output calls find this record as the last one, so its file must be written before another
  // picture is reported.
  job.pictures.push_back({PictureName(facts.prefix, facts.index), facts.index, true, false, facts,
                          Fault::None, kDigestStart});
}

void HostPictureSkipped(const char* prefix, int32_t index, Fault fault) {
  CheckNewPicture(prefix, index, 0xFFFE);
  // The name in the message is the index in three hexadecimal digits, or ??? when it has none.
  const std::string name = PictureName(prefix, index);
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03X", static_cast<unsigned>(index));
  FUZZ_CHECK(name == std::string(prefix) + (index <= 0xFFF ? digits : "???"),
             "picture %d is named %s", index, name.c_str());
  // Cancelled cannot be a reason here, since HostCancelled always answers 0.
  FUZZ_CHECK(fault != Fault::None && fault != Fault::Cancelled, "picture %d skipped with fault %d",
             index, static_cast<int>(fault));
  FUZZ_CHECK(FaultText(fault) != "unknown fault", "fault %d has no text", static_cast<int>(fault));
  job.pictures.push_back(
      {PictureName(prefix, index), index, false, false, PictureFacts{}, fault, kDigestStart});
}

void HostOutputFailed(const char* path, const SystemError&) {
  FUZZ_CHECK(false, "%s reported as failed, but every write went through", path);
}

void HostInputUnrecognised(int64_t size) {
  FUZZ_CHECK(false, "an input of %lld bytes was not recognised", static_cast<long long>(size));
}

int HostCancelled() { return 0; }
