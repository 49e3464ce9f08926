#include "output/OutputName.h"

#include <cstring>

#include "core/ConverterState.h"

void FormatIndexSuffix(int32_t index, char suffix[4]) {
  if (index < 0 || index > 0xFFF) {
    // A first digit value above 15 would give a byte that is no digit at all: a NUL, a newline, or
    // half of a multi-byte character in the message that names the picture.
    std::memcpy(suffix, "???", 4);
    return;
  }
  const int32_t digits[3] = {index >> 8, (index >> 4) & 0xF, index & 0xF};
  for (int i = 0; i < 3; ++i) {
    const int32_t code = digits[i] + 0x30;
    suffix[i] = static_cast<char>(code <= 0x39 ? code : digits[i] + 0x37);
  }
  suffix[3] = '\0';
}

bool BuildOutputPath(const char* prefix, int32_t index, const char* extension,
                     char (&path)[kOutputPathSize]) {
  char suffix[4];
  FormatIndexSuffix(index, suffix);
  const char* parts[4] = {converterState.programDirectory, prefix, suffix, extension};
  std::size_t length = 0;
  for (const char* part : parts) {
    const std::size_t partLength = std::strlen(part);
    if (partLength >= kOutputPathSize - length) {
      path[0] = '\0';
      return false;
    }
    std::memcpy(path + length, part, partLength);
    length += partLength;
  }
  path[length] = '\0';
  return true;
}
