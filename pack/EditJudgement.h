// What judging an edit found (JudgeEdit), kept for each picture given as packing goes on
// (Packing): the steps after judging read it, so it lies beside the other records they share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ConverterState.h"
#include "pack/PackReport.h"

enum class EditVerdict {
  Unchanged,  // the file gives back the picture as it is: its original bytes are kept
  Changed,    // its colour indexes, its palette or both are to be rebuilt
  Refused,    // it cannot be put back; refusal says why
};

struct EditJudgement {
  EditVerdict verdict = EditVerdict::Refused;
  Refusal refusal;  // Refused: why
  bool pixelsChanged = false;
  bool paletteChanged = false;
  std::vector<uint8_t> indexes;  // the picture's colour indexes from now on, one per pixel
  Palette palette{};             // its palette from now on; its first colorCount entries count
  std::size_t mappedPixels = 0;  // pixels given the nearest colour of the palette
  bool tableReplaces = false;    // --palette: the file's table is to replace the palette
  std::vector<uint8_t> outsidePalette;  // ColourOutsidePalette: for each pixel 1 where its colour
                                        // is none of the palette's, else 0, and indexes holds
                                        // the indexes of the others
  std::vector<uint8_t> editColours;     // JudgeOptions::show: the edit's own colours, blue,
                                        // green, red and alpha a pixel (EditColours)
  bool mayRetile = false;  // --retile: a sprite whose tiles cannot show it gets new ones
};
