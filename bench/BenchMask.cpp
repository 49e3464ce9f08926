// The masks of each game file of the sample set, made as v4conv mask makes them: on as many threads
// as the command takes (MaskWorkers) while the packer's walk of the file (CatalogGameFile) goes on,
// in memory. Beside ExtractFile/convert/FILE: a file's masks are to
// take no longer than converting it. Bytes per second of game file.
#include <benchmark/benchmark.h>

#include <thread>

#include "bench/BenchSamples.h"
#include "pack/catalog/GameCatalog.h"
#include "pack/show/MaskPictures.h"

namespace {

void MaskGameFile(benchmark::State& state, const std::string& file) {
  const std::vector<uint8_t>& bytes = BenchSampleSet().files.at(file);
  const unsigned workers = MaskWorkers(std::thread::hardware_concurrency());
  std::size_t masks = 0;
  for (auto _ : state) {
    masks = 0;
    MaskMaker maker(false, workers, [&](std::size_t, const PictureMask& mask) {
      masks += mask.png.empty() ? 0 : 1;
      benchmark::DoNotOptimize(mask.png.data());
    });
    const GameCatalog catalog = CatalogGameFile(GameFileInMemory(bytes), {}, nullptr, &maker);
    maker.Finish();
    benchmark::DoNotOptimize(catalog.pictures.data());
  }
  state.counters["masks"] = static_cast<double>(masks);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

}  // namespace

void RegisterMaskBenchmarks() {
  for (const std::string file : {"BK.AFS", "BU.BIN", "FC.BIN", "PR.BIN", "TB.BIN"}) {
    benchmark::RegisterBenchmark(("Mask/" + file).c_str(), MaskGameFile, file)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}
