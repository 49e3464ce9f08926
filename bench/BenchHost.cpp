/*
 * Answers the core's host calls from a vector in memory and counts the output instead of storing
 * it. SetBenchInput comes before each job, as it also rewinds the position that seeks and reads
 * share. The counters are not reset, so a benchmark compares readings.
 */
#include "bench/BenchHost.h"

#include <cstring>

#include "core/Host.h"

namespace {

const std::vector<uint8_t>* input = nullptr;
uint64_t position = 0;
uint64_t bytesWritten = 0;
uint64_t filesWritten = 0;
uint64_t picturesSkipped = 0;

}  // namespace

void SetBenchInput(const std::vector<uint8_t>& file) {
  input = &file;
  position = 0;
}

uint64_t BenchBytesWritten() { return bytesWritten; }
uint64_t BenchFilesWritten() { return filesWritten; }
uint64_t BenchPicturesSkipped() { return picturesSkipped; }

int64_t HostInputSize() { return input == nullptr ? -1 : static_cast<int64_t>(input->size()); }

// An offset past the end is accepted; the next read then returns 0.
int HostInputSeek(uint64_t offset) {
  position = offset;
  return 0;
}

std::size_t HostInputRead(void* destination, std::size_t count) {
  // Tested first, as the unsigned subtraction below would wrap. At position 8 of 10 bytes, a read
  // of 4 delivers 2.
  if (input == nullptr || position >= input->size()) return 0;
  const std::size_t left = static_cast<std::size_t>(input->size() - position);
  const std::size_t delivered = count < left ? count : left;
  std::memcpy(destination, input->data() + position, delivered);
  position += delivered;
  return delivered;
}

int HostOutputCreate(const char*, SystemError&) { return 0; }

int HostOutputWrite(const void*, std::size_t count, SystemError&) {
  bytesWritten += count;
  return 0;
}

// With keep 0 the file is not counted, but its bytes stay in bytesWritten.
int HostOutputClose(int keep, SystemError&) {
  if (keep == 0) return -1;
  ++filesWritten;
  return 0;
}

void HostReportProgress(int32_t, int32_t) {}
void HostShowPicture(const PictureFacts&) {}
void HostPictureSkipped(const char*, int32_t, Fault) { ++picturesSkipped; }
void HostOutputFailed(const char*, const SystemError&) {}
void HostInputUnrecognised(int64_t) {}
int HostCancelled() { return 0; }
