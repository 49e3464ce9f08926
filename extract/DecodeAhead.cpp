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

// The decoding threads for a number of processors, beside the job's thread and the host's: a
// picture that decodes slowly (much of it literals) needs several to keep up with the output.
struct ThreadsFor {
  unsigned processors;
  std::size_t threads;
};
constexpr ThreadsFor kThreadsFor[] = {{10, 4}, {8, 3}, {6, 2}, {3, 1}};

std::atomic<unsigned>& UsableProcessors() {
  static std::atomic<unsigned> count{std::thread::hardware_concurrency()};
  return count;
}

}  // namespace

void SetUsableProcessors(unsigned count) { UsableProcessors().store(count); }

DecodeAhead::DecodeAhead(const WalkBuffers& buffers) : buffers_(buffers) {
  static_assert(kThreadsFor[0].threads <= kMaxThreads);
  const unsigned processors = UsableProcessors().load();
  std::size_t wanted = 0;
  for (const ThreadsFor& row : kThreadsFor) {
    if (processors >= row.processors) {
      wanted = row.threads;
      break;
    }
  }
  if (wanted == 0) return;
  // Two slots more than threads: the one taken last, whose picture is being written, and one
  // begun beyond what the threads are decoding, so that a thread finds the next package waiting.
  for (std::size_t k = 0; k < wanted + 2; ++k) {
    slots_[k].package.reset(new (std::nothrow) uint8_t[kRawBufferSize]);
    slots_[k].decoded.reset(new (std::nothrow) uint8_t[kPixelBufferSize]);
    if (!slots_[k].package || !slots_[k].decoded) break;
    slotCount_ = k + 1;
  }
  // Every thread needs a slot of its own beside the one taken last.
  std::size_t started = 0;
  try {
    for (; started < wanted && started + 1 < slotCount_; ++started) {
      threads_[started] = std::thread(&DecodeAhead::DecodeOnThread, this);
    }
  } catch (const std::system_error&) {
  }
  if (started == 0) {
    slotCount_ = 1;
    for (Slot& slot : slots_) {
      slot.package.reset();  // no memory held for nothing
      slot.decoded.reset();
    }
  }
}

DecodeAhead::~DecodeAhead() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  begun_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  if (top_ != nullptr) CopyTop(0);
}

void DecodeAhead::CopyTop(std::size_t offset) {
  const auto count = static_cast<std::size_t>(top_->result.count);
  if (count > offset) {
    std::memcpy(buffers_.pixels + offset, top_->decoded.get() + offset, count - offset);
  }
}

uint8_t* DecodeAhead::NextPackage() {
  if (slotCount_ == 1) return buffers_.raw;
  return SlotOf(begunCount_).package.get();
}

void DecodeAhead::Begin(std::size_t directoryOffset, std::size_t packageBytes) {
  Slot& slot = SlotOf(begunCount_);
  slot.directoryOffset = directoryOffset;
  slot.packageBytes = packageBytes;
  if (slotCount_ == 1) return;  // decoded when taken
  {
    const std::lock_guard lock(mutex_);
    ++begunCount_;
  }
  begun_.notify_one();
}

DecodeResult DecodeAhead::Take(uint8_t** package, CancelQuery* cancel) {
  if (slotCount_ == 1) {
    const Slot& slot = slots_[0];
    *package = buffers_.raw;
    return DecodeChunks(buffers_.raw + slot.directoryOffset,
                        slot.packageBytes - slot.directoryOffset, buffers_.pixels, kPixelBufferSize,
                        cancel, buffers_.chunkSites);
  }
  Slot& slot = SlotOf(takenCount_);
  const auto done = [&slot] { return slot.done.load(std::memory_order_acquire); };
  if (!done()) {
    const auto until = std::chrono::steady_clock::now() + kAskBeforeSleeping;
    while (!done() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  }
  if (!done()) {
    std::unique_lock lock(mutex_);
    decoded_.wait(lock, done);
  }
  slot.done.store(false, std::memory_order_relaxed);
  ++takenCount_;
  // The new decode covers the top one's bytes up to its own count (a chunk list writes exactly
  // that many from the start, faults included); those past it stay visible.
  if (top_ != nullptr) CopyTop(static_cast<std::size_t>(slot.result.count));
  top_ = &slot;
  *package = slot.package.get();
  if (buffers_.chunkSites != nullptr) *buffers_.chunkSites = slot.chunks;
  return slot.result;
}

uint8_t* DecodeAhead::Pixels(std::size_t needed) {
  if (top_ == nullptr) return buffers_.pixels;
  if (static_cast<std::size_t>(top_->result.count) >= needed) return top_->decoded.get();
  // A short decode: its picture shows the bytes past it, which are in pixelBuffer.
  CopyTop(0);
  top_ = nullptr;
  return buffers_.pixels;
}

void DecodeAhead::DecodeOnThread() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!stopping_ && startedCount_ == begunCount_) {
      // The job's thread begins a package about as often as one takes to decode: ask a while
      // before sleeping, since waking a sleeping thread costs it tens of microseconds.
      const std::size_t seen = startedCount_;
      lock.unlock();
      const auto until = std::chrono::steady_clock::now() + kAskBeforeSleeping;
      while (begunCount_.load(std::memory_order_relaxed) == seen &&
             std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
      }
      lock.lock();
    }
    begun_.wait(lock, [this] { return stopping_ || startedCount_ < begunCount_; });
    if (startedCount_ == begunCount_) return;  // stopping, with every decode begun done
    Slot& slot = SlotOf(startedCount_++);
    lock.unlock();
    slot.result =
        DecodeChunks(slot.package.get() + slot.directoryOffset,
                     slot.packageBytes - slot.directoryOffset, slot.decoded.get(), kPixelBufferSize,
                     nullptr, buffers_.chunkSites != nullptr ? &slot.chunks : nullptr);
    lock.lock();
    slot.done.store(true, std::memory_order_release);
    decoded_.notify_one();
  }
}
