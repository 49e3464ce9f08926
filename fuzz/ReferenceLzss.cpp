/*
 * Decodes LZSS chunks item by item and reports why decoding stopped. ReferenceDecodeChunks calls
 * ReferenceDecodeLzss for each directory entry with the input and room still left and joins the
 * outputs; bytes produced before a fault are kept.
 */
#include "fuzz/ReferenceLzss.h"

#include "core/Bytes.h"

ReferenceLzss ReferenceDecodeLzss(const uint8_t* chunk, std::size_t chunkBytes, std::size_t room) {
  ReferenceLzss result{{}, Fault::None};
  if (chunkBytes < 4) {
    result.stop = Fault::ChunkPastInput;
    return result;
  }
  const auto decodedSize = static_cast<int32_t>(ReadLe32(chunk));
  if (decodedSize <= 0) return result;

  uint8_t ring[4096] = {};
  unsigned r = 0xFEE;
  unsigned flags = 0;
  std::size_t in = 4;
  std::vector<uint8_t>& out = result.out;
  do {
    // The high byte counts items: eight right shifts turn 0xFF00 into 0x00FF, the mask gives zero
    // and the next flag byte is loaded.
    if ((flags & 0xFF00) == 0) {
      if (in + 1 > chunkBytes) {
        result.stop = Fault::ChunkPastInput;
        return result;
      }
      flags = 0xFF00u | chunk[in++];
    }
    if (flags & 1) {
      if (in + 1 > chunkBytes) {
        result.stop = Fault::ChunkPastInput;
        return result;
      }
      if (out.size() + 1 > room) {
        result.stop = Fault::PixelBufferFull;
        return result;
      }
      const uint8_t c = chunk[in++];
      out.push_back(c);
      ring[r] = c;
      r = (r + 1) & 0xFFF;
    } else {
      if (in + 2 > chunkBytes) {
        result.stop = Fault::ChunkPastInput;
        return result;
      }
      const unsigned b1 = chunk[in];
      const unsigned b2 = chunk[in + 1];
      in += 2;
      // Bytes 0x12 and 0x34 give position 0x312 and length 4 + 3 = 7.
      unsigned p = b1 | (b2 & 0xF0) << 4;
      const unsigned n = (b2 & 0x0F) + 3;
      if (out.size() + n > room) {
        result.stop = Fault::PixelBufferFull;
        return result;
      }
      // Each byte enters the ring before the next is read, so a reference to the position just
      // before r repeats the last byte n times.
      for (unsigned k = 0; k < n; ++k) {
        const uint8_t c = ring[p];
        out.push_back(c);
        ring[r] = c;
        r = (r + 1) & 0xFFF;
        p = (p + 1) & 0xFFF;
      }
    }
    flags >>= 1;
  } while (out.size() < static_cast<std::size_t>(decodedSize));
  // The size is tested only between items, so a final reference of 18 bytes can end up to 17 past
  // decodedSize.
  return result;
}

ReferenceLzss ReferenceDecodeChunks(const uint8_t* base, std::size_t baseBytes, std::size_t room) {
  ReferenceLzss walk{{}, Fault::None};
  if (baseBytes < 4 || 4 + 4 * std::size_t{ReadLe16(base)} > baseBytes) {
    walk.stop = Fault::DirectoryPastData;
    return walk;
  }
  const std::size_t chunkCount = ReadLe16(base);
  for (std::size_t i = 0; i < chunkCount; ++i) {
    const std::size_t offset = ReadLe24(base + 4 + 4 * i);
    if (offset >= baseBytes) {
      walk.stop = Fault::ChunkOffsetOutside;
      return walk;
    }
    // A chunk never produces more than the room it is given, so this subtraction cannot wrap.
    const ReferenceLzss chunk =
        ReferenceDecodeLzss(base + offset, baseBytes - offset, room - walk.out.size());
    walk.out.insert(walk.out.end(), chunk.out.begin(), chunk.out.end());
    if (chunk.stop != Fault::None) {
      walk.stop = chunk.stop;
      return walk;
    }
  }
  return walk;
}
