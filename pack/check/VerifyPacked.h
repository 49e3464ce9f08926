#pragma once

#include <vector>

#include "pack/PackReport.h"
#include "pack/catalog/GameCatalog.h"
#include "pack/judge/JudgeEdit.h"

// Checks a packed game file, as the converter's walk gives it (packed), against what packing
// promises: every picture that was rebuilt comes out exactly as its edit gave it, and every other
// picture exactly as it was, with the same numbers and the same skipped pictures; the colour
// indexes are compared by their digests, so packed need keep none. rebuilt holds, for each picture
// of original, its judgement when it was rebuilt and nullptr otherwise.
// Returns a problem for each picture that would come out otherwise; none when all is well.
std::vector<CheckProblem> VerifyPacked(const GameCatalog& original, const GameCatalog& packed,
                                       const std::vector<const EditJudgement*>& rebuilt);
