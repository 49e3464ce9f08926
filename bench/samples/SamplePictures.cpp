/*
 * Turns the chunk lists of a sample set into finished pictures with their palettes. The chunks of
 * a list are decoded end to end into one buffer; a list with a layout then goes through
 * AssembleTiles and can give two pictures, while the others get their height from the decoded
 * size. The raw pictures of TB.BIN have no list and are added last. A chunk or sprite that fails
 * to decode throws, so no partial result is returned.
 */
#include "bench/samples/SamplePictures.h"

#include <stdexcept>

#include "core/Bytes.h"
#include "decode/AssembleTiles.h"
#include "decode/DecodeLzss.h"
#include "decode/DecodePalette.h"
#include "extract/ImagePackage.h"
#include "output/OutputName.h"

namespace {

std::string Name(const std::string& file, int32_t index) {
  char suffix[4];
  FormatIndexSuffix(index, suffix);
  return file.substr(0, 2) + "_" + suffix;
}

SamplePicture Picture(const std::string& name, std::vector<uint8_t> pixels, const Palette& palette,
                      int32_t width, int32_t height, int32_t colorCount) {
  bool translucent = false;
  // Only the first colorCount entries count, and alpha values of 254 and above pass as opaque.
  for (int32_t i = 0; i < colorCount; ++i) translucent = translucent || palette.entries[i].alpha < 254;
  return {name, std::move(pixels), palette, width, height, colorCount, translucent};
}

void AddSprite(const SampleChunkList& list, const Palette& palette,
               std::vector<SamplePicture>& pictures) {
  const std::vector<uint8_t> sheet = DecodeChunkList(list);
  // The AssembleTiles call below is given no picture size, so the size goes into the shared
  // converterState first. It stays changed after the return.
  converterState.imageWidth = list.width;
  converterState.imageHeight = list.height;
  std::vector<uint8_t> sprite(std::size_t(list.width) * std::size_t(list.height));
  const DecodeResult plain = AssembleTiles(sheet.data(), sheet.size(), list.layout, sprite.data());
  if (plain.fault != Fault::None) throw std::runtime_error("sample set: a sprite does not assemble");
  pictures.push_back(
      Picture(Name(list.file, list.picture), std::move(sprite), palette, list.width, list.height, 256));
  if (plain.count == 0) return;
  const auto stride = static_cast<int32_t>(ReadLe16(list.layout + kLayoutSheetStride));
  // The second picture is the top of the sheet itself, plain.count rows of stride bytes, and needs
  // no assembling.
  std::vector<uint8_t> top(sheet.begin(), sheet.begin() + std::ptrdiff_t{stride} * plain.count);
  pictures.push_back(
      Picture(Name(list.file, list.picture + 1), std::move(top), palette, stride, plain.count, 256));
}

// TB.BIN: 22 raw pictures 120 pixels wide, 1024 rows (576 for the last), every 0x1E000 bytes, and
// their colour tables from 0x286E00 on.
void AddTbPictures(const std::vector<uint8_t>& file, std::vector<SamplePicture>& pictures) {
  for (int32_t j = 0; j < 22; ++j) {
    const int32_t height = j == 21 ? 576 : 1024;
    // 0x1E000 is 120 * 1024, so the pictures lie back to back. The last starts at 0x276000 and its
    // 576 rows end at 0x286E00, just where the colour tables begin.
    const auto* start = file.data() + 0x1E000 * std::size_t(j);
    Palette palette{};
    DecodePalette(file.data() + 0x286E00 + 1024 * std::size_t(j), palette, kPaletteSwizzled256);
    pictures.push_back(Picture(Name("TB", j), std::vector<uint8_t>(start, start + 120 * height),
                               palette, 120, height, 256));
  }
}

}  // namespace

std::vector<uint8_t> DecodeChunkList(const SampleChunkList& list) {
  std::vector<uint8_t> out(kPixelBufferSize);
  std::size_t total = 0;
  for (const SampleChunk& chunk : list.chunks) {
    // Each chunk lands right behind the one before and is offered only the room that is left.
    const DecodeResult decoded =
        DecodeLzss(chunk.bytes, chunk.available, out.data() + total, out.size() - total);
    if (decoded.fault != Fault::None) throw std::runtime_error("sample set: a chunk does not decode");
    total += static_cast<std::size_t>(decoded.count);
  }
  out.resize(total);
  return out;
}

std::vector<SamplePicture> DecodeSamplePictures(const SampleSet& set) {
  std::vector<SamplePicture> pictures;
  for (const SampleChunkList& list : set.lists) {
    Palette palette{};
    DecodePalette(list.palette, palette, list.paletteFormat);
    if (list.layout != nullptr) {
      AddSprite(list, palette, pictures);
      continue;
    }
    std::vector<uint8_t> pixels = DecodeChunkList(list);
    const auto total = static_cast<int32_t>(pixels.size());
    int32_t width = list.width;
    int32_t height = 0;
    if (list.file == "BK.AFS") {
      // A decoded size of exactly 704 * 384 = 270,336 bytes selects the wide form; any other size
      // is taken as 640 x 448.
      width = total == 704 * 384 ? 704 : 640;
      height = total == 704 * 384 ? 384 : 448;
    } else {
      // Sixteen-colour pixels are packed two to a byte, so a 512-pixel row takes 256 bytes and
      // 65,536 bytes make 256 rows. The division drops an incomplete last row, and the resize
      // below cuts its bytes.
      height = total / (list.colorCount == 16 ? width / 2 : width);
    }
    // A short BK.AFS picture is shown over stale bytes; here the missing rows are zero.
    pixels.resize(std::size_t(width) * std::size_t(height) / (list.colorCount == 16 ? 2 : 1));
    pictures.push_back(Picture(Name(list.file, list.picture), std::move(pixels), palette, width,
                               height, list.colorCount));
  }
  AddTbPictures(set.files.at("TB.BIN"), pictures);
  return pictures;
}
