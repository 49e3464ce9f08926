// The pictures that one job skipped because their data break a limit, collected as the job runs and
// shown in one message box at its end, not one box per picture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Fault.h"

// A summary names at most this many pictures, then says how many more there were.
constexpr int32_t kSkipLinesShown = 12;

struct SkippedPicture {
  char name[12];  // output name of the picture, "TB_003.BMP"
  Fault fault;
};

struct SkipReport {
  int32_t count;                          // pictures skipped in the job
  SkippedPicture shown[kSkipLinesShown];  // the first of them
};

void ClearSkipReport(SkipReport& report);

void AddSkippedPicture(SkipReport& report, const char* prefix, int32_t index, Fault fault);

// Writes the summary, in the program's own Japanese, into text (always NUL-terminated).
void FormatSkipSummary(const SkipReport& report, char* text, std::size_t capacity);
