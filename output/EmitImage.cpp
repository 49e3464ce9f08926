#include "output/EmitImage.h"

#include <cstring>
#include <memory>
#include <new>

#include "core/ConverterState.h"
#include "core/Host.h"
#include "output/OutputFile.h"
#include "output/Translucency.h"
#include "output/WriteBmp.h"
#include "output/WritePng.h"

namespace {

// Whether an entry among the picture's colours is not fully opaque: its PNG carries alpha.
bool AnyAlphaBelowOpaque(const Palette& palette, int32_t colorCount) {
  for (int32_t i = 0; i < colorCount; ++i) {
    if (palette.entries[i].alpha < 255) return true;
  }
  return false;
}

// The colour index of pixel column of a row: one byte per pixel, or for 16 colours two per byte
// with the left pixel in the high nibble (after the swap).
inline uint8_t IndexAt(const uint8_t* row, std::size_t column, bool sixteen) {
  if (!sixteen) return row[column];
  const uint8_t pair = row[column / 2];
  return column % 2 == 0 ? static_cast<uint8_t>(pair >> 4) : static_cast<uint8_t>(pair & 0x0F);
}

// A colour as the three bytes blue, green, red in the low bytes of a word, so that a pixel is put
// with one 4-byte store whose fourth byte the next pixel overwrites.
using PackedColours = uint32_t[256];

inline uint32_t Pack(unsigned blue, unsigned green, unsigned red) {
  return blue | green << 8 | red << 16;
}

// Puts one row of count pixels (blue, green, red) through colours into out: two pixels with one
// 8-byte store while more than two are left, then one with a 4-byte store; only the last pixel is
// stored byte by byte, so that nothing past the row is touched.
void PutRow(const uint8_t* row, std::size_t count, bool sixteen, const PackedColours& colours,
            uint8_t* out) {
  if (count == 0) return;
  std::size_t j = 0;
  for (; j + 2 < count; j += 2) {
    const uint64_t pair =
        colours[IndexAt(row, j, sixteen)] | uint64_t{colours[IndexAt(row, j + 1, sixteen)]} << 24;
    std::memcpy(out + 3 * j, &pair, sizeof pair);
  }
  for (; j + 1 < count; ++j) {
    const uint32_t colour = colours[IndexAt(row, j, sixteen)];
    std::memcpy(out + 3 * j, &colour, sizeof colour);
  }
  const uint32_t last = colours[IndexAt(row, count - 1, sixteen)];
  out[3 * count - 3] = static_cast<uint8_t>(last);
  out[3 * count - 2] = static_cast<uint8_t>(last >> 8);
  out[3 * count - 1] = static_cast<uint8_t>(last >> 16);
}

// The part of the display that may hold something other than black: the visible part of the
// picture composed last. Everything outside it was cleared then, and nothing but EmitImage draws on
// the display (which starts black), so only this part ever needs clearing. It starts as the whole
// display, which is always safe to clear.
std::size_t paintedWidth = kDisplayWidth;
std::size_t paintedHeight = kDisplayHeight;

// Blacks out what the last picture left outside the visibleWidth x visibleHeight that the new one
// covers: everything outside the new picture shows black, not the background colour.
void ClearAroundPicture(std::size_t visibleWidth, std::size_t visibleHeight) {
  uint8_t* display = converterState.displayPixels;
  if (paintedWidth > visibleWidth) {
    const std::size_t rows = visibleHeight < paintedHeight ? visibleHeight : paintedHeight;
    for (std::size_t i = 0; i < rows; ++i) {
      std::memset(display + i * kDisplayRowBytes + 3 * visibleWidth, 0,
                  3 * (paintedWidth - visibleWidth));
    }
  }
  for (std::size_t i = visibleHeight; i < paintedHeight; ++i) {
    std::memset(display + i * kDisplayRowBytes, 0, 3 * paintedWidth);
  }
  paintedWidth = visibleWidth;
  paintedHeight = visibleHeight;
}

void ShowThroughPalette(const uint8_t* pixels, std::size_t width, std::size_t visibleWidth,
                        std::size_t visibleHeight, bool sixteen) {
  PackedColours colours;
  for (std::size_t k = 0; k < 256; ++k) {
    const PaletteEntry& entry = converterState.palette.entries[k];
    colours[k] = Pack(entry.blue, entry.green, entry.red);
  }
  const std::size_t rowBytes = sixteen ? width / 2 : width;
  for (std::size_t i = 0; i < visibleHeight; ++i) {
    PutRow(pixels + i * rowBytes, visibleWidth, sixteen, colours,
           converterState.displayPixels + i * kDisplayRowBytes);
  }
}

// The blended colour of each palette entry over the background colour (BlendChannel). The
// background is read afresh for each row, so a colour chosen during a job reaches the rows blended
// after it; the colours are worked out again whenever it has changed.
class BlendedColours {
 public:
  explicit BlendedColours(std::size_t entries) : entries_(entries) {}

  const PackedColours& ForNextRow() {
    const BackgroundColor& background = converterState.backgroundColor;
    const int32_t now[3] = {background.blue.load(std::memory_order_relaxed),
                            background.green.load(std::memory_order_relaxed),
                            background.red.load(std::memory_order_relaxed)};
    if (now[0] == blendedOver_[0] && now[1] == blendedOver_[1] && now[2] == blendedOver_[2]) {
      return colours_;
    }
    const auto b = static_cast<unsigned>(now[0]);
    const auto g = static_cast<unsigned>(now[1]);
    const auto r = static_cast<unsigned>(now[2]);
    for (std::size_t k = 0; k < entries_; ++k) {
      const PaletteEntry& entry = converterState.palette.entries[k];
      const unsigned a = entry.alpha;
      colours_[k] = Pack(BlendChannel(entry.blue, a, b), BlendChannel(entry.green, a, g),
                         BlendChannel(entry.red, a, r));
    }
    std::memcpy(blendedOver_, now, sizeof now);
    return colours_;
  }

