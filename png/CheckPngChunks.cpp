#include "png/CheckPngChunks.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kHeaderLength = 13;  // IHDR's data

uint32_t Big32(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
         static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// The CRC of PNG (ISO 3309, reflected polynomial 0xEDB88320) over bytes.
uint32_t Crc(std::span<const uint8_t> bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> entries{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      entries[n] = c;
    }
    return entries;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (const uint8_t byte : bytes) c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Whether the 13 bytes of an IHDR are a header that PNG has: a size of 1 to 2^31 - 1 each way, a
// bit depth that the colour type takes, and the one compression and filter method, no interlacing
// or Adam7.
bool HeaderValid(std::span<const uint8_t> ihdr) {
  const uint32_t width = Big32(ihdr, 0);
  const uint32_t height = Big32(ihdr, 4);
  const uint8_t depth = ihdr[8];
  const uint8_t type = ihdr[9];
  if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return false;
  bool depthValid = false;
  switch (type) {
    case 0: depthValid = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
    case 3: depthValid = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
    case 2:
    case 4:
    case 6: depthValid = depth == 8 || depth == 16; break;
    default: break;
  }
  return depthValid && ihdr[10] == 0 && ihdr[11] == 0 && ihdr[12] <= 1;
}

}  // namespace

PngChunkCheck CheckPngChunks(std::span<const uint8_t> file) {
  if (file.size() < sizeof kSignature ||
      !std::equal(std::begin(kSignature), std::end(kSignature), file.begin())) {
    return {.fault = PngChunkFault::NotPng};
  }
  // Each chunk: its length, its type, its data, the CRC of type and data.
  for (std::size_t at = sizeof kSignature; file.size() - at >= 12;) {
    const uint32_t length = Big32(file, at);
    if (length > 0x7FFFFFFFu || file.size() - at - 12 < length) break;
    const std::span<const uint8_t> typeAndData = file.subspan(at + 4, 4 + std::size_t{length});
    const std::string type(typeAndData.begin(), typeAndData.begin() + 4);
    const bool first = at == sizeof kSignature;
    if (first && (type != "IHDR" || length != kHeaderLength)) {
      return {.fault = PngChunkFault::HeaderInvalid};
    }
    const bool critical = type == "IHDR" || type == "PLTE" || type == "IDAT" || type == "IEND";
    if (critical && Crc(typeAndData) != Big32(file, at + 8 + length)) {
      return {.fault = PngChunkFault::ChunkCrc, .chunk = type};
    }
    if (first && !HeaderValid(typeAndData.subspan(4))) {
      return {.fault = PngChunkFault::HeaderInvalid};
    }
    if (type == "IEND") break;
    at += 12 + std::size_t{length};
  }
  return {};
}
