#include "output/OutputFile.h"

#include <cstdint>
#include <cstring>

#include "core/Host.h"
#include "output/OutputName.h"

namespace {

constexpr std::size_t kStagingSize = 1 << 16;

struct OpenOutput {
  char path[kOutputPathSize];
  uint8_t staging[kStagingSize];
  std::size_t staged;
  bool failed;  // a write to the host did not go through
};

OpenOutput output;

void Flush() {
  if (output.staged > 0 && !output.failed) {
    output.failed = HostOutputWrite(output.staging, output.staged) != 0;
  }
  output.staged = 0;
}

}  // namespace

int OutputFileBegin(const char* path) {
  std::strncpy(output.path, path, sizeof output.path - 1);
  output.path[sizeof output.path - 1] = '\0';
  output.staged = 0;
  output.failed = false;
  if (HostOutputCreate(output.path) != 0) {
    HostOutputFailed(output.path);
    return -1;
  }
  return 0;
}

void OutputFilePut(const void* bytes, std::size_t count) {
  const auto* next = static_cast<const uint8_t*>(bytes);
  while (count > 0 && !output.failed) {
    if (output.staged == kStagingSize) Flush();
    std::size_t part = kStagingSize - output.staged;
    if (part > count) part = count;
    std::memcpy(output.staging + output.staged, next, part);
    output.staged += part;
    next += part;
    count -= part;
  }
}

void OutputFileMarkFailed() { output.failed = true; }

int OutputFileEnd(bool keep) {
  if (keep) Flush();
  const bool complete = keep && !output.failed;
  const int closed = HostOutputClose(complete ? 1 : 0);
  if (!keep) return 1;
  if (!complete || closed != 0) {
    HostOutputFailed(output.path);
    return -1;
  }
  return 0;
}
