/*
 * Reads the game files and finds their chunk lists by running the converter's walk over them with
 * a recording sink. LoadSampleSet reads all five files whole, then walks four; ChunkListSink notes
 * addresses inside those file vectors instead of copying bytes. The lists therefore hold only
 * while the set's files live unchanged, and a copied set would still point into the one it came
 * from.
 */
#include "tests/support/SampleSet.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "extract/ImagePackage.h"
#include "extract/OwnWalkBuffers.h"
#include "extract/WalkGameFile.h"

namespace {

void Require(bool holds, const std::string& what) {
  if (!holds) throw std::runtime_error("sample set: " + what);
}

std::vector<uint8_t> ReadWhole(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  Require(stream.good(), "cannot open " + path.string());
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Makes a chunk list of each package that the converter's walk of a file decodes, with its chunks
// where they lie in the file; a picture that the walk skips means the set is not a sample set.
class ChunkListSink final : public PictureSink {
 public:
  ChunkListSink(const std::string& name, const std::vector<uint8_t>& file,
                std::vector<SampleChunkList>& lists)
      : name_(name), file_(file), lists_(lists) {}

  bool Cancelled() override { return false; }
  void Progress(int32_t, int32_t) override {}

  void Picture(const WalkedPicture& picture) override {
    const PackageSite* package = picture.package;
    // Pictures that follow each other from one package give one list, made at the first.
    if (package == nullptr || package->start == lastPackage_) return;  // raw, or a plain picture
    lastPackage_ = package->start;
    const uint8_t* base = file_.data() + package->base;
    const auto available = static_cast<std::size_t>(package->readEnd - package->base);
    std::vector<SampleChunk> chunks;
    // Chunk offsets count from package->base: with base 0x1000, readEnd 0x1800 and offset 0x200,
    // the chunk has 0x600 bytes available.
    for (const ChunkSite& chunk : picture.chunks) {
      chunks.push_back({base + chunk.offset, available - chunk.offset});
    }
    const bool sprite = picture.source == PixelSource::Tiles;
    // The finished picture's width where the kind fixes it, as the walk handed the picture on.
    const int32_t width = sprite || name_ == "PR.BIN" ? picture.width : 0;
    lists_.push_back({name_, picture.index, std::move(chunks),
                      file_.data() + picture.paletteSite.offset, picture.paletteSite.formatCode,
                      sprite ? file_.data() + package->start + kPackageLayout : nullptr, width,
                      sprite ? picture.height : 0, picture.colorCount});
  }

  void Skipped(int32_t index, Fault fault) override {
    Require(false, name_ + " picture " + std::to_string(index) + " skipped: " + FaultText(fault));
  }

 private:
  const std::string& name_;
  const std::vector<uint8_t>& file_;
  std::vector<SampleChunkList>& lists_;
  // No package can start here, so the first one is not taken for a repeat.
  uint64_t lastPackage_ = UINT64_MAX;
};

}  // namespace

void WalkSampleFile(const std::vector<uint8_t>& file, PictureSink& sink) {
  // New buffers for each call keep pixels of one file from showing in the next; they are gone on
  // return, so a sink has to copy what it keeps from them.
  OwnWalkBuffers buffers;
  const GameFileInMemory source(file);
  WalkGameFile(KindOfSize(static_cast<int64_t>(file.size())), source, buffers.Buffers(), sink);
}

SampleSet LoadSampleSet(const std::filesystem::path& directory) {
  SampleSet set;
  for (const char* name : {"BK.AFS", "BU.BIN", "FC.BIN", "PR.BIN", "TB.BIN"}) {
    set.files[name] = ReadWhole(directory / name);
  }
  // Has to be a std::string: the sink holds a reference to name, and a const char* would leave it
  // bound to a temporary gone before the walk.
  for (const std::string name : {"BK.AFS", "BU.BIN", "FC.BIN", "PR.BIN"}) {
    ChunkListSink sink(name, set.files.at(name), set.lists);
    WalkSampleFile(set.files.at(name), sink);
  }
  return set;
}

// The chunks are only pointers and lengths, so the set's files have to outlive the result.
std::vector<SampleChunk> AllChunks(const SampleSet& set) {
  std::vector<SampleChunk> chunks;
  for (const SampleChunkList& list : set.lists) {
    chunks.insert(chunks.end(), list.chunks.begin(), list.chunks.end());
  }
  return chunks;
}
