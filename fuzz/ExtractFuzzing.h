// One job of ExtractFile on a virtual input, as the extractor harnesses run it, and the checks made
// on its outcome: every picture the kind's file holds is reported exactly once, either shown whole
// and written or skipped with a reason; nothing is written for a skipped picture; progress comes as
// the kind promises; and no byte of the shared state outside the buffers the job may use is
// touched.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/Host.h"
#include "extract/FileKind.h"
#include "fuzz/FuzzHost.h"

struct ExtractionExpectation {
  FileKind kind;
  // The picture indexes, each to be shown or skipped once, in this order.
  std::vector<int32_t> indexes;
  // Instead of indexes: 0, 1, 2, ... as far as the job goes, at least one (the sprite files, whose
  // number of records is not known ahead).
  bool indexesRunOn;
  std::vector<std::pair<int32_t, int32_t>> progress;  // (index, total), in order
  bool (*geometryFits)(const PictureFacts& picture);  // the sizes this kind's pictures may have
};

// Resets converterState, fills the bytes that the job must not touch with a guard pattern, runs
// ExtractFile on input and checks the outcome against expected. A failed check aborts.
void RunExtraction(const FuzzInput& input, const ExtractionExpectation& expected);
