// WriteBmp of the sample set's pictures through the benchmark host, which drops what is written:
// the cost of laying out the files (header, colour table, rows bottom first, pad bytes). Bytes per
// second of file written. The 24-bit form is written from each translucent picture's pixels
// repeated three times over, the size of its blended picture.
#include <benchmark/benchmark.h>

#include "bench/BenchHost.h"
#include "bench/BenchSamples.h"
#include "output/WriteBmp.h"

namespace {

struct Form {
  std::vector<uint8_t> pixels;
  const SamplePicture* picture;
};

void WriteFiles(benchmark::State& state, int32_t colorCount) {
  std::vector<Form> forms;
  for (const SamplePicture& picture : BenchPictures()) {
    if (colorCount == 0 && picture.translucent) {
      std::vector<uint8_t> blended;
      for (int copy = 0; copy < 3; ++copy) {
        blended.insert(blended.end(), picture.pixels.begin(), picture.pixels.end());
      }
      forms.push_back({std::move(blended), &picture});
    } else if (colorCount != 0 && !picture.translucent && picture.colorCount == colorCount) {
      forms.push_back({picture.pixels, &picture});
    }
  }
  ResetConverterState();
  const uint64_t before = BenchBytesWritten();
  for (auto _ : state) {
    for (const Form& form : forms) {
      converterState.palette = form.picture->palette;
      converterState.imageWidth = form.picture->width;
      converterState.imageHeight = form.picture->height;
      benchmark::DoNotOptimize(WriteBmp(form.pixels.data(), "BK_", 0, colorCount));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(BenchBytesWritten() - before));
  state.counters["files"] = static_cast<double>(forms.size());
}

}  // namespace

void RegisterWriteBmpBenchmarks() {
  benchmark::RegisterBenchmark("WriteBmp/8-bit", WriteFiles, 256)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("WriteBmp/4-bit", WriteFiles, 16)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("WriteBmp/24-bit", WriteFiles, 0)->Unit(benchmark::kMillisecond);
}
