#pragma once

#include <vector>

#include "pack/Packing.h"
#include "pack/judge/GivenPicture.h"

// Makes the report of each picture given, in the order given, and judges its edit (JudgeEdit): a
// picture given twice, a file that could not be read and an edit that cannot be put back are
// refused; one that gives back the picture as it is stays unchanged; the others are to be rebuilt.
void JudgeGivenPictures(Packing& packing, std::vector<GivenPicture> given);
