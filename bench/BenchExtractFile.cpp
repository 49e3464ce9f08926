// A whole job in memory: ExtractFile on each game file of the sample set, with the benchmark host
// serving the file and dropping the output. View-only jobs decode and compose; convert jobs also
// lay out every BMP file. The difference to v4conv's end-to-end time is the system's I/O. Bytes
// per second of game file.
#include <benchmark/benchmark.h>

#include "bench/BenchHost.h"
#include "bench/BenchSamples.h"
#include "extract/ExtractFile.h"

namespace {

void ExtractGameFile(benchmark::State& state, const std::string& file, bool viewOnly) {
  const std::vector<uint8_t>& bytes = BenchSampleSet().files.at(file);
  ResetConverterState();
  converterState.runMode = viewOnly ? ModeViewOnly : 0;
  const uint64_t skippedBefore = BenchPicturesSkipped();
  for (auto _ : state) {
    SetBenchInput(bytes);
    benchmark::DoNotOptimize(ExtractFile());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  if (BenchPicturesSkipped() != skippedBefore) state.SkipWithError("pictures were skipped");
}

}  // namespace

void RegisterExtractFileBenchmarks() {
  for (const std::string file : {"BK.AFS", "BU.BIN", "FC.BIN", "PR.BIN", "TB.BIN"}) {
    benchmark::RegisterBenchmark(("ExtractFile/view/" + file).c_str(), ExtractGameFile, file, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ExtractFile/convert/" + file).c_str(), ExtractGameFile, file,
                                 false)
        ->Unit(benchmark::kMillisecond);
  }
}
