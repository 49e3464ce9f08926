/*
 * Decodes a chunk item by item: each flag byte chooses, low bit first, between literals and
 * two-byte ring references, and whatever is written out also enters the ring. The declared size is
 * checked only between items, so the last reference can carry the count past it.
 */
#include "tests/support/ReferenceDecodeLzss.h"

#include "core/Bytes.h"

DecodeResult ReferenceDecodeLzss(const uint8_t* chunk, std::size_t chunkBytes, uint8_t* out,
                                 std::size_t outRoom) {
  if (chunkBytes < 4) return {0, Fault::ChunkPastInput};
  const auto decodedSize = static_cast<int32_t>(ReadLe32(chunk));
  if (decodedSize <= 0) return {0, Fault::None};
  const auto size = static_cast<std::size_t>(decodedSize);

  uint8_t ring[0x1000] = {};
  std::size_t r = 0xFEE;
  std::size_t i = 0;
  unsigned f = 0;
  std::size_t in = 4;
  do {
    // The 0xFF00 marks how many flags are left: after eight shifts the high byte is zero and a new
    // flag byte is read.
    if ((f & 0xFF00) == 0) {
      if (in >= chunkBytes) return {static_cast<int32_t>(i), Fault::ChunkPastInput};
      f = 0xFF00u | chunk[in++];
    }
    if (f & 1) {
      if (in >= chunkBytes) return {static_cast<int32_t>(i), Fault::ChunkPastInput};
      if (i >= outRoom) return {static_cast<int32_t>(i), Fault::PixelBufferFull};
      const uint8_t c = chunk[in++];
      out[i++] = c;
      ring[r] = c;
      r = (r + 1) & 0xFFF;
    } else {
      if (chunkBytes - in < 2) return {static_cast<int32_t>(i), Fault::ChunkPastInput};
      const std::size_t b1 = chunk[in++];
      const std::size_t b2 = chunk[in++];
      // Bytes 0xEE 0xF1 give position 0xFEE and length 4.
      std::size_t p = b1 | (b2 & 0xF0) << 4;
      const std::size_t n = (b2 & 0x0F) + 3;
      if (outRoom - i < n) return {static_cast<int32_t>(i), Fault::PixelBufferFull};
      for (std::size_t k = 0; k < n; ++k) {
        const uint8_t c = ring[p];
        out[i++] = c;
        ring[r] = c;
        r = (r + 1) & 0xFFF;
        p = (p + 1) & 0xFFF;
      }
    }
    f >>= 1;
  } while (i < size);
  return {static_cast<int32_t>(i), Fault::None};
}
