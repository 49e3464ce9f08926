// Built instead of EncodePng.cpp, DecodePng.cpp and PngAvailable.cpp when libpng is missing: every
// PNG fails to encode and to decode, and the callers say that this build has no PNG.
#include "png/DecodePng.h"
#include "png/EncodePng.h"
#include "png/PngAvailable.h"

bool PngAvailable() { return false; }

bool EncodePng(const PngPicture&, PngSink, void*) { return false; }

DecodedPng DecodePng(std::span<const uint8_t>, uint32_t) {
  DecodedPng decoded;
  decoded.fault = PngDecodeFault::Unavailable;
  return decoded;
}
