/*
 * Keeps the path and failure flag of the one open file in a static record, so calls must run
 * OutputFileBegin, OutputFilePut as often as needed, then OutputFileEnd, one file at a time.
 */
#include "output/OutputFile.h"

#include <cstring>

#include "core/Host.h"
#include "output/OutputName.h"

namespace {

struct OpenOutput {
  char path[kOutputPathSize];
  bool failed;  // a write to the host did not go through, or the encoder gave up
};

OpenOutput output;

}  // namespace

int OutputFileBegin(const char* path) {
  std::strncpy(output.path, path, sizeof output.path - 1);
  output.path[sizeof output.path - 1] = '\0';
  output.failed = false;
  if (HostOutputCreate(output.path) != 0) {
    HostOutputFailed(output.path);
    return -1;
  }
  return 0;
}

void OutputFilePut(const void* bytes, std::size_t count) {
  if (count == 0 || output.failed) return;
  output.failed = HostOutputWrite(bytes, count) != 0;
}

void OutputFileMarkFailed() { output.failed = true; }

int OutputFileEnd(bool keep) {
  const bool complete = keep && !output.failed;
  const int closed = HostOutputClose(complete ? 1 : 0);
  if (!keep) return 1;
  // Even a file whose writes all went through has failed if the host cannot close it.
  if (!complete || closed != 0) {
    HostOutputFailed(output.path);
    return -1;
  }
  return 0;
}
