// The fixed layout of PR.BIN: where each block starts and what each of the nine slots is. The file
// records neither; its extractor and the packer both take them from here.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t kPrSlotCount = 9;
constexpr int32_t kPrSkippedSlot = 2;  // never extracted

// Block starts in units of 256 bytes: slots 0-8, then the colour tables.
constexpr uint32_t prBlockTable[19] = {0x000, 0x120, 0x188, 0x350, 0x3A8, 0x490, 0x5A8,
                                       0x6C8, 0x750, 0x8B0, 0x8B1, 0x8B5, 0x8B9, 0x8BD,
                                       0x8C1, 0x8C5, 0x8C9, 0x8CD, 0x8D1};

constexpr std::size_t PrBlockStart(int32_t block) { return std::size_t{prBlockTable[block]} * 256; }

struct PrSlot {
  int32_t width;         // pixels
  int32_t paletteBlock;  // the block of its colour table
  int32_t colorCount;    // 16: two pixels per byte
};

constexpr PrSlot kPrSlots[kPrSlotCount] = {
    {512, 9, 16},   {512, 9, 16},   {0, 0, 0},      {256, 17, 256}, {512, 10, 256},
    {512, 13, 256}, {512, 14, 256}, {512, 15, 256}, {512, 16, 256},
};
