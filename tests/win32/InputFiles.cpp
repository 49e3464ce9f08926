#include "InputFiles.h"

#include <cstdint>
#include <vector>

#include "Driver.h"
#include "extract/FileKind.h"
#include "extract/TbBinLayout.h"

namespace {

constexpr auto kTbSize = static_cast<std::size_t>(kindSizeTable[KindTB]);
constexpr auto kPrSize = static_cast<std::size_t>(kindSizeTable[KindPR]);

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

// TB.BIN: picture j is a diagonal ramp with a 12 x 8 block of colour 255 - j at its top left, so
// that neither flips nor shifts go unseen; its colour table has red rising, blue falling and green
// by j. Every fourth picture (3, 7, ...) has its even entries translucent, so it is blended.
std::vector<uint8_t> TbFile() {
  std::vector<uint8_t> file(kTbSize, 0);
  for (int j = 0; j < kTbPictureCount; ++j) {
    const int height = TbPictureHeight(j);
    uint8_t* pixels = &file[TbPictureStart(j)];
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < 120; ++x) {
        const bool marker = x < 12 && y < 8;
        pixels[y * 120 + x] = static_cast<uint8_t>(marker ? 255 - j : (x * 2 + y + j * 16) & 0xFF);
      }
    }
    uint8_t* table = &file[TbColourTableStart(j)];
    const bool translucent = j % 4 == 3;
    for (int k = 0; k < 256; ++k) {
      table[4 * k] = static_cast<uint8_t>(k);                            // red
      table[4 * k + 1] = static_cast<uint8_t>((k * 3 + j * 40) & 0xFF);  // green
      table[4 * k + 2] = static_cast<uint8_t>(255 - k);                  // blue
      table[4 * k + 3] = translucent && k % 2 == 0 ? 0x20 : 0x80;        // alpha, 0x80 opaque
    }
  }
  return file;
}

}  // namespace

void MakeInputs(const std::string& folder) {
  CreateDirectoryA(folder.c_str(), nullptr);
  Write(Join(folder, kTbInput), TbFile());
  // Every chunk directory of an all-0xFF PR.BIN points outside the file or runs past it.
  Write(Join(folder, kDamagedPrInput), std::vector<uint8_t>(kPrSize, 0xFF));
  Write(Join(folder, kUnknownInput), std::vector<uint8_t>(1000, 0x5A));
}

std::string InputPath(const char* name) { return Join(paths.inputs, name); }
