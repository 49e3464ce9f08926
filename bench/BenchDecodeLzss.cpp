// DecodeLzss and the plain ring decoder on every chunk of the sample set, file by file: bytes per
// second of decoded output.
#include <benchmark/benchmark.h>

#include "bench/BenchSamples.h"
#include "decode/DecodeLzss.h"
#include "tests/support/ReferenceDecodeLzss.h"

namespace {

using Decoder = DecodeResult (*)(const uint8_t*, std::size_t, uint8_t*, std::size_t);

DecodeResult Ours(const uint8_t* chunk, std::size_t chunkBytes, uint8_t* out, std::size_t room) {
  return DecodeLzss(chunk, chunkBytes, out, room);
}

// Decodes the chunks of every list of file ("" for all files) into one pixel buffer, list by list.
void DecodeChunks(benchmark::State& state, Decoder decode, const std::string& file) {
  std::vector<const SampleChunkList*> lists;
  for (const SampleChunkList& list : BenchSampleSet().lists) {
    if (file.empty() || list.file == file) lists.push_back(&list);
  }
  std::vector<uint8_t> out(kPixelBufferSize);
  int64_t decoded = 0;
  for (auto _ : state) {
    for (const SampleChunkList* list : lists) {
      std::size_t total = 0;
      for (const SampleChunk& chunk : list->chunks) {
        const DecodeResult result =
            decode(chunk.bytes, chunk.available, out.data() + total, out.size() - total);
        total += static_cast<std::size_t>(result.count);
      }
      decoded += static_cast<int64_t>(total);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(decoded);
}

}  // namespace

void RegisterDecodeLzssBenchmarks() {
  for (const std::string file : {"", "BK.AFS", "BU.BIN", "FC.BIN", "PR.BIN"}) {
    const std::string suffix = file.empty() ? "all" : file;
    benchmark::RegisterBenchmark(("DecodeLzss/" + suffix).c_str(), DecodeChunks, &Ours, file)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ReferenceDecodeLzss/" + suffix).c_str(), DecodeChunks,
                                 &ReferenceDecodeLzss, file)
        ->Unit(benchmark::kMillisecond);
  }
}
