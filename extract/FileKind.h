#pragma once

#include <cstdint>

// The five game files, recognised by their exact size alone.
enum FileKind : int32_t {
  KindBK = 0,  // BK.AFS: archive of 640 x 448 and 704 x 384 pictures
  KindBU = 1,  // BU.BIN: 448 x 320 sprites
  KindFC = 2,  // FC.BIN: 224 x 192 sprites
  KindPR = 3,  // PR.BIN: nine fixed slots, two of them 16-colour
  KindTB = 4,  // TB.BIN: 22 uncompressed pictures 120 pixels wide
  KindUnknown = 5,
};

constexpr int32_t kKindCount = 5;

// Exact size in bytes of each kind, indexed by FileKind.
inline constexpr int64_t kindSizeTable[kKindCount] = {0x2E84800, 0x375000, 0x2F4000, 0x8D800,
                                                      0x28C800};

// Prefix of the output names of each kind, indexed by FileKind.
inline constexpr const char* kindPrefixTable[kKindCount] = {"BK_", "BU_", "FC_", "PR_", "TB_"};

// The kind whose exact size is size, or KindUnknown.
constexpr FileKind KindOfSize(int64_t size) {
  for (int32_t kind = KindBK; kind < kKindCount; ++kind) {
    if (kindSizeTable[kind] == size) return static_cast<FileKind>(kind);
  }
  return KindUnknown;
}
