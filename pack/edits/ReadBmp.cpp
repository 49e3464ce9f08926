#include "pack/edits/ReadBmp.h"

#include <algorithm>

#include "core/Bytes.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kUncompressed = 0;  // BI_RGB
constexpr uint32_t kBitFields = 3;     // BI_BITFIELDS: the channels' masks follow the header

EditedPictureFile Refuse(ReadProblem problem) { return {std::move(problem), {}}; }

// The header fields that reading the pixels needs.
struct BmpLayout {
  const uint8_t* file;
  uint32_t dataOffset;
  uint32_t infoSize;
  int32_t width;
  int32_t height;  // rows, whichever way they are stored
  bool topDown;    // rows stored top row first (a negative height in the header)
  uint32_t bitCount;
  uint64_t rowBytes;  // a stored row with its padding

  const uint8_t* Row(int32_t row) const {
    const int32_t stored = topDown ? row : height - 1 - row;
    return file + dataOffset + rowBytes * static_cast<uint64_t>(stored);
  }
};

// A 32-bit file with bit fields is read when its masks are the byte order of BI_RGB: blue in the
// lowest byte, then green, then red, and alpha, where a mask is given for it, in the highest.
// Returns whether the fourth byte holds alpha, or a problem.
ReadProblemCode CheckBitFields(std::span<const uint8_t> bytes, const BmpLayout& layout,
                           bool& alphaMasked) {
  // The masks follow a 40-byte header and are the header's next fields in the longer ones; the
  // alpha mask is in the headers of 56 bytes and more only.
  const std::size_t masks = kFileHeaderSize + kInfoHeaderSize;
  const std::size_t maskBytes = layout.infoSize >= 56 ? 16 : 12;
  if (masks + maskBytes > bytes.size() || masks + 12 > layout.dataOffset) {
    return ReadProblemCode::BmpBitFieldsDoNotFit;
  }
  const uint8_t* mask = bytes.data() + masks;
  if (ReadLe32(mask) != 0x00FF0000 || ReadLe32(mask + 4) != 0x0000FF00 ||
      ReadLe32(mask + 8) != 0x000000FF) {
    return ReadProblemCode::BmpBitFieldsOrder;
  }
  const uint32_t alpha = maskBytes == 16 ? ReadLe32(mask + 12) : 0;
  if (alpha != 0 && alpha != 0xFF000000) {
    return ReadProblemCode::BmpAlphaMask;
  }
  alphaMasked = alpha != 0;
  return ReadProblemCode::None;
}

// The 24-bit and 32-bit forms: blue, green, red and, in the 32-bit form, a fourth byte per pixel.
// A BI_RGB file whose fourth bytes are all 0 was written by an editor that keeps no alpha there.
EditedPictureFile ReadTruecolour(const BmpLayout& layout, bool alphaMasked) {
  EditedPictureFile read;
  EditedPicture& picture = read.picture;
  picture.form = EditedForm::Truecolour;
  picture.width = layout.width;
  picture.height = layout.height;
  const auto width = static_cast<std::size_t>(layout.width);
  picture.truecolour.resize(4 * width * static_cast<std::size_t>(layout.height));
  const std::size_t step = layout.bitCount / 8;
  bool anyAlpha = false;
  for (int32_t row = 0; row < layout.height; ++row) {
    const uint8_t* source = layout.Row(row);
    uint8_t* out = picture.truecolour.data() + 4 * width * static_cast<std::size_t>(row);
    for (std::size_t x = 0; x < width; ++x, source += step, out += 4) {
      out[0] = source[0];
      out[1] = source[1];
      out[2] = source[2];
      out[3] = step == 4 ? source[3] : uint8_t{255};
      anyAlpha = anyAlpha || (step == 4 && source[3] != 0);
    }
  }
  picture.alphaGiven = alphaMasked || anyAlpha;
  if (step == 4 && !picture.alphaGiven) {
    for (std::size_t i = 3; i < picture.truecolour.size(); i += 4) picture.truecolour[i] = 255;
  }
  return read;
}

