// v4bench: the Google Benchmark suites of the core, on the sample set's real data. Every suite
// registers its cases here; the usual --benchmark_filter and --benchmark_repetitions apply.
#include <benchmark/benchmark.h>

void RegisterDecodeLzssBenchmarks();
void RegisterEncodeLzssBenchmarks();
void RegisterDecodePaletteBenchmarks();
void RegisterAssembleTilesBenchmarks();
void RegisterEmitImageBenchmarks();
void RegisterWriteBmpBenchmarks();
void RegisterExtractFileBenchmarks();
void RegisterRetileBenchmarks();
void RegisterMaskBenchmarks();

int main(int argc, char** argv) {
  RegisterDecodeLzssBenchmarks();
  RegisterEncodeLzssBenchmarks();
  RegisterDecodePaletteBenchmarks();
  RegisterAssembleTilesBenchmarks();
  RegisterEmitImageBenchmarks();
  RegisterWriteBmpBenchmarks();
  RegisterExtractFileBenchmarks();
  RegisterRetileBenchmarks();
  RegisterMaskBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
