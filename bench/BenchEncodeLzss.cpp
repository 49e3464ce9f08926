// EncodeLzss and EncodeLzssSmallest on the decoded chunks of the sample set, file by file, and on
// the chunks of one BK.AFS picture: bytes per second of decoded input, and the bytes the chunks
// take (stored), so that the two encoders' sizes can be set side by side.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/BenchSamples.h"
#include "core/Bytes.h"
#include "decode/DecodeLzss.h"
#include "decode/LzssFormat.h"
#include "encode/EncodeLzss.h"
#include "encode/EncodeLzssSmallest.h"

namespace {

using Encoder = std::vector<uint8_t> (*)(std::span<const uint8_t>);

using Chunks = std::vector<std::vector<uint8_t>>;

// The decoded bytes of each chunk of list, appended to decoded.
void DecodeList(const SampleChunkList& list, Chunks& decoded) {
  for (const SampleChunk& chunk : list.chunks) {
    const std::size_t size = static_cast<std::size_t>(std::max(0, int32_t(ReadLe32(chunk.bytes))));
    std::vector<uint8_t> bytes(size + kLzssMaxOverrun);
    DecodeLzss(chunk.bytes, chunk.available, bytes.data(), bytes.size());
    bytes.resize(size);
    decoded.push_back(std::move(bytes));
  }
}

// The chunks of every list of file ("" for all files), or for "picture" those of the first
// BK.AFS picture of 640 x 448 (286,720 bytes).
Chunks DecodedChunks(const std::string& file) {
  Chunks decoded;
  for (const SampleChunkList& list : BenchSampleSet().lists) {
    if (file == "picture") {
      if (list.file != "BK.AFS") continue;
      DecodeList(list, decoded);
      std::size_t total = 0;
      for (const std::vector<uint8_t>& chunk : decoded) total += chunk.size();
      if (total == 640 * 448) break;
      decoded.clear();
    } else if (file.empty() || list.file == file) {
      DecodeList(list, decoded);
    }
  }
  return decoded;
}

void EncodeChunks(benchmark::State& state, Encoder encode, const std::string& file) {
  const Chunks chunks = DecodedChunks(file);
  int64_t input = 0;
  int64_t stored = 0;
  for (auto _ : state) {
    input = 0;
    stored = 0;
    for (const std::vector<uint8_t>& chunk : chunks) {
      const std::vector<uint8_t> encoded = encode(chunk);
      input += static_cast<int64_t>(chunk.size());
      stored += static_cast<int64_t>(encoded.size());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * input);
  state.counters["chunks"] = static_cast<double>(chunks.size());
  state.counters["decoded"] = static_cast<double>(input);
  state.counters["stored"] = static_cast<double>(stored);
}

}  // namespace

void RegisterEncodeLzssBenchmarks() {
  for (const std::string file : {"", "BK.AFS", "BU.BIN", "FC.BIN", "PR.BIN", "picture"}) {
    const std::string suffix = file.empty() ? "all" : file;
    benchmark::RegisterBenchmark(("EncodeLzss/" + suffix).c_str(), EncodeChunks, &EncodeLzss, file)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("EncodeLzssSmallest/" + suffix).c_str(), EncodeChunks,
                                 &EncodeLzssSmallest, file)
        ->Unit(benchmark::kMillisecond);
  }
}
