/*
 * Finds the first byte that breaks a uniform run, and prints and aborts for a check that failed.
 */
#include "fuzz/FuzzCheck.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::size_t FirstByteNot(const uint8_t* bytes, std::size_t from, std::size_t count, uint8_t value) {
  uint8_t block[4096];
  std::memset(block, value, sizeof block);
  std::size_t at = from;
  while (at < count) {
    const std::size_t part = count - at < sizeof block ? count - at : sizeof block;
    // Only a block already known to differ is walked byte by byte, so the inner loop needs no
    // bound of its own.
    if (std::memcmp(bytes + at, block, part) != 0) {
      while (bytes[at] == value) ++at;
      return at;
    }
    at += part;
  }
  return count;
}

void FuzzCheckFailed(const char* file, int line, const char* condition, const char* format, ...) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n  ", file, line, condition);
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
  std::fputc('\n', stderr);
  std::abort();
}
