#include "pack/edits/ReadBmp.h"

#include <algorithm>

#include "core/Bytes.h"
#include "pack/edits/DecodeBmpRle.h"

// A BMP file is a 14-byte file header ("BM", the file's size, the offset of the pixel data), an
// information header that starts with its own size, a colour table for 1 to 8 bits a pixel, and
// the pixel data: rows padded to 4 bytes, bottom row first unless the height is negative, or RLE8
// and RLE4 data. The 12-byte core header of OS/2 gives 16-bit sizes and 3-byte colour table
// entries; the Windows header of 40 bytes and its longer successors (V4 of 108 bytes, V5 of 124)
// give 32-bit sizes, the compression and 4-byte entries, and from 52 bytes on the channel masks in
// the header itself.
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kUncompressed = 0;  // BI_RGB
constexpr uint32_t kRle8 = 1;          // BI_RLE8
constexpr uint32_t kRle4 = 2;          // BI_RLE4
constexpr uint32_t kBitFields = 3;     // BI_BITFIELDS: the channels' masks follow the 40 bytes

EditedPictureFile Refuse(ReadProblem problem) { return {std::move(problem), {}}; }

// The header fields that reading the pixels needs.
struct BmpLayout {
  std::span<const uint8_t> file;
  uint32_t dataOffset;
  uint32_t infoSize;
  int32_t width;
  int32_t height;  // rows, whichever way they are stored
  bool topDown;    // rows stored top row first (a negative height in the header)
  uint32_t bitCount;
  uint32_t compression;
  uint32_t coloursUsed;        // the colour table's entries; 0 for all that the bit count gives
  std::size_t tableEntrySize;  // bytes of a colour table entry: 4, or 3 in the core header
  uint64_t rowBytes;           // an uncompressed row with its padding

  const uint8_t* Row(int32_t row) const {
    const int32_t stored = topDown ? row : height - 1 - row;
    return file.data() + dataOffset + rowBytes * static_cast<uint64_t>(stored);
  }
};

// Reads the information header into layout: the core header, or the Windows header of 40 bytes
// and more, which the caller has found within the file.
void ReadInfoHeader(BmpLayout& layout, int64_t& storedHeight) {
  const uint8_t* info = layout.file.data() + kFileHeaderSize;
  if (layout.infoSize == kCoreHeaderSize) {
    layout.width = static_cast<int32_t>(ReadLe16(info + 4));
    storedHeight = ReadLe16(info + 6);
    layout.bitCount = ReadLe16(info + 10);
    layout.compression = kUncompressed;
    layout.coloursUsed = 0;
    layout.tableEntrySize = 3;
    return;
  }
  layout.width = static_cast<int32_t>(ReadLe32(info + 4));
  storedHeight = static_cast<int32_t>(ReadLe32(info + 8));
  layout.bitCount = ReadLe16(info + 14);
  layout.compression = ReadLe32(info + 16);
  layout.coloursUsed = ReadLe32(info + 32);
  layout.tableEntrySize = 4;
}

// Whether the compression is one this reader takes for the bit count: none, RLE8 at 8 bits,
// RLE4 at 4 bits, bit fields at 32 bits.
bool CompressionRead(uint32_t compression, uint32_t bitCount) {
  return compression == kUncompressed || (compression == kRle8 && bitCount == 8) ||
         (compression == kRle4 && bitCount == 4) || (compression == kBitFields && bitCount == 32);
}

