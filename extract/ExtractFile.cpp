#include "extract/ExtractFile.h"

#include "core/Host.h"
#include "extract/WalkGameFile.h"
#include "output/EmitImage.h"

namespace {

// The input of the job, read through the host seam.
class HostInputSource final : public GameFileSource {
 public:
  explicit HostInputSource(uint64_t size) : size_(size) {}

  uint64_t Size() const override { return size_; }

  std::size_t ReadAt(uint64_t offset, uint8_t* destination, std::size_t count) const override {
    if (HostInputSeek(offset) != 0) return 0;
    std::size_t delivered = 0;
    // A host may deliver a large read in parts; only a read that delivers nothing ends it.
    while (delivered < count) {
      const std::size_t part = HostInputRead(destination + delivered, count - delivered);
      if (part == 0) break;
      delivered += part;
    }
    return delivered;
  }

 private:
  uint64_t size_;  // as the host told it
};

// The converter's sink: each picture is shown and written by EmitImage from the walk's buffers,
// which are converterState's, and everything else goes to the host.
class EmitPictures final : public PictureSink {
 public:
  explicit EmitPictures(FileKind kind) : prefix_(kindPrefixTable[kind]) {}

  bool Cancelled() override { return HostCancelled() != 0; }

  void Progress(int32_t index, int32_t total) override { HostReportProgress(index, total); }

  void Picture(const WalkedPicture& picture) override {
    converterState.imageWidth = picture.width;
    converterState.imageHeight = picture.height;
    EmitImage(picture.pixels, prefix_, picture.index, picture.colorCount);
  }

  void Skipped(int32_t index, Fault fault) override { HostPictureSkipped(prefix_, index, fault); }

 private:
  const char* prefix_;
};

}  // namespace

FileKind ExtractFile() {
  // The whole 64-bit size counts: a file 4 GiB longer than a game file is not that file.
  const int64_t size = HostInputSize();
  const FileKind kind = KindOfSize(size);
  if (kind == KindUnknown) {
    HostInputUnrecognised(size);
    return kind;
  }
  ConverterState& s = converterState;
  const HostInputSource input(static_cast<uint64_t>(size));
  const WalkBuffers buffers{s.tocBuffer, s.rawBuffer, s.pixelBuffer, &s.palette, nullptr};
  EmitPictures sink(kind);
  WalkGameFile(kind, input, buffers, sink);
  return kind;
}
