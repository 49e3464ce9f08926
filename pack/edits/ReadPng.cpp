#include "pack/edits/ReadPng.h"

#include "png/DecodePng.h"

namespace {

// A 16-bit sample holds an 8-bit value v exactly as v x 257: its two bytes are the same.
std::string NarrowWideSamples(const std::vector<uint8_t>& wide, EditedPicture& picture) {
  picture.truecolour.resize(wide.size() / 2);
  for (std::size_t i = 0; i < picture.truecolour.size(); ++i) {
    if (wide[2 * i] != wide[2 * i + 1]) {
      const std::size_t pixel = i / 4;
      const auto width = static_cast<std::size_t>(picture.width);
      return "it is a 16-bit PNG, and its pixel (" + std::to_string(pixel % width) + ", " +
             std::to_string(pixel / width) +
             ") has a colour between the 256 steps of 8 bits, which no colour of the game has: "
             "save it with 8 bits a channel";
    }
    picture.truecolour[i] = wide[2 * i];
  }
  return {};
}

std::string DecodeProblem(const DecodedPng& decoded) {
  switch (decoded.fault) {
    case PngDecodeFault::None: return {};
    case PngDecodeFault::Unavailable:
      return "this build of the program cannot read PNG (it was built without libpng)";
    case PngDecodeFault::OutOfMemory: return "there is not enough memory to read it";
    case PngDecodeFault::TooLarge:
      return "it is " + std::to_string(decoded.width) + " x " + std::to_string(decoded.height) +
             " pixels, more than any picture of the game has";
    case PngDecodeFault::Unreadable: return "it is not a readable PNG file: " + decoded.message;
    case PngDecodeFault::RowForm: return "its pixels are of a form that cannot be read";
  }
  return "it is not a readable PNG file";
}

}  // namespace

EditedPictureFile ReadPng(std::span<const uint8_t> bytes) {
  // The game's largest picture has 0x8D800 pixels; a PNG larger than that is no picture of it, and
  // is refused before its rows are allocated.
  DecodedPng decoded = DecodePng(bytes, kPixelBufferSize);
  if (decoded.fault != PngDecodeFault::None) return {DecodeProblem(decoded), {}};
  EditedPictureFile read;
  EditedPicture& picture = read.picture;
  picture.width = static_cast<int32_t>(decoded.width);
  picture.height = static_cast<int32_t>(decoded.height);
  if (!decoded.indexed) {
    picture.form = EditedForm::Truecolour;
    picture.alphaGiven = decoded.alphaGiven;
    if (decoded.sampleBits == 16) {
      std::string problem = NarrowWideSamples(decoded.samples, picture);
      if (!problem.empty()) return {std::move(problem), {}};
    } else {
      picture.truecolour = std::move(decoded.samples);
    }
    return read;
  }
  picture.form = EditedForm::Indexed;
  picture.colours.reserve(decoded.palette.size());
  for (const PngColour& c : decoded.palette) {
    picture.colours.push_back(PaletteEntry{c.blue, c.green, c.red, c.alpha});
  }
  picture.indexes = std::move(decoded.samples);
  for (const uint8_t index : picture.indexes) {
    if (index >= picture.colours.size()) {
      return {
          "it uses colour " + std::to_string(index) + ", which its palette (PLTE) does not have",
          {}};
    }
  }
  return read;
}
