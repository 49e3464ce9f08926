// DecodePalette on any colour table and any formatCode.
//
// Input: bytes 0-3 are formatCode (little-endian), the rest is the table. The table is copied into
// a heap block of exactly the bytes that the code's format reads (64 or 1024), so that the
// sanitizer sees any read past it. Every entry is checked against the format's rules, and a
// 16-entry table must leave entries 16-255 as they were.
#include <cstring>
#include <memory>

#include "core/Bytes.h"
#include "decode/DecodePalette.h"
#include "fuzz/FuzzCheck.h"

namespace {

// The source entry of a swizzled table: in each group of 32 entries, the runs 8-15 and 16-23 trade
// places.
unsigned SwappedRun(unsigned i) {
  switch (i % 32 / 8) {
    case 1: return i + 8;
    case 2: return i - 8;
    default: return i;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const uint32_t formatCode = ReadLe32(data);
  const bool sixteen = (formatCode & 0xF) == 4;
  const std::size_t tableBytes = sixteen ? kPaletteLinear16Bytes : kPaletteSwizzled256Bytes;
  if (size - 4 < tableBytes) return 0;
  const std::unique_ptr<uint8_t[]> table(new uint8_t[tableBytes]);
  std::memcpy(table.get(), data + 4, tableBytes);

  Palette palette;
  std::memset(&palette, 0x5A, sizeof palette);
  DecodePalette(table.get(), palette, formatCode);

  const unsigned written = sixteen ? 16 : 256;
  for (unsigned i = 0; i < 256; ++i) {
    const PaletteEntry& entry = palette.entries[i];
    if (i >= written) {
      FUZZ_CHECK(entry.blue == 0x5A && entry.green == 0x5A && entry.red == 0x5A &&
                     entry.alpha == 0x5A,
                 "entry %u changed by a 16-entry table", i);
      continue;
    }
    const uint8_t* source = table.get() + 4 * (sixteen ? i : SwappedRun(i));
    const unsigned alpha = source[3] >= 0x80 ? 255u : 2u * source[3];
    FUZZ_CHECK(entry.red == source[0] && entry.green == source[1] && entry.blue == source[2],
               "entry %u has the wrong colour", i);
    FUZZ_CHECK(entry.alpha == alpha, "entry %u has alpha %u for source alpha %u", i, entry.alpha,
               source[3]);
  }
  return 0;
}