// The 1-, 4- and 8-bit forms: colour indexes into the file's colour table.
EditedPictureFile ReadIndexed(const BmpLayout& layout, uint32_t coloursUsed) {
  const uint32_t bitCount = layout.bitCount;
  const uint32_t tableCapacity = 1u << bitCount;
  const uint32_t tableEntries = coloursUsed == 0 ? tableCapacity : coloursUsed;
  const std::size_t tableStart = kFileHeaderSize + layout.infoSize;
  if (tableEntries > tableCapacity ||
      tableStart + 4 * std::size_t{tableEntries} > layout.dataOffset) {
    return Refuse({.code = ReadProblemCode::BmpColourTableDoesNotFit});
  }
  EditedPictureFile read;
  EditedPicture& picture = read.picture;
  picture.form = EditedForm::Indexed;
  picture.width = layout.width;
  picture.height = layout.height;
  picture.colours.resize(tableEntries);
  bool anyAlpha = false;
  for (uint32_t i = 0; i < tableEntries; ++i) {
    const uint8_t* entry = layout.file + tableStart + 4 * i;
    picture.colours[i] = PaletteEntry{entry[0], entry[1], entry[2], entry[3]};
    anyAlpha = anyAlpha || entry[3] != 0;
  }
  picture.alphaGiven = anyAlpha;

  const auto width = static_cast<std::size_t>(layout.width);
  picture.indexes.resize(width * static_cast<std::size_t>(layout.height));
  const uint32_t perByte = 8 / bitCount;
  const uint32_t mask = tableCapacity - 1;
  for (int32_t row = 0; row < layout.height; ++row) {
    const uint8_t* source = layout.Row(row);
    uint8_t* out = picture.indexes.data() + width * static_cast<std::size_t>(row);
    for (uint32_t x = 0; x < width; ++x) {
      // The leftmost pixel of a byte is in its highest bits.
      const uint32_t shift = 8 - bitCount * (x % perByte + 1);
      out[x] = static_cast<uint8_t>(source[x / perByte] >> shift & mask);
    }
  }
  for (std::size_t i = 0; i < picture.indexes.size(); ++i) {
    if (picture.indexes[i] >= tableEntries) {
      return Refuse({.code = ReadProblemCode::BmpIndexOutsideTable,
                     .index = picture.indexes[i],
                     .tableSize = tableEntries,
                     .x = static_cast<int32_t>(i % width),
                     .y = static_cast<int32_t>(i / width)});
    }
  }
  return read;
}

}  // namespace

EditedPictureFile ReadBmp(std::span<const uint8_t> bytes) {
  const uint8_t* file = bytes.data();
  if (bytes.size() < kFileHeaderSize + kInfoHeaderSize || file[0] != 'B' || file[1] != 'M') {
    return Refuse({.code = ReadProblemCode::NotBmp});
  }
  BmpLayout layout{};
  layout.file = file;
  layout.dataOffset = ReadLe32(file + 10);
  layout.infoSize = ReadLe32(file + 14);
  if (layout.infoSize < kInfoHeaderSize || kFileHeaderSize + layout.infoSize > bytes.size()) {
    return Refuse({.code = ReadProblemCode::BmpHeaderUnknown, .headerSize = layout.infoSize});
  }
  const auto width = static_cast<int32_t>(ReadLe32(file + 18));
  const auto storedHeight = static_cast<int32_t>(ReadLe32(file + 22));
  layout.bitCount = ReadLe16(file + 28);
  const uint32_t compression = ReadLe32(file + 30);
  const uint32_t coloursUsed = ReadLe32(file + 46);
  const bool bitFields = compression == kBitFields && layout.bitCount == 32;
  if (compression != kUncompressed && !bitFields) {
    return Refuse({.code = ReadProblemCode::BmpCompressed,
                   .bitCount = layout.bitCount,
                   .compression = compression});
  }
  const uint32_t bitCount = layout.bitCount;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) {
    return Refuse({.code = ReadProblemCode::BmpBitCount, .bitCount = bitCount});
  }
  // Up to 0x8D800 pixels make a picture of the game; anything larger is no picture of it, and is
  // refused before anything is allocated for it.
  constexpr auto kLargestSide = static_cast<int32_t>(kPixelBufferSize);
  if (width < 0 || width > kLargestSide || storedHeight < -kLargestSide ||
      storedHeight > kLargestSide) {
    return Refuse(
        {.code = ReadProblemCode::BmpSizeUnusable, .width = width, .height = storedHeight});
  }
  layout.topDown = storedHeight < 0;
  layout.width = width;
  layout.height = layout.topDown ? -storedHeight : storedHeight;
  if (uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(layout.height) >
      kPixelBufferSize) {
    return Refuse({.code = ReadProblemCode::TooLarge, .width = width, .height = layout.height});
  }
  layout.rowBytes = (uint64_t{static_cast<uint32_t>(width)} * bitCount + 31) / 32 * 4;
  if (layout.dataOffset > bytes.size() ||
      layout.rowBytes * static_cast<uint64_t>(layout.height) > bytes.size() - layout.dataOffset) {
    return Refuse({.code = ReadProblemCode::BmpTruncated});
  }

  if (bitCount < 24) return ReadIndexed(layout, coloursUsed);
  bool alphaMasked = false;
  if (bitFields) {
    const ReadProblemCode problem = CheckBitFields(bytes, layout, alphaMasked);
    if (problem != ReadProblemCode::None) return Refuse({.code = problem});
  }
  return ReadTruecolour(layout, alphaMasked);
}
