#include "core/Bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Each field as the formats store it, lowest byte first, written into the middle of a block of
// 0xEE so that a write outside its bytes shows; the readers give the value back.
TEST(Bytes, WritersStoreTheLowestByteFirstAndNothingElse) {
  struct Case {
    int width;  // bytes
    uint32_t value;
    std::vector<uint8_t> stored;
    uint32_t readBack;  // the bits that the field holds
  };
  const Case cases[] = {
      {2, 0x1234, {0x34, 0x12}, 0x1234},
      {2, 0xABCDEF01, {0x01, 0xEF}, 0xEF01},  // the bits above 16 are dropped
      {3, 0x00FEDCBA, {0xBA, 0xDC, 0xFE}, 0xFEDCBA},
      {3, 0x7F000102, {0x02, 0x01, 0x00}, 0x000102},
      {4, 0x8D800, {0x00, 0xD8, 0x08, 0x00}, 0x8D800},
      {4, 0xFFFFFFFE, {0xFE, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFE},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> block(8, 0xEE);
    uint8_t* field = block.data() + 2;
    switch (c.width) {
      case 2: WriteLe16(field, c.value); break;
      case 3: WriteLe24(field, c.value); break;
      default: WriteLe32(field, c.value); break;
    }
    std::vector<uint8_t> want(8, 0xEE);
    std::copy(c.stored.begin(), c.stored.end(), want.begin() + 2);
    EXPECT_EQ(block, want) << c.width << " bytes of " << std::hex << c.value;
    const uint32_t read = c.width == 2   ? ReadLe16(field)
                          : c.width == 3 ? ReadLe24(field)
                                         : ReadLe32(field);
    EXPECT_EQ(read, c.readBack) << c.width << " bytes of " << std::hex << c.value;
  }
}

}  // namespace
