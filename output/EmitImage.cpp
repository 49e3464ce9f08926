#include "output/EmitImage.h"

#include <cstring>
#include <memory>
#include <new>

#include "core/ConverterState.h"
#include "core/Host.h"
#include "output/OutputName.h"
#include "output/WriteBmp.h"
#include "output/WritePng.h"

namespace {

constexpr uint8_t kOpaqueAlpha = 254;  // 254 and 255 count as opaque

bool AnyAlphaBelow(const Palette& palette, int32_t colorCount, uint8_t limit) {
  for (int32_t i = 0; i < colorCount; ++i) {
    if (palette.entries[i].alpha < limit) return true;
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

void ShowThroughPalette(const uint8_t* pixels, std::size_t width, std::size_t visibleWidth,
                        std::size_t visibleHeight, bool sixteen) {
  const Palette& palette = converterState.palette;
  const std::size_t rowBytes = sixteen ? width / 2 : width;
  for (std::size_t i = 0; i < visibleHeight; ++i) {
    const uint8_t* row = pixels + i * rowBytes;
    uint8_t* shown = converterState.displayPixels + i * kDisplayRowBytes;
    for (std::size_t j = 0; j < visibleWidth; ++j) {
      const PaletteEntry& entry = palette.entries[IndexAt(row, j, sixteen)];
      shown[3 * j] = entry.blue;
      shown[3 * j + 1] = entry.green;
      shown[3 * j + 2] = entry.red;
    }
  }
}

// Blends every pixel over the background colour into blended (blue, green, red, rows of 3 x width):
// ((255 - a) x background + colour x a) / 255, rounded down. The background is read afresh for each
// row, so a colour chosen during a job reaches the rows blended after it.
void Blend(const uint8_t* pixels, std::size_t width, std::size_t height, bool sixteen,
           uint8_t* blended) {
  const Palette& palette = converterState.palette;
  const std::size_t rowBytes = sixteen ? width / 2 : width;
  for (std::size_t i = 0; i < height; ++i) {
    const unsigned background[3] = {
        static_cast<unsigned>(converterState.backgroundColor.blue.load(std::memory_order_relaxed)),
        static_cast<unsigned>(converterState.backgroundColor.green.load(std::memory_order_relaxed)),
        static_cast<unsigned>(converterState.backgroundColor.red.load(std::memory_order_relaxed))};
    const uint8_t* row = pixels + i * rowBytes;
    uint8_t* out = blended + 3 * width * i;
    for (std::size_t j = 0; j < width; ++j) {
      const PaletteEntry& entry = palette.entries[IndexAt(row, j, sixteen)];
      const unsigned a = entry.alpha;
      const unsigned colour[3] = {entry.blue, entry.green, entry.red};
      for (int c = 0; c < 3; ++c) {
        out[3 * j + c] = static_cast<uint8_t>(((255 - a) * background[c] + colour[c] * a) / 255);
      }
    }
  }
}

}  // namespace

int EmitImage(uint8_t* pixels, const char* prefix, int32_t index, int32_t colorCount) {
  ConverterState& s = converterState;
  if (HostCancelled()) return 1;
  const bool viewOnly = (s.runMode & ModeViewOnly) != 0;
  const bool png = s.outputFormat == OutputPng;
  if (!viewOnly) {
    char path[kOutputPathSize];
    if (!BuildOutputPath(prefix, index, png ? ".png" : ".BMP", path)) {
      HostPictureSkipped(prefix, index, Fault::OutputPathTooLong);
      return -1;
    }
  }

  const auto width = static_cast<std::size_t>(s.imageWidth);
  const auto height = static_cast<std::size_t>(s.imageHeight);
  const std::size_t pixelCount = width * height;
  const std::size_t visibleWidth = width < kDisplayWidth ? width : kDisplayWidth;
  const std::size_t visibleHeight = height < kDisplayHeight ? height : kDisplayHeight;
  const bool sixteen = colorCount == 16;
  const bool translucent = AnyAlphaBelow(s.palette, colorCount, kOpaqueAlpha);

  std::unique_ptr<uint8_t[]> blended;
  if (translucent) {
    blended.reset(new (std::nothrow) uint8_t[3 * pixelCount + 1]);
    if (!blended) {
      HostPictureSkipped(prefix, index, Fault::OutOfMemory);
      return -1;
    }
  }

  // Everything outside the picture shows black, not the background colour.
  std::memset(s.displayPixels, 0, kDisplayUsedBytes);
  if (sixteen) {
    // The game stores the left pixel in the low nibble; the 4-bit file form wants it in the high one.
    for (std::size_t k = 0; k < pixelCount / 2; ++k) {
      pixels[k] = static_cast<uint8_t>(pixels[k] << 4 | pixels[k] >> 4);
    }
  }
  if (translucent) {
    Blend(pixels, width, height, sixteen, blended.get());
    for (std::size_t i = 0; i < visibleHeight; ++i) {
      std::memcpy(s.displayPixels + i * kDisplayRowBytes, blended.get() + 3 * width * i,
                  3 * visibleWidth);
    }
  } else {
    ShowThroughPalette(pixels, width, visibleWidth, visibleHeight, sixteen);
  }

  if (HostCancelled()) return 1;
  const PictureFacts facts{prefix,      index,
                           s.imageWidth, s.imageHeight,
                           colorCount,  translucent ? 24 : (sixteen ? 4 : 8),
                           translucent, AnyAlphaBelow(s.palette, colorCount, 255)};
  HostShowPicture(facts);
  if (viewOnly) return 0;
  if (HostCancelled()) return 1;
  // PNG keeps the indexes and the real alpha; BMP gets the blended picture when translucent.
  if (png) return WritePng(pixels, prefix, index, colorCount);
  return translucent ? WriteBmp(blended.get(), prefix, index, 0)
                     : WriteBmp(pixels, prefix, index, colorCount);
}
