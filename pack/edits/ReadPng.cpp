/*
 * Turns a PNG into an EditedPicture, or into a ReadProblem beside an empty picture. ReadPng has
 * DecodePng do the decoding and stops at a fault, which DecodeProblem restates as a read problem.
 * Rows without a palette become truecolour, through NarrowWideSamples when a sample has 16 bits;
 * indexed rows keep their indexes beside a colour table, and each index is checked against that
 * table before the picture is returned.
 */
#include "pack/edits/ReadPng.h"

#include "png/DecodePng.h"

namespace {

// A 16-bit sample holds an 8-bit value v exactly as v x 257: its two bytes are the same.
ReadProblem NarrowWideSamples(const std::vector<uint8_t>& wide, EditedPicture& picture) {
  picture.truecolour.resize(wide.size() / 2);
  for (std::size_t i = 0; i < picture.truecolour.size(); ++i) {
    // Equal bytes make a multiple of 257: 0x8080 becomes 0x80, while 0x8081 is refused. Four
    // samples make a pixel, so at a width of 10 sample 93 belongs to pixel 23, reported as (3, 2).
    if (wide[2 * i] != wide[2 * i + 1]) {
      const std::size_t pixel = i / 4;
      const auto width = static_cast<std::size_t>(picture.width);
      // The picture is left partly filled here; ReadPng drops it and returns an empty one with the
      // problem.
      return {.code = ReadProblemCode::PngBetweenSteps,
              .x = static_cast<int32_t>(pixel % width),
              .y = static_cast<int32_t>(pixel / width)};
    }
    picture.truecolour[i] = wide[2 * i];
  }
  return {};
}

ReadProblem DecodeProblem(const DecodedPng& decoded) {
  switch (decoded.fault) {
    case PngDecodeFault::None: return {};
    case PngDecodeFault::Unavailable: return {.code = ReadProblemCode::PngUnavailable};
    case PngDecodeFault::OutOfMemory: return {.code = ReadProblemCode::PngOutOfMemory};
    case PngDecodeFault::TooLarge:
      return {.code = ReadProblemCode::TooLarge, .width = decoded.width, .height = decoded.height};
    case PngDecodeFault::NotPng: return {.code = ReadProblemCode::PngNotPng};
    case PngDecodeFault::HeaderInvalid: return {.code = ReadProblemCode::PngHeaderInvalid};
    case PngDecodeFault::ChunkCrc:
      return {.code = ReadProblemCode::PngChunkCrc, .chunk = decoded.chunk};
    case PngDecodeFault::Unreadable:
      return {.code = ReadProblemCode::PngUnreadable, .detail = decoded.message};
    case PngDecodeFault::EndsEarly: return {.code = ReadProblemCode::PngEndsEarly};
    case PngDecodeFault::RowForm: return {.code = ReadProblemCode::PngRowForm};
  }
  // Reached only by a fault value that has no case above; detail then stays empty.
  return {.code = ReadProblemCode::PngUnreadable};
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
      ReadProblem problem = NarrowWideSamples(decoded.samples, picture);
      if (problem.code != ReadProblemCode::None) return {std::move(problem), {}};
    } else {
      picture.truecolour = std::move(decoded.samples);
    }
    return read;
  }
  // alphaGiven is not assigned for an indexed file, so it keeps the value that EditedPicture
  // starts with.
  picture.form = EditedForm::Indexed;
  picture.colours.reserve(decoded.palette.size());
  for (const PngColour& c : decoded.palette) {
    picture.colours.push_back(PaletteEntry{c.blue, c.green, c.red, c.alpha});
  }
  picture.indexes = std::move(decoded.samples);
  const auto width = static_cast<std::size_t>(picture.width);
  for (std::size_t i = 0; i < picture.indexes.size(); ++i) {
    // Valid indexes end at size - 1: with 16 colours, index 15 passes and 16 is refused with a
    // tableSize of 16.
    if (picture.indexes[i] >= picture.colours.size()) {
      return {{.code = ReadProblemCode::PngIndexOutsidePalette,
               .index = picture.indexes[i],
               .tableSize = static_cast<uint32_t>(picture.colours.size()),
               .x = static_cast<int32_t>(i % width),
               .y = static_cast<int32_t>(i / width)},
              {}};
    }
  }
  return read;
}
