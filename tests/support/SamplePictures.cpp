/*
 * Runs the converter's walk over the five sample files with a sink that copies each picture as it
 * is handed on, palette and all, into one vector that the five walks share. The order of the
 * result is therefore the order of the file names in the loop, then the walk's own. Decoding a
 * chunk list is a separate route that needs no walk or palette. Both routes throw on a fault
 * instead of returning a partial result.
 */
#include "tests/support/SamplePictures.h"

#include <stdexcept>

#include "core/Bytes.h"
#include "decode/DecodeLzss.h"
#include "extract/FileKind.h"
#include "output/OutputName.h"

namespace {

// Keeps every picture that the converter's walk of a file hands on, as EmitImage would get it.
class PictureCopies final : public PictureSink {
 public:
  PictureCopies(const char* prefix, std::vector<SamplePicture>& pictures)
      : prefix_(prefix), pictures_(pictures) {}

  bool Cancelled() override { return false; }
  void Progress(int32_t, int32_t) override {}

  void Picture(const WalkedPicture& picture) override {
    const std::size_t pixels =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    // Sixteen colours pack two pixels to a byte: 640 x 448 gives 286720 pixels but 143360 bytes.
    const std::size_t bytes = picture.colorCount == 16 ? pixels / 2 : pixels;
    bool translucent = false;
    for (int32_t i = 0; i < picture.colorCount; ++i) {
      translucent = translucent || picture.palette->entries[i].alpha < 254;
    }
    pictures_.push_back({PictureName(prefix_, picture.index),
                         std::vector<uint8_t>(picture.pixels, picture.pixels + bytes),
                         *picture.palette, picture.width, picture.height, picture.colorCount,
                         translucent});
  }

  void Skipped(int32_t index, Fault fault) override {
    throw std::runtime_error(std::string("sample set: ") + prefix_ + " picture " +
                             std::to_string(index) + " skipped: " + FaultText(fault));
  }

 private:
  const char* prefix_;
  std::vector<SamplePicture>& pictures_;
};

}  // namespace

// Each chunk starts where the last one ended and gets only the room left: chunks decoding to 65536
// and 100 bytes fill 0-65535 and 65536-65635, and the buffer is then cut to 65636.
std::vector<uint8_t> DecodeChunkList(const SampleChunkList& list) {
  std::vector<uint8_t> out(kPixelBufferSize);
  std::size_t total = 0;
  for (const SampleChunk& chunk : list.chunks) {
    const DecodeResult decoded =
        DecodeLzss(chunk.bytes, chunk.available, out.data() + total, out.size() - total);
    if (decoded.fault != Fault::None)
      throw std::runtime_error("sample set: a chunk does not decode");
    total += static_cast<std::size_t>(decoded.count);
  }
  out.resize(total);
  return out;
}

std::vector<SamplePicture> DecodeSamplePictures(const SampleSet& set) {
  std::vector<SamplePicture> pictures;
  for (const char* name : {"BK.AFS", "BU.BIN", "FC.BIN", "PR.BIN", "TB.BIN"}) {
    const std::vector<uint8_t>& file = set.files.at(name);
    // The name prefix follows from the file's size, not from its name.
    PictureCopies sink(kindPrefixTable[KindOfSize(static_cast<int64_t>(file.size()))], pictures);
    WalkSampleFile(file, sink);
  }
  return pictures;
}
