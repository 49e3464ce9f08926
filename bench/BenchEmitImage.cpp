// EmitImage in a view-only job with a display, so that only the composing is measured (the writing
// is WriteBmp's benchmark): the opaque pictures of the sample set shown through their palettes, and
// the translucent ones blended over white. Bytes per second of picture pixels.
#include <benchmark/benchmark.h>

#include "bench/BenchSamples.h"
#include "output/EmitImage.h"

namespace {

void EmitPictures(benchmark::State& state, bool translucent) {
  std::vector<SamplePicture> pictures;
  int64_t pixelBytes = 0;
  for (const SamplePicture& picture : BenchPictures()) {
    if (picture.translucent != translucent) continue;
    pictures.push_back(picture);
    pixelBytes += static_cast<int64_t>(picture.pixels.size());
  }
  ResetConverterState();
  converterState.runMode = ModeViewOnly;
  converterState.displayCreated = 1;  // composing the display is what is measured
  for (auto _ : state) {
    for (SamplePicture& picture : pictures) {
      converterState.palette = picture.palette;
      converterState.imageWidth = picture.width;
      converterState.imageHeight = picture.height;
      benchmark::DoNotOptimize(EmitImage(picture.pixels.data(), "BK_", 0, picture.colorCount));
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * pixelBytes);
  state.counters["pictures"] = static_cast<double>(pictures.size());
}

}  // namespace

void RegisterEmitImageBenchmarks() {
  benchmark::RegisterBenchmark("EmitImage/opaque", EmitPictures, false)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("EmitImage/blended", EmitPictures, true)
      ->Unit(benchmark::kMillisecond);
}
