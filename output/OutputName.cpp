#include "output/OutputName.h"

#include <cctype>
#include <cstring>

namespace {

const char* Extension(PictureFileForm form) {
  return form == PictureFileForm::Png ? ".png" : ".BMP";
}

// The character of a digit value: 0-9, then the upper-case letters A-F.
char Digit(int32_t value) { return static_cast<char>(value <= 9 ? value + 0x30 : value + 0x37); }

// Whether text begins with start, the letters in any case.
bool StartsWithInAnyCase(const std::string& text, std::size_t at, const char* start) {
  const std::size_t length = std::strlen(start);
  if (text.size() - at < length) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (std::toupper(static_cast<unsigned char>(text[at + i])) !=
        std::toupper(static_cast<unsigned char>(start[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string PictureName(const char* prefix, int32_t index, std::optional<PictureFileForm> form) {
  std::string name(prefix);
  if (index < 0 || index > 0xFFF) {
    // A first digit value above 15 would give a byte that is no digit at all: a NUL, a newline, or
    // half of a multi-byte character in the message that names the picture.
    name += "???";
  } else {
    name += Digit(index >> 8);
    name += Digit((index >> 4) & 0xF);
    name += Digit(index & 0xF);
  }
  if (form) name += Extension(*form);
  return name;
}

std::optional<NamedPicture> ReadPictureName(const std::string& name, const char* prefix) {
  const std::size_t prefixLength = std::strlen(prefix);
  if (name.size() != prefixLength + 7 || !StartsWithInAnyCase(name, 0, prefix)) return {};
  int32_t index = 0;
  for (std::size_t at = prefixLength; at < prefixLength + 3; ++at) {
    const auto c = static_cast<unsigned char>(name[at]);
    if (!std::isxdigit(c)) return {};
    index = index << 4 | (std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10);
  }
  for (const PictureFileForm form : {PictureFileForm::Bmp, PictureFileForm::Png}) {
    if (StartsWithInAnyCase(name, prefixLength + 3, Extension(form))) return {{index, form}};
  }
  return {};
}

bool BuildOutputPath(const char* directory, const char* prefix, int32_t index, PictureFileForm form,
                     char (&path)[kOutputPathSize]) {
  const std::size_t directoryLength = std::strlen(directory);
  const std::string name = PictureName(prefix, index, form);
  if (directoryLength + name.size() >= kOutputPathSize) {
    path[0] = '\0';
    return false;
  }
  std::memcpy(path, directory, directoryLength);
  std::memcpy(path + directoryLength, name.c_str(), name.size() + 1);
  return true;
}
