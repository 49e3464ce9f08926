#pragma once

#include <vector>

#include "core/ConverterState.h"
#include "extract/PictureSink.h"

// The working buffers of a walk beside the converter's job (the packer's, the tests' sample set),
// at the sizes of converterState's and zero-filled as those are at start-up, and describing the
// chunks of every package.
class OwnWalkBuffers {
 public:
  OwnWalkBuffers()
      : toc_(kTocBufferSize, 0), raw_(kRawBufferSize, 0), pixels_(kPixelBufferSize, 0) {}

  WalkBuffers Buffers() {
    return {toc_.data(), raw_.data(), pixels_.data(), &palette_, &chunkSites_};
  }

 private:
  std::vector<uint8_t> toc_;
  std::vector<uint8_t> raw_;
  std::vector<uint8_t> pixels_;
  Palette palette_{};
  std::vector<ChunkSite> chunkSites_;
};
