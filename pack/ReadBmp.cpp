/*
 * Turns the bytes of a BMP file into an edited picture, top row first, or into a reason for
 * refusal. The headers are checked before anything is allocated, and the pixel data is known to
 * lie within the file before a row is read. After that, 24-bit files give plain colour samples,
 * while 1-, 4- and 8-bit files give a colour table and one byte per pixel.
 */
#include "pack/ReadBmp.h"

#include <algorithm>

#include "core/Bytes.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;

EditedPictureFile Refuse(std::string problem) { return {std::move(problem), {}}; }

}  // namespace

EditedPictureFile ReadBmp(std::span<const uint8_t> bytes) {
  const uint8_t* file = bytes.data();
  // The two headers take 54 bytes, which covers every fixed header field read below.
  if (bytes.size() < kFileHeaderSize + kInfoHeaderSize || file[0] != 'B' || file[1] != 'M') {
    return Refuse("it is not a BMP file");
  }
  const uint32_t dataOffset = ReadLe32(file + 10);
  const uint32_t infoSize = ReadLe32(file + 14);
  if (infoSize < kInfoHeaderSize || kFileHeaderSize + infoSize > bytes.size()) {
    return Refuse("its BMP header is of an unknown form (a header of " + std::to_string(infoSize) +
                  " bytes)");
  }
  const auto width = static_cast<int32_t>(ReadLe32(file + 18));
  const auto storedHeight = static_cast<int32_t>(ReadLe32(file + 22));
  const uint32_t bitCount = ReadLe16(file + 28);
  const uint32_t compression = ReadLe32(file + 30);
  const uint32_t coloursUsed = ReadLe32(file + 46);
  if (compression != 0) return Refuse("it is a compressed BMP: save it uncompressed");
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) {
    return Refuse("it is a " + std::to_string(bitCount) +
                  "-bit BMP, which has no colour table: save it with 256 or 16 colours");
  }
  // Up to 0x8D800 pixels make a picture of the game; anything far larger is no picture of it.
  constexpr int32_t kLargestSide = 0x8D800;
  // The lower limit on the height also keeps the negation below from overflowing.
  if (width < 0 || width > kLargestSide || storedHeight < -kLargestSide ||
      storedHeight > kLargestSide) {
    return Refuse("its size in the BMP header is not usable");
  }
  const bool topDown = storedHeight < 0;
  const int32_t height = topDown ? -storedHeight : storedHeight;

  EditedPictureFile read;
  EditedPicture& picture = read.picture;
  picture.width = width;
  picture.height = height;
  // Rows are padded to whole groups of four bytes: 9 pixels of 4 bits are 36 bits, so (36 + 31) /
  // 32 * 4 = 8 bytes.
  const uint64_t rowBytes = (uint64_t{static_cast<uint32_t>(width)} * bitCount + 31) / 32 * 4;
  // The offset is tested first so that the subtraction cannot wrap. Passing this check also ties
  // the allocations below to the file's real length, whatever size its header states.
  if (dataOffset > bytes.size() ||
      rowBytes * static_cast<uint64_t>(height) > bytes.size() - dataOffset) {
    return Refuse("the file is shorter than its BMP header says");
  }
  const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);

  if (bitCount == 24) {
    picture.form = EditedForm::Flattened;
    picture.flattened.resize(3 * pixels);
    for (int32_t row = 0; row < height; ++row) {
      // A positive stored height means the bottom row comes first: with a height of 3, row 0 is
      // read from stored row 2.
      const int32_t stored = topDown ? row : height - 1 - row;
      const uint8_t* source = file + dataOffset + rowBytes * static_cast<uint64_t>(stored);
      // Samples stay in the file's order of blue, green, red; the row's padding is left behind.
      std::copy(source, source + 3 * width, picture.flattened.begin() + 3L * width * row);
    }
    return read;
  }

  const uint32_t tableCapacity = 1u << bitCount;
  // A count of 0 stands for the full table, 256 colours at 8 bits.
  const uint32_t tableEntries = coloursUsed == 0 ? tableCapacity : coloursUsed;
  const std::size_t tableStart = kFileHeaderSize + infoSize;
  // The table has to end at or before the pixel data, which also keeps its reads inside the file.
  if (tableEntries > tableCapacity || tableStart + 4 * std::size_t{tableEntries} > dataOffset) {
    return Refuse("its colour table does not fit its BMP header");
  }
  picture.form = EditedForm::Indexed;
  picture.colours.resize(tableEntries);
  bool anyAlpha = false;
  for (uint32_t i = 0; i < tableEntries; ++i) {
    const uint8_t* entry = file + tableStart + 4 * i;
    picture.colours[i] = PaletteEntry{entry[0], entry[1], entry[2], entry[3]};
    anyAlpha = anyAlpha || entry[3] != 0;
  }
  // One nonzero fourth byte is enough for the whole table to count as having alpha.
  picture.alphaGiven = anyAlpha;

  picture.indexes.resize(pixels);
  const uint32_t perByte = 8 / bitCount;
  const uint32_t mask = tableCapacity - 1;
  for (int32_t row = 0; row < height; ++row) {
    const int32_t stored = topDown ? row : height - 1 - row;
    const uint8_t* source = file + dataOffset + rowBytes * static_cast<uint64_t>(stored);
    uint8_t* out =
        picture.indexes.data() + static_cast<std::size_t>(width) * static_cast<std::size_t>(row);
    for (int32_t x = 0; x < width; ++x) {
      // The leftmost pixel of a byte is in its highest bits.
      const uint32_t shift = 8 - bitCount * (static_cast<uint32_t>(x) % perByte + 1);
      // With 4 bits, pixel 2 is in byte 1 with a shift of 8 - 4 x 1 = 4, and pixel 3 in the same
      // byte with a shift of 0.
      out[x] = static_cast<uint8_t>(source[static_cast<uint32_t>(x) / perByte] >> shift & mask);
    }
  }
  // A table shorter than the bit depth allows leaves indexes without a colour: with 200 entries,
  // index 200 is refused. Later lookups in the table can then rely on each index.
  for (const uint8_t index : picture.indexes) {
    if (index >= tableEntries) {
      return Refuse("it uses colour " + std::to_string(index) +
                    ", which its colour table does not have");
    }
  }
  return read;
}