// A 32-bit file with bit fields is read when its masks are the byte order of BI_RGB: blue in the
// lowest byte, then green, then red, and alpha, where a mask is given for it, in the highest.
// Sets whether the fourth byte holds alpha: yes with an alpha mask; no where the header has room
// for one and holds 0; as for BI_RGB (ReadTruecolour) after a 40-byte header, which has none.
ReadProblemCode CheckBitFields(const BmpLayout& layout, bool& alphaMasked, bool& alphaUnmasked) {
  // The masks follow a 40-byte header and are the header's next fields in the longer ones; the
  // alpha mask is in the headers of 56 bytes and more only.
  const std::size_t masks = kFileHeaderSize + kInfoHeaderSize;
  const bool alphaField = layout.infoSize >= 56;
  const std::size_t maskBytes = alphaField ? 16 : 12;
  if (masks + maskBytes > layout.file.size() || masks + 12 > layout.dataOffset) {
    return ReadProblemCode::BmpBitFieldsDoNotFit;
  }
  const uint8_t* mask = layout.file.data() + masks;
  if (ReadLe32(mask) != 0x00FF0000 || ReadLe32(mask + 4) != 0x0000FF00 ||
      ReadLe32(mask + 8) != 0x000000FF) {
    return ReadProblemCode::BmpBitFieldsOrder;
  }
  const uint32_t alpha = alphaField ? ReadLe32(mask + 12) : 0;
  if (alpha != 0 && alpha != 0xFF000000) return ReadProblemCode::BmpAlphaMask;
  alphaMasked = alpha != 0;
  alphaUnmasked = alphaField && alpha == 0;
  return ReadProblemCode::None;
}

// The 24-bit and 32-bit forms: blue, green, red and, in the 32-bit form, a fourth byte per pixel.
// A BI_RGB file whose fourth bytes are all 0 was written by an editor that keeps no alpha there.
EditedPictureFile ReadTruecolour(const BmpLayout& layout, bool alphaMasked, bool alphaUnmasked) {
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
  picture.alphaGiven = alphaMasked || (anyAlpha && !alphaUnmasked);
  if (step == 4 && !picture.alphaGiven) {
    for (std::size_t i = 3; i < picture.truecolour.size(); i += 4) picture.truecolour[i] = 255;
  }
  return read;
}

// The colour indexes of the uncompressed 1-, 4- and 8-bit forms, the leftmost pixel of a byte in
// its highest bits.
void UnpackIndexes(const BmpLayout& layout, uint8_t* indexes) {
  const auto width = static_cast<std::size_t>(layout.width);
  const uint32_t bitCount = layout.bitCount;
  const uint32_t perByte = 8 / bitCount;
  const uint32_t mask = (1u << bitCount) - 1;
  for (int32_t row = 0; row < layout.height; ++row) {
    const uint8_t* source = layout.Row(row);
    uint8_t* out = indexes + width * static_cast<std::size_t>(row);
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t shift = 8 - bitCount * (x % perByte + 1);
      out[x] = static_cast<uint8_t>(source[x / perByte] >> shift & mask);
    }
  }
}

