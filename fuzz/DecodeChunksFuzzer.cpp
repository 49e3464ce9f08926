// DecodeChunks on any chunk directory and chunks.
//
// Input: byte 0 chooses the room of the destination (0: the whole pixel buffer, else 64 bytes per
// unit), the rest is the directory with its chunks, its base at byte 1. The destination is a heap
// block of exactly that room. The output, total and fault must match the reference walk, and no
// byte past the total may be written.
#include <cstring>
#include <memory>

#include "core/ConverterState.h"
#include "core/Host.h"
#include "extract/DecodeChunks.h"
#include "fuzz/ExpectedLzss.h"
#include "fuzz/FuzzCheck.h"

namespace {

constexpr uint8_t kUntouched = 0xA5;

}  // namespace

// DecodeChunks asks between chunks whether the job was cancelled; here it never is.
int HostCancelled() { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t room = data[0] == 0 ? kPixelBufferSize : std::size_t{data[0]} * 64;
  const uint8_t* base = data + 1;
  const std::size_t baseBytes = size - 1;
  const std::unique_ptr<uint8_t[]> out(new uint8_t[room]);
  std::memset(out.get(), kUntouched, room);

  const DecodeResult result = DecodeChunks(base, baseBytes, out.get(), room);
  const ExpectedLzss expected = ExpectedChunkList(base, baseBytes, room);

  FUZZ_CHECK(result.count >= 0 && static_cast<std::size_t>(result.count) <= room,
             "total %d outside the room of %zu bytes", result.count, room);
  const auto total = static_cast<std::size_t>(result.count);
  FUZZ_CHECK(result.fault == expected.stop, "fault %d, the reference walk stopped with %d",
             static_cast<int>(result.fault), static_cast<int>(expected.stop));
  FUZZ_CHECK(total == expected.out.size(), "total %zu, the reference walk wrote %zu", total,
             expected.out.size());
  FUZZ_CHECK(total == 0 || std::memcmp(out.get(), expected.out.data(), total) == 0,
             "output differs from the reference walk");
  const std::size_t changed = FirstByteNot(out.get(), total, room, kUntouched);
  FUZZ_CHECK(changed == room, "byte %zu past the total %zu was written", changed, total);
  return 0;
}
