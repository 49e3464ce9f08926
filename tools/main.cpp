// v4samples DIR: writes the synthetic sample set into DIR (made if missing): BK.AFS, BU.BIN,
// FC.BIN, PR.BIN and TB.BIN at their exact sizes, manifest.tsv, which says what every file that
// the converter writes for them must hold, and in retouches/ sprites painted past their tiles, as
// 8-bit BMP files. The same set every time: every picture has a fixed seed.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "tools/IndexedBmp.h"
#include "tools/Manifest.h"
#include "tools/SampleFiles.h"

namespace {

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

constexpr const char* kUsage =
    "Usage: v4samples DIR\n"
    "Writes the synthetic sample set into DIR (made if missing): BK.AFS, BU.BIN, FC.BIN, PR.BIN\n"
    "and TB.BIN at their exact sizes, manifest.tsv, what the converter must make of them, and\n"
    "in retouches/ sprites painted past their tiles, which pack --retile puts back.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Anything that looks like an option is one it does not have, not a folder to write into; a
  // folder whose name begins with '-' is given as ./-NAME.
  if (argc != 2 || argv[1][0] == '-') {
    if (argc == 2) std::fprintf(stderr, "v4samples: unknown option '%s'\n", argv[1]);
    std::fputs("Try 'v4samples --help' for more information.\n", stderr);
    return 1;
  }
  try {
    const std::filesystem::path directory(argv[1]);
    std::filesystem::create_directories(directory / "retouches");
    std::vector<ExpectedPicture> manifest;
    for (SampleFile (*make)() : {MakeBkAfs, MakeBuBin, MakeFcBin, MakePrBin, MakeTbBin}) {
      const SampleFile file = make();
      WriteFile(directory / file.name, file.bytes);
      manifest.insert(manifest.end(), file.pictures.begin(), file.pictures.end());
      for (const SampleRetouch& retouch : file.retouches) {
        WriteFile(directory / "retouches" / retouch.name,
                  IndexedBmp(retouch.image, retouch.colours));
      }
    }
    WriteManifest(directory / "manifest.tsv", manifest);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "v4samples: %s\n", failure.what());
    return 2;
  }
  return 0;
}
