// DecodeLzss on any chunk, with a destination that may be short of decodedSize + 17 bytes.
//
// Input: byte 0 is the room shortfall s, the rest is the chunk. The destination is a heap block of
// exactly min(decodedSize + 17, 128 KiB) - s bytes, so that the sanitizer sees any write past it.
// The cap keeps large sizes cheap; a chunk that would decode past it stops out of room, as the
// reference decoder must agree. The result must match the reference decoder byte for byte, stay
// within the over-run of 17 bytes, and leave every byte past it untouched.
#include <cstring>
#include <memory>

#include "core/Bytes.h"
#include "decode/DecodeLzss.h"
#include "decode/LzssFormat.h"
#include "fuzz/ExpectedLzss.h"
#include "fuzz/FuzzCheck.h"

namespace {

constexpr uint8_t kUntouched = 0xA5;
constexpr std::size_t kRoomCap = std::size_t{1} << 17;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t shortfall = data[0];
  const uint8_t* chunk = data + 1;
  const std::size_t chunkBytes = size - 1;
  const int32_t decodedSize = chunkBytes >= 4 ? static_cast<int32_t>(ReadLe32(chunk)) : 0;

  std::size_t full = 64;
  if (decodedSize > 0) {
    full = static_cast<std::size_t>(decodedSize) + kLzssMaxOverrun;
    if (full > kRoomCap) full = kRoomCap;
  }
  const std::size_t room = full - (shortfall < full ? shortfall : full);
  const std::unique_ptr<uint8_t[]> out(new uint8_t[room]);
  std::memset(out.get(), kUntouched, room);

  const DecodeResult result = DecodeLzss(chunk, chunkBytes, out.get(), room);
  const ExpectedLzss expected = ExpectedChunk(chunk, chunkBytes, room);

  FUZZ_CHECK(result.count >= 0 && static_cast<std::size_t>(result.count) <= room,
             "count %d outside the room of %zu bytes", result.count, room);
  const auto count = static_cast<std::size_t>(result.count);
  FUZZ_CHECK(result.fault == expected.stop, "fault %d, the reference stopped with %d",
             static_cast<int>(result.fault), static_cast<int>(expected.stop));
  FUZZ_CHECK(count == expected.out.size(), "count %zu, the reference produced %zu", count,
             expected.out.size());
  FUZZ_CHECK(count == 0 || std::memcmp(out.get(), expected.out.data(), count) == 0,
             "output differs from the reference");
  const std::size_t changed = FirstByteNot(out.get(), count, room, kUntouched);
  FUZZ_CHECK(changed == room, "byte %zu past the count %zu was written", changed, count);

  if (result.fault == Fault::None) {
    // An empty chunk gives 0; any other gives decodedSize plus at most 17 bytes of over-run.
    if (decodedSize <= 0) {
      FUZZ_CHECK(count == 0, "an empty chunk gave %zu bytes", count);
    } else {
      FUZZ_CHECK(count >= static_cast<std::size_t>(decodedSize) &&
                     count <= static_cast<std::size_t>(decodedSize) + kLzssMaxOverrun,
                 "count %zu for decodedSize %d", count, decodedSize);
    }
  } else {
    FUZZ_CHECK(result.fault == Fault::ChunkPastInput || result.fault == Fault::PixelBufferFull,
               "unexpected fault %d", static_cast<int>(result.fault));
    FUZZ_CHECK(decodedSize <= 0 || count < static_cast<std::size_t>(decodedSize),
               "a fault after decodedSize was reached");
    // Room for decodedSize + 17 bytes always suffices.
    FUZZ_CHECK(result.fault != Fault::PixelBufferFull ||
                   room < static_cast<std::size_t>(decodedSize) + kLzssMaxOverrun,
               "out of room with %zu bytes for decodedSize %d", room, decodedSize);
  }
  return 0;
}
