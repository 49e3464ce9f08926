/*
 * Steps through the flag bytes, literals and two-byte references of an LZSS stream, adding up
 * sizes without producing any output.
 */
#include "pack/MeasureLzss.h"

#include "core/Bytes.h"

LzssExtent MeasureLzss(const uint8_t* chunk, std::size_t chunkBytes) {
  if (chunkBytes < 4) return {0, 0};
  const auto decodedSize = static_cast<int32_t>(ReadLe32(chunk));
  if (decodedSize <= 0) return {4, 0};
  const auto size = static_cast<std::size_t>(decodedSize);

  std::size_t in = 4;
  std::size_t written = 0;
  unsigned flags = 0;
  while (written < size) {
    // The ones set above each flag byte shift down with it, so this holds again after eight flags.
    if ((flags & 0xFF00) == 0) {
      if (in >= chunkBytes) return {0, 0};
      flags = 0xFF00u | chunk[in++];
    }
    if (flags & 1) {
      if (in >= chunkBytes) return {0, 0};
      ++in;
      ++written;
    } else {
      if (chunkBytes - in < 2) return {0, 0};
      // A reference adds 3 to 18 bytes.
      written += (chunk[in + 1] & 0x0Fu) + 3;
      in += 2;
    }
    flags >>= 1;
  }
  return {in, written};
}
