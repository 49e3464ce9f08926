#pragma once

#include <cstdint>
#include <string>

#include "pack/PackReport.h"
#include "pack/edits/EditedPicture.h"
#include "pack/judge/JudgeEdit.h"

// An edited picture for one picture of the game file: what PackGameFile is given, and judging
// (JudgeGivenPictures) takes.
struct GivenPicture {
  int32_t picture;              // index in GameCatalog::pictures
  std::string fileName;         // its name in the directory of edits, "BK_003.png"
  EditedPictureFile file = {};  // as ReadEditedPicture read it
  JudgeOptions options = {};    // --nearest, --palette, --retile
  Refusal refusal = {};         // why the file could not be had at all (both forms given, a read
                                // that failed); code None when file holds what was read
};
