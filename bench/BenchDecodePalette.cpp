// DecodePalette on every colour table of the sample set: bytes per second of stored table.
#include <benchmark/benchmark.h>

#include "bench/BenchSamples.h"
#include "decode/DecodePalette.h"

namespace {

void DecodeTables(benchmark::State& state) {
  struct Table {
    const uint8_t* stored;
    uint32_t format;
  };
  // Gathered before the timed loop, so that only decoding is timed; the pointers lead into the
  // shared sample set, which outlives the run.
  std::vector<Table> tables;
  int64_t tableBytes = 0;
  for (const SampleChunkList& list : BenchSampleSet().lists) {
    tables.push_back({list.palette, list.paletteFormat});
    tableBytes += PaletteSourceBytes(list.paletteFormat);
  }
  Palette palette{};
  for (auto _ : state) {
    for (const Table& table : tables) {
      DecodePalette(table.stored, palette, table.format);
      // Each table overwrites the one palette, so without this the compiler could drop decodes
      // whose result is not read.
      benchmark::DoNotOptimize(palette);
    }
  }
  // tableBytes is one pass over the tables: 5,000 bytes in 10 iterations count as 50,000.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * tableBytes);
}

}  // namespace

void RegisterDecodePaletteBenchmarks() {
  benchmark::RegisterBenchmark("DecodePalette/all", DecodeTables)->Unit(benchmark::kMicrosecond);
}
