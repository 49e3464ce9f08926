// Decodes the chunk lists of the next few image packages on a second thread while the job's thread
// shows and writes the pictures before them: for BK.AFS, whose pictures are one chunk list each,
// this takes decoding off the job's path to the output.
//
// The job's thread reads each package into a slot's buffer and begins its decode; the second
// thread decodes the begun packages in order, each into the slot's own pixel buffer; the job's
// thread takes them in the same order, copying the bytes each decode wrote into the pixel buffer.
// That leaves the pixel buffer exactly as decoding in place would have: a chunk never reads the
// bytes before its own output, and every byte past the count written keeps what the pictures
// before left there (which a short or broken decode shows, as it would in place).
//
// The second thread makes no host call, so it does not ask for a cancel between chunks; the job's
// thread asks before and after each picture, and a package decodes in a fraction of a millisecond.
// Decoding ahead pays only with processors to spare: the job's thread, the second thread and the
// host's own (a writer, a window) each need one. Without it, or when no thread or buffers can be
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

// How many processors the program may use, which decides whether the DecodeAhead objects made from
// now on use a second thread: with four or more. Until it is set, the machine's number counts; a
// program that knows better (one limited to some of them) sets it at start-up.
void SetUsableProcessors(unsigned count);

class DecodeAhead {
 public:
  // The most packages any decoder holds begun and not yet taken.
  static constexpr std::size_t kMaxSlots = 2;

  DecodeAhead();
  // Waits for the decodes still running (a job that returns early leaves some behind) and stops the
  // second thread.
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
  struct Slot {
    std::unique_ptr<uint8_t[]> package;  // rawBuffer's size
    std::unique_ptr<uint8_t[]> decoded;  // the pixel buffer's size
    std::size_t directoryOffset = 0;
    std::size_t packageBytes = 0;
    DecodeResult result{0, Fault::None};
  };

  void DecodeOnSecondThread();
  Slot& SlotOf(std::size_t count) { return slots_[count % slotCount_]; }

  Slot slots_[kMaxSlots];
  std::size_t slotCount_ = kMaxSlots;  // 1 without a second thread: rawBuffer, in place
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable begun_;    // the second thread waits for a package to decode
  std::condition_variable decoded_;  // the job's thread waits for a decode to take
  // Packages begun, decoded and taken so far: taken <= decoded <= begun <= taken + slotCount_.
  // begunCount_ and stopping_ are guarded by mutex_; decodedCount_ is written under it too and also
  // read without it by the job's thread, which asks a while before it sleeps; takenCount_ is the
  // job's thread's alone.
  std::size_t begunCount_ = 0;
  std::atomic<std::size_t> decodedCount_{0};
  std::size_t takenCount_ = 0;
  bool stopping_ = false;
};
