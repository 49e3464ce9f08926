#include "output/OutputFile.h"

#include <cstring>

#include "core/ConverterState.h"
#include "core/Host.h"
#include "png/PngAvailable.h"

namespace {

struct OpenOutput {
  char path[kOutputPathSize];
  bool failed;        // a write to the host did not go through, or the encoder gave up
  SystemError error;  // why the write failed, as the host told it
};

OpenOutput output;

}  // namespace

bool OutputPathOf(const char* prefix, int32_t index, PictureFileForm form,
                  char (&path)[kOutputPathSize]) {
  // The command-line tool refuses --format png up front in a build without libpng; a picture that
  // is to be written so all the same is reported as skipped.
  if (form == PictureFileForm::Png && !PngAvailable()) {
    HostPictureSkipped(prefix, index, Fault::PngUnavailable);
    return false;
  }
  if (!BuildOutputPath(converterState.programDirectory, prefix, index, form, path)) {
    HostPictureSkipped(prefix, index, Fault::OutputPathTooLong);
    return false;
  }
  return true;
}

int OutputFileBegin(const char* path) {
  std::strncpy(output.path, path, sizeof output.path - 1);
  output.path[sizeof output.path - 1] = '\0';
  output.failed = false;
  output.error = {};
  SystemError error;
  if (HostOutputCreate(output.path, error) != 0) {
    HostOutputFailed(output.path, error);
    return -1;
  }
  return 0;
}

void OutputFilePut(const void* bytes, std::size_t count) {
  if (count == 0 || output.failed) return;
  output.failed = HostOutputWrite(bytes, count, output.error) != 0;
}

void OutputFileMarkFailed() { output.failed = true; }

int OutputFileEnd(bool keep) {
  const bool complete = keep && !output.failed;
  SystemError closeError;
  const int closed = HostOutputClose(complete ? 1 : 0, closeError);
  if (!keep) return 1;
  if (!complete || closed != 0) {
    // The close knows the latest of the file's failures, where it tells one.
    HostOutputFailed(output.path, closeError.Known() ? closeError : output.error);
    return -1;
  }
  return 0;
}
