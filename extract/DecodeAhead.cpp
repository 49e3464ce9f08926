#include "extract/DecodeAhead.h"

#include <chrono>
#include <cstring>
#include <new>
#include <system_error>

#include "core/ConverterState.h"
#include "extract/DecodeChunks.h"

namespace {

// How long the job's thread asks for a decode before it sleeps: waking a sleeping thread costs tens
// of microseconds, about what the rest of a decode takes when the job finds it still running.
constexpr std::chrono::microseconds kAskBeforeSleeping{100};

constexpr unsigned kProcessorsToDecodeAhead = 4;

std::atomic<unsigned>& UsableProcessors() {
  static std::atomic<unsigned> count{std::thread::hardware_concurrency()};
  return count;
}

}  // namespace

void SetUsableProcessors(unsigned count) { UsableProcessors().store(count); }

DecodeAhead::DecodeAhead() {
  if (UsableProcessors().load() < kProcessorsToDecodeAhead) {
    slotCount_ = 1;
    return;
  }
  for (Slot& slot : slots_) {
    slot.package.reset(new (std::nothrow) uint8_t[kRawBufferSize]);
    slot.decoded.reset(new (std::nothrow) uint8_t[kPixelBufferSize]);
    if (!slot.package || !slot.decoded) {
      slotCount_ = 1;
      break;
    }
  }
  if (slotCount_ > 1) {
    try {
      thread_ = std::thread(&DecodeAhead::DecodeOnSecondThread, this);
    } catch (const std::system_error&) {
      slotCount_ = 1;
    }
  }
  if (slotCount_ == 1) {
    for (Slot& slot : slots_) slot = Slot{};  // no memory held for nothing
  }
}

DecodeAhead::~DecodeAhead() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  begun_.notify_one();
  thread_.join();
}

uint8_t* DecodeAhead::NextPackage() {
  if (slotCount_ == 1) return converterState.rawBuffer;
  return SlotOf(begunCount_).package.get();
}

void DecodeAhead::Begin(std::size_t directoryOffset, std::size_t packageBytes) {
  Slot& slot = slotCount_ == 1 ? slots_[0] : SlotOf(begunCount_);
  slot.directoryOffset = directoryOffset;
  slot.packageBytes = packageBytes;
  if (slotCount_ == 1) return;  // decoded when taken
  {
    const std::lock_guard lock(mutex_);
    ++begunCount_;
  }
  begun_.notify_one();
}

DecodeResult DecodeAhead::Take(uint8_t* pixels, const uint8_t** package) {
  if (slotCount_ == 1) {
    const Slot& slot = slots_[0];
    *package = converterState.rawBuffer;
    return DecodeChunks(converterState.rawBuffer + slot.directoryOffset,
                        slot.packageBytes - slot.directoryOffset, pixels, kPixelBufferSize);
  }
  const auto decoded = [this] { return decodedCount_.load(std::memory_order_acquire) > takenCount_; };
  if (!decoded()) {
    const auto until = std::chrono::steady_clock::now() + kAskBeforeSleeping;
    while (!decoded() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  }
  if (!decoded()) {
    std::unique_lock lock(mutex_);
    decoded_.wait(lock, decoded);
  }
  const Slot& slot = SlotOf(takenCount_++);
  // The chunk list wrote exactly its count of bytes from the start, faults included.
  std::memcpy(pixels, slot.decoded.get(), static_cast<std::size_t>(slot.result.count));
  *package = slot.package.get();
  return slot.result;
}

void DecodeAhead::DecodeOnSecondThread() {
  std::unique_lock lock(mutex_);
  for (;;) {
    begun_.wait(lock, [this] { return stopping_ || begunCount_ > decodedCount_.load(); });
    if (begunCount_ == decodedCount_.load()) return;  // stopping, with every decode done
    Slot& slot = SlotOf(decodedCount_.load());
    lock.unlock();
    slot.result = DecodeChunks(slot.package.get() + slot.directoryOffset,
                               slot.packageBytes - slot.directoryOffset, slot.decoded.get(),
                               kPixelBufferSize, BetweenChunks::DoNotAsk);
    lock.lock();
    decodedCount_.fetch_add(1, std::memory_order_release);
    decoded_.notify_one();
  }
}
