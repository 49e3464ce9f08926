// The contact sheet of v4conv sheet on pictures of every size the converter can show: the input is
// a palette of 256 entries (1024 bytes, as the converter's palette holds them), then records of
// six bytes, each width (16 bits), height (16 bits), the colour count (odd: 16, even: 256) and how
// many times over the picture comes (1 to 256); a height that with the width would need more than
// the pixel buffer holds is cut to what it holds. The pixels are the input's bytes over and over.
//
// Checks: the sheet never has more than kLargestSheetHeight rows, nor a drawn row that was not
// asked for; it has a cell for every picture and the height that the layout of their cells gives;
// one that is too large gives no sheet; and a sheet drawn a row at a time is the sheet that
// DrawSheet draws of all its cells at once.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/Bytes.h"
#include "core/ConverterState.h"
#include "fuzz/FuzzCheck.h"
#include "output/OutputName.h"
#include "output/WritePng.h"
#include "sheet/ContactSheet.h"
#include "sheet/LayOutSheet.h"
#include "sheet/MakeThumbnail.h"

namespace {

constexpr std::size_t kPaletteBytes = 256 * 4;
constexpr std::size_t kRecordBytes = 6;
// The pixels that the thumbnails of one input are made from, at most: enough for many pictures of
// every size, few enough that an input runs in a moment; one-pixel pictures pass the sheet's
// largest size well within it.
constexpr std::size_t kMostPixels = std::size_t{4} << 20;
// Up to this many cells the sheet is also drawn at once, to compare.
constexpr std::size_t kComparedCells = 40;

// The cell that a sheet draws of the picture, made again here for DrawSheet.
SheetCell CellOf(const PictureFacts& picture, const Palette& palette) {
  SheetCell cell{PictureName(picture.prefix, picture.index, PictureFileForm::Bmp),
                 std::to_string(picture.width) + "x" + std::to_string(picture.height),
                 {}};
  if (!HasPngForm(picture.width, picture.height)) {
    cell.thumbnail = EmptyThumbnail("NO PIXELS");
    return cell;
  }
  const IndexedPicture indexed{picture.pixels, picture.width, picture.height, picture.colorCount,
                               &palette};
  cell.thumbnail = MakeThumbnail(indexed, ThumbnailFactor(picture.width, picture.height));
  return cell;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < kPaletteBytes + kRecordBytes) return 0;
  Palette palette{};
  std::memcpy(&palette, data, kPaletteBytes);
  static std::vector<uint8_t> pixels(kPixelBufferSize);
  for (std::size_t k = 0; k < pixels.size(); ++k) pixels[k] = data[k % size];

  ContactSheet sheet;
  std::vector<SheetCell> cells;  // while there are few enough to compare
  std::vector<CellSize> sizes;   // of every cell, for the layout
  std::size_t pixelsDrawn = 0;
  int32_t index = 0;
  for (std::size_t at = kPaletteBytes; at + kRecordBytes <= size; at += kRecordBytes) {
    PictureFacts picture{};
    picture.prefix = "BU_";
    picture.width = ReadLe16(data + at);
    picture.height = ReadLe16(data + at + 2);
    picture.colorCount = data[at + 4] % 2 == 1 ? 16 : 256;
    if (picture.colorCount == 16) picture.width &= ~1;  // two pixels a byte, as PR.BIN's
    const std::size_t bytesPerRow =
        picture.colorCount == 16 ? picture.width / 2 : static_cast<std::size_t>(picture.width);
    if (bytesPerRow > 0) {
      picture.height = static_cast<int32_t>(
          std::min<std::size_t>(picture.height, kPixelBufferSize / bytesPerRow));
    }
    picture.pixels = pixels.data();
    const int repeats = data[at + 5] + 1;
    for (int r = 0; r < repeats; ++r) {
      pixelsDrawn += static_cast<std::size_t>(picture.width) * picture.height + 1;
      if (pixelsDrawn > kMostPixels) break;
      picture.index = index++ & 0xFFF;
      sheet.Add(picture, palette);
      // The thumbnail's size as MakeThumbnail makes it; the first cells are made whole, to compare.
      CellSize told{kThumbnailWidth, kEmptyCellHeight};
      if (HasPngForm(picture.width, picture.height)) {
        const int32_t factor = ThumbnailFactor(picture.width, picture.height);
        told = {(picture.width + factor - 1) / factor, (picture.height + factor - 1) / factor};
      }
      if (sizes.size() < kComparedCells) {
        cells.push_back(CellOf(picture, palette));
        const RgbImage& made = cells.back().thumbnail;
        FUZZ_CHECK(made.width == told.width && made.height == told.height,
                   "a thumbnail of %d x %d, where %d x %d was told", made.width, made.height,
                   told.width, told.height);
      }
      FUZZ_CHECK(told.width <= kThumbnailWidth && told.height <= kThumbnailHeight,
                 "a thumbnail of %d x %d", told.width, told.height);
      sizes.push_back(told);
    }
    if (pixelsDrawn > kMostPixels) break;
  }

  FUZZ_CHECK(sheet.Cells() == sizes.size(), "%zu cells for %zu pictures", sheet.Cells(),
             sizes.size());
  const SheetLayout layout = LayOutSheet(sizes);
  FUZZ_CHECK(sheet.Height() == layout.height, "a height of %lld where the layout gives %d",
             static_cast<long long>(sheet.Height()), layout.height);
  const bool tooLarge = sheet.TooLarge();
  FUZZ_CHECK(tooLarge == (layout.height > kLargestSheetHeight && !sizes.empty()),
             "too large: %d at %d rows", tooLarge, layout.height);
  const RgbImage drawn = sheet.Finish();
  if (sizes.empty() || tooLarge) {
    FUZZ_CHECK(drawn.width == 0 && drawn.height == 0 && drawn.pixels.empty(),
               "a sheet of %d x %d where none is drawn", drawn.width, drawn.height);
    return 0;
  }
  FUZZ_CHECK(drawn.width == layout.width && drawn.height == layout.height,
             "a sheet of %d x %d, its layout %d x %d", drawn.width, drawn.height, layout.width,
             layout.height);
  FUZZ_CHECK(drawn.pixels.size() == 3 * static_cast<std::size_t>(drawn.width) * drawn.height,
             "%zu bytes of pixels", drawn.pixels.size());
  if (sizes.size() <= kComparedCells) {
    const RgbImage whole = DrawSheet(cells);
    FUZZ_CHECK(whole.pixels == drawn.pixels, "the sheet differs from DrawSheet's of %zu cells",
               cells.size());
  }
  return 0;
}
