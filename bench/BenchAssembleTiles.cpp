// AssembleTiles on every sprite of BU.BIN and FC.BIN, from sheets decoded up front: bytes per
// second of finished picture.
#include <benchmark/benchmark.h>

#include "bench/BenchSamples.h"
#include "decode/AssembleTiles.h"

namespace {

// Each sprite keeps its decoded sheet and a pointer to its list; the pointer stays valid because
// BenchSampleSet holds the set in a static.
void AssembleSprites(benchmark::State& state, const std::string& file) {
  struct Sprite {
    std::vector<uint8_t> sheet;
    const SampleChunkList* list;
  };
  std::vector<Sprite> sprites;
  int64_t pictureBytes = 0;
  for (const SampleChunkList& list : BenchSampleSet().lists) {
    if (list.file != file) continue;
    // Decoding happens here, ahead of the timing loop, so LZSS work does not count towards the
    // result.
    sprites.push_back({DecodeChunkList(list), &list});
    // Widening the width first makes the product 64-bit; a BU.BIN sprite adds 448 * 320 = 143,360
    // bytes. Every sprite is then written over the same out buffer.
    pictureBytes += int64_t{list.width} * list.height;
  }
  std::vector<uint8_t> out(kRawBufferSize);
  for (auto _ : state) {
    for (const Sprite& sprite : sprites) {
      benchmark::DoNotOptimize(AssembleTiles(sprite.sheet.data(), sprite.sheet.size(),
                                             sprite.list->layout, out.data(), sprite.list->width,
                                             sprite.list->height));
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * pictureBytes);
}

}  // namespace

void RegisterAssembleTilesBenchmarks() {
  for (const std::string file : {"BU.BIN", "FC.BIN"}) {
    benchmark::RegisterBenchmark(("AssembleTiles/" + file).c_str(), AssembleSprites, file)
        ->Unit(benchmark::kMillisecond);
  }
}
