// The layout of BK.AFS: an 8-byte header whose bytes 4-5 give entryCount (bytes 0-3, the signature,
// and 6-7 are not read), a table of 8-byte entries from byte 8 (each the file offset and the size
// of its entry's image package), then the packages, each from a 2048-byte boundary. The walk, the
// packer and the sample generator all take it from here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/ConverterState.h"

constexpr std::size_t kBkHeaderSize = 8;
constexpr std::size_t kBkEntryCountField = 4;  // 16 bits
constexpr std::size_t kBkEntrySize = 8;        // 32-bit offset, then 32-bit size
constexpr std::size_t kBkEntrySizeField = 4;

// The header and its table are read into tocBuffer whole: it holds 511 entries.
constexpr uint32_t kBkTableCapacity = (kTocBufferSize - kBkHeaderSize) / kBkEntrySize;

// File offset of entry k's table record.
constexpr std::size_t BkEntryRecord(std::size_t k) { return kBkHeaderSize + kBkEntrySize * k; }

// The archive lays its packages out on 2048-byte boundaries; the walk does not depend on it, but a
// package written anew keeps to it.
constexpr std::size_t kBkPackageAlignment = 2048;

// The first package boundary at or after offset.
constexpr std::size_t BkPackageBoundary(std::size_t offset) {
  return (offset + kBkPackageAlignment - 1) / kBkPackageAlignment * kBkPackageAlignment;
}

// An entry is one 256-colour picture: 704 x 384 when its chunks decode to exactly this many bytes,
// 640 x 448 for any other total.
constexpr int32_t kBkWideTotal = 704 * 384;

struct BkPictureSize {
  int32_t width;   // pixels
  int32_t height;  // rows
};
constexpr BkPictureSize BkPictureSizeOf(int32_t decodedTotal) {
  return decodedTotal == kBkWideTotal ? BkPictureSize{704, 384} : BkPictureSize{640, 448};
}
