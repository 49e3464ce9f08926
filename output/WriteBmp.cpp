#include "output/WriteBmp.h"

#include <cstring>

#include "core/Bytes.h"
#include "core/ConverterState.h"
#include "core/Host.h"
#include "output/OutputFile.h"

namespace {

constexpr uint32_t kHeaderSize = 54;  // file header 14 bytes, information header 40

// Bytes of one row of pixels as stored, before its pad.
uint32_t RowBytes(uint32_t width, int32_t colorCount) {
  return colorCount == 256 ? width : colorCount == 16 ? width / 2 : 3 * width;
}

// The rows of a picture held whole, rows back to back from the top.
class HeldRows final : public BmpRowSource {
 public:
  HeldRows(const uint8_t* pixels, std::size_t rowBytes) : pixels_(pixels), rowBytes_(rowBytes) {}
  const uint8_t* Row(uint32_t row) override { return pixels_ + row * rowBytes_; }

 private:
  const uint8_t* pixels_;
  std::size_t rowBytes_;
};

int Write(const char* path, BmpRowSource& rows, int32_t colorCount) {
  const auto width = static_cast<uint32_t>(converterState.imageWidth);
  const auto height = static_cast<uint32_t>(converterState.imageHeight);
  const uint32_t bitCount = colorCount == 256 ? 8 : colorCount == 16 ? 4 : 24;
  const uint32_t rowBytes = RowBytes(width, colorCount);
  const uint32_t padBytes = (4 - rowBytes % 4) % 4;
  const uint32_t tableBytes = 4 * static_cast<uint32_t>(colorCount);
  const uint32_t dataOffset = kHeaderSize + tableBytes;

  uint8_t header[kHeaderSize] = {'B', 'M'};
  WriteLe32(header + 2, dataOffset + (rowBytes + padBytes) * height);  // bfSize
  WriteLe32(header + 10, dataOffset);                                  // bfOffBits
  WriteLe32(header + 14, 40);                                          // biSize
  WriteLe32(header + 18, width);                                       // biWidth
  WriteLe32(header + 22, height);                                      // biHeight: bottom row first
  WriteLe16(header + 26, 1);                                           // biPlanes
  WriteLe16(header + 28, bitCount);                                    // biBitCount
  WriteLe32(header + 46, static_cast<uint32_t>(colorCount));           // biClrUsed

  // The pad bytes repeat the picture's first bytes, which may lie past its first row when that
  // row is shorter than its pad (a held picture has them).
  uint8_t pad[3] = {};
  if (padBytes > 0 && height > 0) std::memcpy(pad, rows.Row(0), padBytes);

  if (OutputFileBegin(path) != 0) return -1;
  OutputFilePut(header, sizeof header);
  OutputFilePut(&converterState.palette, tableBytes);
  for (uint32_t row = height; row-- > 0;) {
    if (HostCancelled()) return OutputFileEnd(false);
    OutputFilePut(rows.Row(row), rowBytes);
    OutputFilePut(pad, padBytes);
  }
  return OutputFileEnd(true);
}

}  // namespace

int WriteBmp(const uint8_t* pixels, const char* prefix, int32_t index, int32_t colorCount) {
  char path[kOutputPathSize];
  if (!OutputPathOf(prefix, index, PictureFileForm::Bmp, path)) return -1;
  return WriteBmpTo(path, pixels, colorCount);
}

int WriteBmpTo(const char* path, const uint8_t* pixels, int32_t colorCount) {
  HeldRows rows(pixels, RowBytes(static_cast<uint32_t>(converterState.imageWidth), colorCount));
  return Write(path, rows, colorCount);
}

int WriteBmpRowsTo(const char* path, BmpRowSource& rows) { return Write(path, rows, 0); }
