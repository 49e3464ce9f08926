// v4samples DIR: writes the synthetic sample set into DIR (made if missing): BK.AFS, BU.BIN,
// FC.BIN, PR.BIN and TB.BIN at their exact sizes, and manifest.tsv, which says what every file that
// the converter writes for them must hold. The same set every time: every picture has a fixed seed.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: v4samples DIR\n", stderr);
    return 1;
  }
  try {
    const std::filesystem::path directory(argv[1]);
    std::filesystem::create_directories(directory);
    std::vector<ExpectedPicture> manifest;
    for (SampleFile (*make)() : {MakeBkAfs, MakeBuBin, MakeFcBin, MakePrBin, MakeTbBin}) {
      const SampleFile file = make();
      WriteFile(directory / file.name, file.bytes);
      manifest.insert(manifest.end(), file.pictures.begin(), file.pictures.end());
    }
    WriteManifest(directory / "manifest.tsv", manifest);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "v4samples: %s\n", failure.what());
    return 2;
  }
  return 0;
}
