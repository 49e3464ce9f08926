// The layout of TB.BIN: 22 uncompressed 256-colour pictures 120 pixels wide, back to back from byte
// 0 (21 of 1024 rows, the last of 576), then their 22 colour tables of 1024 bytes, then 512 bytes
// that nothing reads. No header: every offset is fixed. The walk, the packer and the sample
// generator all take it from here.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t kTbPictureCount = 22;
constexpr int32_t kTbWidth = 120;
constexpr std::size_t kTbPictureStride = 0x1E000;  // 120 x 1024 bytes
constexpr std::size_t kTbColourTables = 0x286E00;  // the tables follow the last picture
constexpr std::size_t kTbColourTableSize = 1024;

constexpr int32_t TbPictureHeight(int32_t j) { return j == kTbPictureCount - 1 ? 576 : 1024; }
constexpr std::size_t TbPictureStart(int32_t j) {
  return kTbPictureStride * static_cast<std::size_t>(j);
}
constexpr std::size_t TbColourTableStart(int32_t j) {
  return kTbColourTables + kTbColourTableSize * static_cast<std::size_t>(j);
}

static_assert(TbPictureStart(kTbPictureCount - 1) +
                      kTbWidth * TbPictureHeight(kTbPictureCount - 1) ==
                  kTbColourTables,
              "the last picture ends where the colour tables begin");