 private:
  std::size_t entries_;
  PackedColours colours_;
  int32_t blendedOver_[3] = {-1, -1, -1};  // the background that colours_ were blended over
};

// Blends every pixel over the background colour into blended (blue, green, red, rows of 3 x width),
// top row first.
void Blend(const uint8_t* pixels, std::size_t width, std::size_t height, bool sixteen,
           uint8_t* blended) {
  const std::size_t rowBytes = sixteen ? width / 2 : width;
  BlendedColours colours(sixteen ? 16 : 256);
  for (std::size_t i = 0; i < height; ++i) {
    PutRow(pixels + i * rowBytes, width, sixteen, colours.ForNextRow(), blended + 3 * width * i);
  }
}

// A translucent picture blended one row at a time as its file takes the rows, for a host without a
// display: no blended copy of the whole picture is made, and each row is still in the cache when
// the host takes it.
class BlendedRows final : public BmpRowSource {
 public:
  BlendedRows(const uint8_t* pixels, std::size_t width, bool sixteen, uint8_t* row)
      : pixels_(pixels),
        width_(width),
        sixteen_(sixteen),
        row_(row),
        colours_(sixteen ? 16 : 256) {}

  const uint8_t* Row(uint32_t row) override {
    const std::size_t rowBytes = sixteen_ ? width_ / 2 : width_;
    PutRow(pixels_ + row * rowBytes, width_, sixteen_, colours_.ForNextRow(), row_);
    return row_;
  }

 private:
  const uint8_t* pixels_;
  std::size_t width_;
  bool sixteen_;
  uint8_t* row_;  // 3 x width bytes
  BlendedColours colours_;
};

}  // namespace

int EmitImage(uint8_t* pixels, const char* prefix, int32_t index, int32_t colorCount) {
  ConverterState& s = converterState;
  if (HostCancelled()) return 1;
  const bool viewOnly = (s.runMode & ModeViewOnly) != 0;
  const bool png = s.outputFormat == OutputPng;
  // The file's path is built once, before anything is shown: a picture that cannot be written is
  // skipped whole.
  char path[kOutputPathSize] = "";
  if (!viewOnly &&
      !OutputPathOf(prefix, index, png ? PictureFileForm::Png : PictureFileForm::Bmp, path)) {
    return -1;
  }

  const auto width = static_cast<std::size_t>(s.imageWidth);
  const auto height = static_cast<std::size_t>(s.imageHeight);
  const std::size_t pixelCount = width * height;
  const std::size_t visibleWidth = width < kDisplayWidth ? width : kDisplayWidth;
  const std::size_t visibleHeight = height < kDisplayHeight ? height : kDisplayHeight;
  const bool sixteen = colorCount == 16;
  const bool translucent = IsTranslucent(s.palette, colorCount);
  // Only a host with a display surface looks at displayPixels; without one (the command-line tool)
  // composing it would be wasted work. A display shows the blended picture whole and its BMP is
  // written from that; without a display the BMP's rows are blended one by one as they are written.
  const bool composeDisplay = s.displayCreated != 0;
  const bool blendWhole = translucent && composeDisplay;
  const bool blendRows = translucent && !composeDisplay && !viewOnly && !png;

  std::unique_ptr<uint8_t[]> blended;  // the whole picture, or one row
  if (blendWhole || blendRows) {
    blended.reset(new (std::nothrow) uint8_t[3 * (blendWhole ? pixelCount : width) + 1]);
    if (!blended) {
      HostPictureSkipped(prefix, index, Fault::OutOfMemory);
      return -1;
    }
  }

  if (composeDisplay) ClearAroundPicture(visibleWidth, visibleHeight);
  if (sixteen) {
    // The game stores the left pixel in the low nibble; the 4-bit file form wants it in the high
    // one.
    for (std::size_t k = 0; k < pixelCount / 2; ++k) {
      pixels[k] = static_cast<uint8_t>(pixels[k] << 4 | pixels[k] >> 4);
    }
  }
  if (blendWhole) Blend(pixels, width, height, sixteen, blended.get());
  if (composeDisplay && translucent) {
    for (std::size_t i = 0; i < visibleHeight; ++i) {
      std::memcpy(s.displayPixels + i * kDisplayRowBytes, blended.get() + 3 * width * i,
                  3 * visibleWidth);
    }
  } else if (composeDisplay) {
    ShowThroughPalette(pixels, width, visibleWidth, visibleHeight, sixteen);
  }

  if (HostCancelled()) return 1;
  const PictureFacts facts{prefix,       index,
                           s.imageWidth, s.imageHeight,
                           colorCount,   translucent ? 24 : (sixteen ? 4 : 8),
                           translucent,  AnyAlphaBelowOpaque(s.palette, colorCount),
                           pixels};
  HostShowPicture(facts);
  if (viewOnly) return 0;
  if (HostCancelled()) return 1;
  // PNG keeps the indexes and the real alpha; BMP gets the blended picture when translucent.
  if (png) return WritePngTo(path, pixels, colorCount);
  if (blendRows) {
    BlendedRows rows(pixels, width, sixteen, blended.get());
    return WriteBmpRowsTo(path, rows);
  }
  return translucent ? WriteBmpTo(path, blended.get(), 0) : WriteBmpTo(path, pixels, colorCount);
}
