/*
 * Builds game data in memory for tests, from single little-endian fields up to whole packages. The
 * Put functions write at an offset and grow the buffer as needed, so the larger builders can lay
 * parts down without sizing them first. LiteralChunk and RunChunk produce a coded stream and pass
 * it to HandChunk for its size prefix; ChunkList joins such chunks behind an offset table, and
 * ImagePackage places that list after a palette and a layout.
 */
#include "tests/support/GameFileBuilder.h"

#include <algorithm>

#include "core/Bytes.h"
#include "decode/AssembleTiles.h"
#include "decode/DecodePalette.h"

namespace {

// The width bytes from at on, bytes grown to hold them.
uint8_t* GrownTo(Bytes& bytes, std::size_t at, std::size_t width) {
  // Growth fills any gap with zeros, and the returned pointer holds only until the next resize.
  if (bytes.size() < at + width) bytes.resize(at + width);
  return bytes.data() + at;
}

}  // namespace

void PutLe16(Bytes& bytes, std::size_t at, uint32_t value) {
  WriteLe16(GrownTo(bytes, at, 2), value);
}

void PutLe24(Bytes& bytes, std::size_t at, uint32_t value) {
  WriteLe24(GrownTo(bytes, at, 3), value);
}

void PutLe32(Bytes& bytes, std::size_t at, uint32_t value) {
  WriteLe32(GrownTo(bytes, at, 4), value);
}

void PutBytes(Bytes& bytes, std::size_t at, const Bytes& part) {
  // An empty part adds no padding up to at either.
  if (part.empty()) return;
  if (bytes.size() < at + part.size()) bytes.resize(at + part.size());
  std::copy(part.begin(), part.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

Bytes LiteralChunk(const Bytes& decoded) {
  Bytes stream;
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    // A set flag bit marks a literal, so one 0xFF covers eight. Nine bytes give an 11-byte stream
    // whose last flag has seven bits with no item behind them.
    if (i % 8 == 0) stream.push_back(0xFF);
    stream.push_back(decoded[i]);
  }
  return HandChunk(static_cast<uint32_t>(decoded.size()), stream);
}

Bytes RunChunk(uint8_t value, std::size_t size) {
  Bytes stream;
  std::size_t flagAt = 0;
  std::size_t written = 0;
  for (std::size_t item = 0; written < size; ++item) {
    if (item % 8 == 0) {
      flagAt = stream.size();
      stream.push_back(0);
    }
    const std::size_t left = size - written;
    // The first byte must be a literal because nothing precedes it to repeat, and a tail under 3
    // is too short for a reference. Size 20 becomes a literal, a reference of 18 and a literal,
    // with flag byte 0x05.
    if (written == 0 || left < 3) {
      stream[flagAt] = static_cast<uint8_t>(stream[flagAt] | 1u << (item % 8));
      stream.push_back(value);
      ++written;
      continue;
    }
    // A reference to the ring position just behind the write position repeats the last byte.
    const std::size_t length = left < 18 ? left : 18;
    const std::size_t position = (0xFEE + written - 1) & 0xFFF;
    stream.push_back(static_cast<uint8_t>(position));
    // The high nibble takes position bits 8 to 11, the low one length - 3, so 18 is the longest
    // run.
    stream.push_back(static_cast<uint8_t>((position >> 4 & 0xF0) | (length - 3)));
    written += length;
  }
  return HandChunk(static_cast<uint32_t>(size), stream);
}

// decodedSize is not checked against the stream, so a caller can pair any two.
Bytes HandChunk(uint32_t decodedSize, const Bytes& stream) {
  Bytes chunk(4 + stream.size());
  WriteLe32(chunk.data(), decodedSize);
  std::copy(stream.begin(), stream.end(), chunk.begin() + 4);
  return chunk;
}

Bytes ChunkList(const std::vector<Bytes>& chunks, bool endEntry) {
  Bytes list;
  PutLe16(list, 0, static_cast<uint32_t>(chunks.size()));
  PutLe16(list, 2, 0);
  // Offsets count from the start of the list. Chunks of 5 and 7 bytes with an end entry get 16 and
  // 21, and the end entry holds 28.
  std::size_t offset = 4 + 4 * chunks.size() + (endEntry ? 4 : 0);
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    PutLe24(list, 4 + 4 * i, static_cast<uint32_t>(offset));
    PutBytes(list, offset, chunks[i]);
    offset += chunks[i].size();
  }
  if (endEntry) PutLe24(list, 4 + 4 * chunks.size(), static_cast<uint32_t>(offset));
  // Supplies the last table entry's fourth byte when no chunk data follows it.
  list.resize(offset);
  return list;
}

Bytes StoredPalette256(uint8_t storedAlpha) {
  Bytes table(1024);
  for (unsigned i = 0; i < 256; ++i) {
    const unsigned j = SwizzledPaletteIndex(i);
    table[4 * j] = static_cast<uint8_t>(i);
    table[4 * j + 1] = static_cast<uint8_t>(255 - i);
    table[4 * j + 2] = static_cast<uint8_t>(7 * i);
    table[4 * j + 3] = storedAlpha;
  }
  return table;
}

Bytes ImagePackage(const Bytes& palette, const Bytes& layout, const Bytes& chunkList) {
  // Shorter parts leave zeros up to the next area; a palette beyond 1024 bytes is overwritten by
  // the layout.
  Bytes package(2048);
  PutBytes(package, 0, palette);
  PutBytes(package, 1024, layout);
  PutBytes(package, 2048, chunkList);
  return package;
}

Bytes CountingPixels(std::size_t count, uint8_t start) {
  Bytes pixels(count);
  for (std::size_t i = 0; i < count; ++i) pixels[i] = static_cast<uint8_t>((start + i) % 251);
  return pixels;
}

Bytes SpriteLayoutHeader(const SpriteLayout& layout) {
  Bytes header(kLayoutSize);
  PutLe16(header, kLayoutTileCount, static_cast<uint32_t>(layout.placements.size()));
  PutLe16(header, kLayoutTileWidth, layout.tileWidth);
  PutLe16(header, kLayoutTileHeight, layout.tileHeight);
  PutLe16(header, kLayoutSheetStride, layout.stride);
  header[kLayoutPlainStrips] = static_cast<uint8_t>(layout.plainStrips);
  for (std::size_t k = 0; k < layout.placements.size(); ++k) {
    PutLe16(header, kLayoutPlacements + 4 * k, layout.placements[k].first);
    PutLe16(header, kLayoutPlacements + 4 * k + 2, layout.placements[k].second);
  }
  return header;
}
