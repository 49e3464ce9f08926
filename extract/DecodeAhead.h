// Decodes the chunk lists of the next image packages on threads of their own while the job's thread
// shows and writes the pictures before them: for BK.AFS, whose pictures are one chunk list each,
// this takes decoding off the job's path to the output.
//
// The job's thread reads each package into a slot's buffer and begins its decode; a decoding thread
// takes the begun packages one by one and decodes each into the slot's own pixel buffer; the job's
// thread takes the decodes in the order it began them, copying the bytes each wrote into the pixel
// buffer. That leaves the pixel buffer exactly as decoding in place would have: a chunk never reads
// the bytes before its own output, and every byte past the count written keeps what the pictures
// before left there (which a short or broken decode shows, as it would in place).
//
// The decoding threads make no host call, so they do not ask for a cancel between chunks; the job's
// thread asks before and after each picture, and a package decodes in a fraction of a millisecond.
//
// Decoding ahead pays only with processors to spare: the job's thread, each decoding thread and the
// host's own (writers, a window) need one each. Without them, or when no thread or buffers can be
// had, there is a single slot, rawBuffer, and each package is decoded in place on the job's thread
// when it is taken, as it always was.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "decode/DecodeResult.h"

// How many processors the program may use, which decides how the DecodeAhead objects made from now
// on decode: in place with fewer than four, on one thread of their own with four, on two with six
// or more. Until it is set, the machine's number counts; a program that knows better (one limited
// to some of the processors) sets it at start-up.
void SetUsableProcessors(unsigned count);

class DecodeAhead {
 public:
  // The most packages any decoder holds begun and not yet taken.
  static constexpr std::size_t kMaxSlots = 3;

  DecodeAhead();
  // Waits for the decodes still running (a job that returns early leaves some behind) and stops the
  // decoding threads.
  ~DecodeAhead();
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;

  // How many packages may be begun and not yet taken.
  std::size_t Slots() const { return slotCount_; }

  // The buffer of rawBuffer's size that the next package to begin is to be read into.
  uint8_t* NextPackage();

  // Begins decoding the package read into NextPackage(): its chunk list, whose directory lies
  // directoryOffset bytes into the package, of which packageBytes were read.
  void Begin(std::size_t directoryOffset, std::size_t packageBytes);

  // Waits for the oldest decode not yet taken, copies the bytes it wrote to the start of pixels (a
  // buffer of the pixel buffer's size) and returns its result, as DecodeChunks into pixels would
  // have. Its package stays readable at *package until the next Begin.
  DecodeResult Take(uint8_t* pixels, const uint8_t** package);

 private:
  static constexpr std::size_t kMaxThreads = kMaxSlots - 1;

  struct Slot {
    std::unique_ptr<uint8_t[]> package;  // rawBuffer's size
    std::unique_ptr<uint8_t[]> decoded;  // the pixel buffer's size
    std::size_t directoryOffset = 0;
    std::size_t packageBytes = 0;
    DecodeResult result{0, Fault::None};
    std::atomic<bool> done{false};  // decoded and not yet taken
  };

  void DecodeOnThread();
  Slot& SlotOf(std::size_t count) { return slots_[count % slotCount_]; }

  Slot slots_[kMaxSlots];
  std::size_t slotCount_ = 1;  // 1: no decoding thread; rawBuffer, decoded in place
  std::thread threads_[kMaxThreads];
  std::mutex mutex_;
  std::condition_variable begun_;    // a decoding thread waits for a package to decode
  std::condition_variable decoded_;  // the job's thread waits for the decode it takes next
  // Packages begun, started by a decoding thread, and taken so far, counted since the first:
  // taken <= started <= begun <= taken + slotCount_. begunCount_, startedCount_ and stopping_ are
  // guarded by mutex_; takenCount_ is the job's thread's alone.
  std::size_t begunCount_ = 0;
  std::size_t startedCount_ = 0;
  std::size_t takenCount_ = 0;
  bool stopping_ = false;
};
