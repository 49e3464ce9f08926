#include "output/WriteBmp.h"

#include "core/ConverterState.h"
#include "core/Host.h"
#include "output/OutputFile.h"
#include "output/OutputName.h"

namespace {

constexpr uint32_t kHeaderSize = 54;  // file header 14 bytes, information header 40

void PutLe(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

int WriteBmp(const uint8_t* pixels, const char* prefix, int32_t index, int32_t colorCount) {
  char path[kOutputPathSize];
  if (!BuildOutputPath(prefix, index, ".BMP", path)) {
    HostPictureSkipped(prefix, index, Fault::OutputPathTooLong);
    return -1;
  }
  const auto width = static_cast<uint32_t>(converterState.imageWidth);
  const auto height = static_cast<uint32_t>(converterState.imageHeight);
  const uint32_t bitCount = colorCount == 256 ? 8 : colorCount == 16 ? 4 : 24;
  const uint32_t rowBytes = colorCount == 256 ? width : colorCount == 16 ? width / 2 : 3 * width;
  const uint32_t padBytes = (4 - rowBytes % 4) % 4;
  const uint32_t tableBytes = 4 * static_cast<uint32_t>(colorCount);
  const uint32_t dataOffset = kHeaderSize + tableBytes;

  uint8_t header[kHeaderSize] = {'B', 'M'};
  PutLe(header + 2, dataOffset + (rowBytes + padBytes) * height, 4);  // bfSize
  PutLe(header + 10, dataOffset, 4);                                  // bfOffBits
  PutLe(header + 14, 40, 4);                                          // biSize
  PutLe(header + 18, width, 4);                                       // biWidth
  PutLe(header + 22, height, 4);                                      // biHeight: bottom row first
  PutLe(header + 26, 1, 2);                                           // biPlanes
  PutLe(header + 28, bitCount, 2);                                    // biBitCount
  PutLe(header + 46, static_cast<uint32_t>(colorCount), 4);           // biClrUsed

  if (OutputFileBegin(path) != 0) return -1;
  OutputFilePut(header, sizeof header);
  OutputFilePut(&converterState.palette, tableBytes);
  for (uint32_t row = height; row-- > 0;) {
    if (HostCancelled()) return OutputFileEnd(false);
    OutputFilePut(pixels + std::size_t{row} * rowBytes, rowBytes);
    OutputFilePut(pixels, padBytes);
  }
  return OutputFileEnd(true);
}
