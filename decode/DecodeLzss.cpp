#include "decode/DecodeLzss.h"

#include <bit>
#include <cstring>

#include "core/Bytes.h"
#include "decode/LzssFormat.h"

namespace {

// A group of eight items reads at most a flag byte and eight two-byte references, and writes at
// most eight longest references.
constexpr std::size_t kGroupInputBytes = 1 + kLzssGroupItems * 2;
constexpr std::size_t kGroupOutputBytes = kLzssGroupItems * kLzssMaxMatch;

inline uint64_t Load64(const uint8_t* p) {
  uint64_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}
inline uint32_t Load32(const uint8_t* p) {
  uint32_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}
inline void Store64(uint8_t* p, uint64_t value) { std::memcpy(p, &value, sizeof value); }
inline void Store32(uint8_t* p, uint32_t value) { std::memcpy(p, &value, sizeof value); }

// Copies length (3 to 18) bytes exactly, in a few fixed-size moves, from a source that ends at or
// before the destination: no byte past the reference is touched.
inline void CopyShort(uint8_t* destination, const uint8_t* source, std::size_t length) {
  if (length >= 16) {
    uint8_t head[16];
    uint8_t tail[16];
    std::memcpy(head, source, 16);
    std::memcpy(tail, source + length - 16, 16);
    std::memcpy(destination, head, 16);
    std::memcpy(destination + length - 16, tail, 16);
  } else if (length >= 8) {
    Store64(destination, Load64(source));
    Store64(destination + length - 8, Load64(source + length - 8));
  } else if (length >= 4) {
    Store32(destination, Load32(source));
    Store32(destination + length - 4, Load32(source + length - 4));
  } else {
    destination[0] = source[0];
    destination[1] = source[1];
    destination[2] = source[2];
  }
}

// Copies count (1 to 8) literals exactly, in at most two moves.
inline void CopyLiterals(uint8_t* destination, const uint8_t* source, std::size_t count) {
  if (count >= 4) {
    Store32(destination, Load32(source));
    Store32(destination + count - 4, Load32(source + count - 4));
  } else {
    destination[0] = source[0];
    destination[count / 2] = source[count / 2];
    destination[count - 1] = source[count - 1];
  }
}

// Writes length (3 to 18) copies of value: a reference to the byte just written, which is how a
// run of one colour is stored.
inline void FillShort(uint8_t* destination, uint8_t value, std::size_t length) {
  const uint64_t eight = value * 0x0101010101010101u;
  if (length >= 8) {
    Store64(destination, eight);
    if (length > 16) Store64(destination + 8, eight);
    Store64(destination + length - 8, eight);
  } else if (length >= 4) {
    Store32(destination, static_cast<uint32_t>(eight));
    Store32(destination + length - 4, static_cast<uint32_t>(eight));
  } else {
    destination[0] = destination[1] = destination[2] = value;
  }
}

// How far back from the write position ring position `position` lies, 1 to 4096: the ring is never
// materialised, since it always holds the chunk's last 4096 output bytes preceded by zeros.
inline std::size_t DistanceBack(std::size_t written, std::size_t position) {
  const std::size_t distance = (LzssRingPosition(written) - position) & (kLzssRingSize - 1);
  return distance == 0 ? kLzssRingSize : distance;  // 0: the byte written a whole ring ago
}

// Copies one reference of length bytes that starts `distance` bytes back from the write position.
// out holds the chunk's output so far; bytes before its first one read as zero.
inline void CopyReference(uint8_t* out, std::size_t written, std::size_t distance,
                          std::size_t length) {
  uint8_t* destination = out + written;
  if (distance <= written) {
    const uint8_t* source = destination - distance;
    if (distance >= length) {
      CopyShort(destination, source, length);
    } else if (distance == 1) {
      FillShort(destination, source[0], length);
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

LzssResult DecodeLzss(const uint8_t* chunk, std::size_t chunkBytes, uint8_t* out,
                      std::size_t outRoom) {
  if (chunkBytes < kLzssHeaderBytes) return {{0, Fault::ChunkPastInput}, chunkBytes};
  const auto decodedSize = static_cast<int32_t>(ReadLe32(chunk));
  if (decodedSize <= 0) return {{0, Fault::None}, kLzssHeaderBytes};
  const auto size = static_cast<std::size_t>(decodedSize);

  std::size_t in = kLzssHeaderBytes;
  std::size_t written = 0;
  unsigned flags = 0;
  while (written < size) {
    if ((flags & 0xFF00) == 0) {
      if (chunkBytes - in >= kGroupInputBytes && outRoom - written >= kGroupOutputBytes) {
        // The whole group lies inside the input and fits the room: only the stop test remains.
        unsigned group = chunk[in++];
        if (group == 0xFF && size - written >= 8) {
          // Eight literals, the common group where a picture is noisy: one move.
          Store64(out + written, Load64(chunk + in));
          in += 8;
          written += 8;
          continue;
        }
        unsigned items = kLzssGroupItems;  // flags of the group not yet used, from bit 0 on
        while (items > 0 && written < size) {
          if (group & 1) {
            // Literals in a row, as many as the flags give, up to the end of the chunk: one move.
            std::size_t run = static_cast<std::size_t>(std::countr_one(group));
            if (run > size - written) run = size - written;
            CopyLiterals(out + written, chunk + in, run);
            written += run;
            in += run;
            items -= static_cast<unsigned>(run);
            group >>= run;
            continue;
          }
          const std::size_t b1 = chunk[in];
          const std::size_t b2 = chunk[in + 1];
          in += 2;
          const std::size_t length = LzssReferenceLength(b2);
          CopyReference(out, written, DistanceBack(written, LzssReferencePosition(b1, b2)), length);
          written += length;
          --items;
          group >>= 1;
        }
        continue;  // the next item, if one is needed, starts a new group
      }
      if (in >= chunkBytes) return {{static_cast<int32_t>(written), Fault::ChunkPastInput}, in};
      flags = 0xFF00u | chunk[in++];
    }
    // Near the end of the input or of the room: every item is checked before it is copied.
    if (flags & 1) {
      if (in >= chunkBytes) return {{static_cast<int32_t>(written), Fault::ChunkPastInput}, in};
      if (written >= outRoom) return {{static_cast<int32_t>(written), Fault::PixelBufferFull}, in};
      out[written++] = chunk[in++];
    } else {
      if (chunkBytes - in < 2) return {{static_cast<int32_t>(written), Fault::ChunkPastInput}, in};
      const std::size_t b1 = chunk[in];
      const std::size_t b2 = chunk[in + 1];
      in += 2;
      const std::size_t length = LzssReferenceLength(b2);
      if (outRoom - written < length) {
        return {{static_cast<int32_t>(written), Fault::PixelBufferFull}, in};
      }
      CopyReference(out, written, DistanceBack(written, LzssReferencePosition(b1, b2)), length);
      written += length;
    }
    flags >>= 1;
  }
  return {{static_cast<int32_t>(written), Fault::None}, in};
}
