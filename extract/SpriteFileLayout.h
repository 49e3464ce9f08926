// The layout of BU.BIN and FC.BIN: image packages laid end to end from byte 0, each on a 2048-byte
// boundary, with no table of contents. A record's length is not stored: it follows from the offset
// E that its chunk directory's end entry gives. The walk, the packer and the sample generator all
// take it from here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "extract/DecodeChunks.h"
#include "extract/FileKind.h"
#include "extract/ImagePackage.h"

// The first read of every record: its chunk directory, end entry included, must lie in it.
constexpr std::size_t kRecordHead = 4096;
constexpr uint32_t kRecordMaxChunks = (kRecordHead - kPackageDirectory - 8) / 4;  // 510

// Package offset of the end entry of a directory of chunkCount chunks.
constexpr std::size_t RecordEndEntry(std::size_t chunkCount) {
  return kPackageDirectory + kDirectoryEntries + 4 * chunkCount;
}

// The record's length from E: the smallest multiple of 2048 that is at least 2048 + E + 2. This is
// 2048 more than plain rounding when 2048 + E is a multiple of 2048 or one byte short of one; the
// files are laid out by this rule, so it must be kept.
constexpr uint64_t RecordLength(uint64_t endOffset) {
  return (endOffset + 0x1001) & ~uint64_t{0x7FF};
}

// The largest E that gives a record of length bytes (a multiple of 2048, at least 4096).
constexpr uint64_t LargestEndOffset(uint64_t length) { return length - 0x1001 + 0x7FF; }

// The size of the sprite each record of the kind assembles (KindBU or KindFC).
struct SpritePictureSize {
  int32_t width;   // pixels
  int32_t height;  // rows
};
constexpr SpritePictureSize SpriteSizeOf(FileKind kind) {
  return kind == KindBU ? SpritePictureSize{448, 320} : SpritePictureSize{224, 192};
}
