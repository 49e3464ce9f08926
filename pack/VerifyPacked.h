#pragma once

#include <string>
#include <vector>

#include "pack/GameCatalog.h"
#include "pack/JudgeEdit.h"

// Checks a packed game file against what packing promises: every picture that was rebuilt comes out
// exactly as its edit gave it, and every other picture exactly as it was, with the same numbers and
// the same skipped pictures; the colour indexes are compared by their digests, so packed need keep
// none. rebuilt holds, for each picture of original, its judgement when it was
// rebuilt and nullptr otherwise.
// Returns one sentence for each picture that would come out otherwise; none when all is well.
std::vector<std::string> VerifyPacked(const GameCatalog& original, const GameCatalog& packed,
                                      const std::vector<const EditJudgement*>& rebuilt);