// The 1-, 4- and 8-bit forms: colour indexes into the file's colour table, uncompressed or RLE.
EditedPictureFile ReadIndexed(const BmpLayout& layout) {
  const uint32_t tableCapacity = 1u << layout.bitCount;
  const std::size_t tableStart = kFileHeaderSize + layout.infoSize;
  uint32_t tableEntries = layout.coloursUsed == 0 ? tableCapacity : layout.coloursUsed;
  if (layout.tableEntrySize == 3) {
    // The core header gives no count: its table fills the bytes up to the pixels, at most as many
    // entries as the bit count has colours.
    const std::size_t room = layout.dataOffset > tableStart ? layout.dataOffset - tableStart : 0;
    tableEntries = static_cast<uint32_t>(std::min<std::size_t>(tableCapacity, room / 3));
  }
  if (tableEntries == 0 || tableEntries > tableCapacity ||
      tableStart + layout.tableEntrySize * tableEntries > layout.dataOffset) {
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
    const uint8_t* entry = layout.file.data() + tableStart + layout.tableEntrySize * i;
    const uint8_t fourth = layout.tableEntrySize == 4 ? entry[3] : uint8_t{0};
    picture.colours[i] = PaletteEntry{entry[0], entry[1], entry[2], fourth};
    anyAlpha = anyAlpha || fourth != 0;
  }
  picture.alphaGiven = anyAlpha;
  if (!anyAlpha) {
    for (PaletteEntry& entry : picture.colours) entry.alpha = 255;
  }

  const auto width = static_cast<std::size_t>(layout.width);
  picture.indexes.assign(width * static_cast<std::size_t>(layout.height), 0);
  if (layout.compression == kUncompressed) {
    UnpackIndexes(layout, picture.indexes.data());
  } else {
    ReadProblem problem =
        DecodeBmpRle(layout.file.subspan(layout.dataOffset), static_cast<uint32_t>(layout.width),
                     static_cast<uint32_t>(layout.height), layout.bitCount, picture.indexes.data());
    if (problem.code != ReadProblemCode::None) return Refuse(std::move(problem));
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
  if (bytes.size() < kFileHeaderSize + 4 || bytes[0] != 'B' || bytes[1] != 'M') {
    return Refuse({.code = ReadProblemCode::NotBmp});
  }
  BmpLayout layout{};
  layout.file = bytes;
  layout.dataOffset = ReadLe32(bytes.data() + 10);
  layout.infoSize = ReadLe32(bytes.data() + 14);
  if (layout.infoSize != kCoreHeaderSize && layout.infoSize < kInfoHeaderSize) {
    return Refuse({.code = ReadProblemCode::BmpHeaderUnknown, .headerSize = layout.infoSize});
  }
  if (layout.infoSize > bytes.size() - kFileHeaderSize) {
    return Refuse({.code = ReadProblemCode::BmpTruncated});
  }
  int64_t storedHeight = 0;
  ReadInfoHeader(layout, storedHeight);
  const uint32_t bitCount = layout.bitCount;
  // The core header's fields are 16-bit words, planes among them, which is 1 in every BMP: a
  // header that says 12 bytes but does not hold 1 there holds the 32-bit fields of another form,
  // whose bit count would read as nonsense.
  if (layout.infoSize == kCoreHeaderSize && ReadLe16(bytes.data() + kFileHeaderSize + 8) != 1) {
    return Refuse({.code = ReadProblemCode::BmpCoreHeaderMisread, .bitCount = bitCount});
  }
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) {
    return Refuse({.code = ReadProblemCode::BmpBitCount, .bitCount = bitCount});
  }
  if (!CompressionRead(layout.compression, bitCount)) {
    return Refuse({.code = ReadProblemCode::BmpCompressed,
                   .bitCount = bitCount,
                   .compression = layout.compression});
  }
  // Up to 0x8D800 pixels make a picture of the game; anything larger is no picture of it, and is
  // refused before anything is allocated for it.
  constexpr auto kLargestSide = static_cast<int32_t>(kPixelBufferSize);
  const int32_t width = layout.width;
  if (width < 0 || width > kLargestSide || storedHeight < -kLargestSide ||
      storedHeight > kLargestSide) {
    return Refuse(
        {.code = ReadProblemCode::BmpSizeUnusable, .width = width, .height = storedHeight});
  }
  layout.topDown = storedHeight < 0;
  layout.height = static_cast<int32_t>(layout.topDown ? -storedHeight : storedHeight);
  if (uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(layout.height) >
      kPixelBufferSize) {
    return Refuse({.code = ReadProblemCode::TooLarge, .width = width, .height = layout.height});
  }
  const bool rle = layout.compression == kRle8 || layout.compression == kRle4;
  if (rle && layout.topDown) return Refuse({.code = ReadProblemCode::BmpRleTopDown});
  // RLE data run to the end of the bitmap, wherever that lies in the file.
  layout.rowBytes = rle ? 0 : (uint64_t{static_cast<uint32_t>(width)} * bitCount + 31) / 32 * 4;
  if (layout.dataOffset > bytes.size() ||
      layout.rowBytes * static_cast<uint64_t>(layout.height) > bytes.size() - layout.dataOffset) {
    return Refuse({.code = ReadProblemCode::BmpTruncated});
  }

  if (bitCount < 24) return ReadIndexed(layout);
  bool alphaMasked = false;
  bool alphaUnmasked = false;
  if (layout.compression == kBitFields) {
    const ReadProblemCode code = CheckBitFields(layout, alphaMasked, alphaUnmasked);
    if (code != ReadProblemCode::None) return Refuse({.code = code});
  }
  return ReadTruecolour(layout, alphaMasked, alphaUnmasked);
}
