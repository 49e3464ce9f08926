// Built instead of the PNG writer when libpng is missing. The command-line tool refuses --format png
// up front in such a build; a picture that reaches this writer all the same is reported as skipped.
#include "core/Host.h"
#include "output/WritePng.h"

bool PngAvailable() { return false; }

int WritePng(const uint8_t*, const char* prefix, int32_t index, int32_t) {
  HostPictureSkipped(prefix, index, Fault::PngUnavailable);
  return -1;
}
