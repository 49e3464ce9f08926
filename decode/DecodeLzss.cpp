#include "decode/DecodeLzss.h"

#include <cstring>

#include "core/Bytes.h"

namespace {

constexpr std::size_t kRingSize = 0x1000;
constexpr std::size_t kRingStart = 0xFEE;

// Copies one reference. The ring is never materialised: it always holds the last 4096 bytes of this
// chunk's own output, preceded by zeros, so ring position p is the output byte `distance` back from
// the write position. Bytes before the chunk's first output byte read as zero.
void CopyReference(uint8_t* out, std::size_t written, std::size_t distance, std::size_t length) {
  uint8_t* destination = out + written;
  if (distance <= written) {
    const uint8_t* source = destination - distance;
    if (distance >= length) {
      std::memcpy(destination, source, length);
    } else {
      // The range reaches the write position: byte by byte, so that it repeats what it writes.
      for (std::size_t k = 0; k < length; ++k) destination[k] = source[k];
    }
    return;
  }
  for (std::size_t k = 0; k < length; ++k) {
    const std::size_t position = written + k;
    destination[k] = position < distance ? 0 : out[position - distance];
  }
}

}  // namespace

DecodeResult DecodeLzss(const uint8_t* chunk, std::size_t chunkBytes, uint8_t* out,
                        std::size_t outRoom) {
  if (chunkBytes < 4) return {0, Fault::ChunkPastInput};
  const auto decodedSize = static_cast<int32_t>(ReadLe32(chunk));
  if (decodedSize <= 0) return {0, Fault::None};
  const auto size = static_cast<std::size_t>(decodedSize);

  std::size_t in = 4;
  std::size_t written = 0;
  unsigned flags = 0;
  while (written < size) {
    if ((flags & 0xFF00) == 0) {
      if (in >= chunkBytes) return {static_cast<int32_t>(written), Fault::ChunkPastInput};
      flags = 0xFF00u | chunk[in++];
    }
    if (flags & 1) {
      if (in >= chunkBytes) return {static_cast<int32_t>(written), Fault::ChunkPastInput};
      if (written >= outRoom) return {static_cast<int32_t>(written), Fault::PixelBufferFull};
      out[written++] = chunk[in++];
    } else {
      if (chunkBytes - in < 2) return {static_cast<int32_t>(written), Fault::ChunkPastInput};
      const std::size_t b1 = chunk[in];
      const std::size_t b2 = chunk[in + 1];
      in += 2;
      const std::size_t position = b1 | (b2 & 0xF0) << 4;
      const std::size_t length = (b2 & 0x0F) + 3;
      if (outRoom - written < length) {
        return {static_cast<int32_t>(written), Fault::PixelBufferFull};
      }
      const std::size_t writePosition = (kRingStart + written) & (kRingSize - 1);
      std::size_t distance = (writePosition - position) & (kRingSize - 1);
      if (distance == 0) distance = kRingSize;  // the byte written a whole ring ago
      CopyReference(out, written, distance, length);
      written += length;
    }
    flags >>= 1;
  }
  return {static_cast<int32_t>(written), Fault::None};
}
