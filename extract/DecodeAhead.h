// Decodes the chunk lists of the next image packages on threads of their own while the job's thread
// shows and writes the pictures before them: for BK.AFS, whose pictures are one chunk list each,
// this takes decoding off the job's path to the output.
//
// The job's thread reads each package into a slot's buffer and begins its decode; a decoding thread
// takes the begun packages one by one and decodes each into the slot's own pixel buffer; the job's
// thread takes the decodes in the order it began them. The pixel buffer then reads, as it would
// after decoding in place, as the decode just taken laid over what the pictures before left: a
// chunk never reads the bytes before its own output, so a decode's bytes are the same wherever it
// is written. The decode taken last stays in its slot as the top of the pixel buffer: a picture it
// covers is shown from there, and its bytes go into the pixel buffer itself only where they stay
// visible: those past the next decode's end, all of them for a short decode (whose picture shows
// the bytes past it), and all of them when the decoder goes. So the pixel buffer ends as decoding
// in place leaves it, short and broken decodes show what the pictures before left, and a cancel
// leaves the last picture taken.
//
// The decoding threads make no host call, so they do not ask for a cancel between chunks; the job's
// thread asks before and after each picture, and a package decodes in a fraction of a millisecond.
//
// Decoding ahead pays only with processors to spare: the job's thread, each decoding thread and the
// host's own (writers, a window) need one each. Without them, or when no thread or buffers can be
// had, each package is read into the walk's raw buffer and decoded in place on the job's thread
// when it is taken, as it always was.
//
// "The pixel buffer" and "the raw buffer" below are those of the walk (WalkBuffers):
// converterState's in the converter, the packer's own when it walks.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "decode/DecodeResult.h"
#include "extract/PictureSink.h"

// How many processors the program may use, which decides how the DecodeAhead objects made from now
// on decode: in place with one or two; with more, on threads of their own: one with three to five,
// two with six or seven, three with eight or nine, four with ten or more. Until it is set, the
// machine's number counts; a program that knows better (one limited to some of the processors)
// sets it at start-up.
void SetUsableProcessors(unsigned count);

class DecodeAhead {
 public:
  // The most slots a decoder has: for the packages begun and not yet taken, and the one taken last.
  static constexpr std::size_t kMaxSlots = 6;

  // Decodes into buffers.pixels, reading packages into buffers.raw when it decodes in place; with
  // buffers.chunkSites, each decode taken describes its chunks there.
  explicit DecodeAhead(const WalkBuffers& buffers);
  // Waits for the decodes still running (a walk that returns early leaves some behind), stops the
  // decoding threads and puts the top decode into the pixel buffer.
  ~DecodeAhead();
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;

  // How many packages may be begun beyond the one taken last: the slot of a package is free again
  // once the package after it has been taken (in place, once it has been taken itself).
  std::size_t Ahead() const { return slotCount_ == 1 ? 1 : slotCount_ - 1; }

  // The buffer of the raw buffer's size that the next package to begin is to be read into.
  uint8_t* NextPackage();

  // Begins decoding the package read into NextPackage(): its chunk list, whose directory lies
  // directoryOffset bytes into the package, of which packageBytes were read.
  void Begin(std::size_t directoryOffset, std::size_t packageBytes);

  // Waits for the oldest decode not yet taken and returns its result, as DecodeChunks into the
  // pixel buffer would have. *package is then its package, the caller's until its slot is handed
  // out again. cancel: asked between chunks by a decode in place.
  DecodeResult Take(uint8_t** package, CancelQuery* cancel);

  // The pixel buffer as decoding in place would have left it after the decode taken last, of
  // which the first needed bytes are read: the decode's own buffer when it covers them, else the
  // pixel buffer. It holds at least the decode's own bytes as well. Valid until the next Take.
  uint8_t* Pixels(std::size_t needed);

 private:
  static constexpr std::size_t kMaxThreads = kMaxSlots - 2;

  struct Slot {
    std::unique_ptr<uint8_t[]> package;  // the raw buffer's size
    std::unique_ptr<uint8_t[]> decoded;  // the pixel buffer's size
    std::vector<ChunkSite> chunks;       // described when the walk asks for chunk sites
    std::size_t directoryOffset = 0;
    std::size_t packageBytes = 0;
    DecodeResult result{0, Fault::None};
    std::atomic<bool> done{false};  // decoded and not yet taken
  };

  void DecodeOnThread();
  Slot& SlotOf(std::size_t count) { return slots_[count % slotCount_]; }
  // Copies the bytes of the top decode from offset on into the pixel buffer.
  void CopyTop(std::size_t offset);

  WalkBuffers buffers_;
  Slot slots_[kMaxSlots];
  std::size_t slotCount_ = 1;  // 1: no decoding thread; the raw buffer, decoded in place
  std::thread threads_[kMaxThreads];
  std::mutex mutex_;
  std::condition_variable begun_;    // a decoding thread waits for a package to decode
  std::condition_variable decoded_;  // the job's thread waits for the decode it takes next
  // Packages begun, started by a decoding thread, and taken so far, counted since the first:
  // taken <= started <= begun <= taken + Ahead(). begunCount_, startedCount_ and stopping_ are
  // changed with mutex_ held; a decoding thread also reads begunCount_ without it while it asks for
  // work before sleeping. takenCount_ is the job's thread's alone.
  std::atomic<std::size_t> begunCount_{0};
  std::size_t startedCount_ = 0;
  std::size_t takenCount_ = 0;
  bool stopping_ = false;
  // The decode taken last, whose bytes read over the pixel buffer; null when that has them all.
  const Slot* top_ = nullptr;
};
