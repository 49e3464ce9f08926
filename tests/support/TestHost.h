// The tests' side of the host seam: the input is a virtual file in memory (bytes past the stored
// ones read as zero, so a 48 MB game file costs only what a test puts in it), outputs are kept in
// memory, and every report is logged for the test to inspect. Faults can be injected at the seam.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Fault.h"
#include "core/Host.h"
#include "core/SystemError.h"

struct ShownPicture {
  std::string name;  // prefix and three hex digits, e.g. "BK_01F"
  PictureFacts facts;
  std::vector<uint8_t> display;  // the 448 rows of displayPixels when it was shown
};

// A picture that the core reported skipped (the desktop program keeps its own, SkippedPicture).
struct ReportedSkip {
  std::string name;  // prefix and three hex digits, or ??? for an entry past a BK.AFS table
  Fault fault;
};

struct TestHost {
  // The input: inputSize bytes, of which the first input.size() are stored and the rest are zero.
  std::vector<uint8_t> input;
  int64_t inputSize = 0;
  uint64_t position = 0;
  std::size_t readLimit = SIZE_MAX;  // a read delivers at most this many bytes per call

  // Files written and completed, by path.
  std::map<std::string, std::vector<uint8_t>> files;
  std::set<std::string> uncreatable;       // paths whose creation fails
  int64_t writeBudget = -1;                // bytes that writes may still deliver; -1 for no limit
  SystemError outputError = {.code = 28};  // why a creation or write fails, as the host says
  bool outputOpen = false;
  std::string openPath;
  std::vector<uint8_t> openBytes;

  // What the core reported.
  std::vector<std::pair<int32_t, int32_t>> progress;  // (index, total)
  std::vector<ShownPicture> shown;
  std::vector<ReportedSkip> skipped;
  std::vector<std::string> failedOutputs;
  std::vector<SystemError> failedOutputErrors;  // why each failed, as the core handed it back
  std::vector<int64_t> unrecognised;

  bool keepDisplays = false;  // keep a copy of the display with every picture shown

  int cancelAfterShows = -1;  // the job is cancelled once this many pictures have been shown
  int cancelQueries = 0;      // how often the core asked
  bool cancelled = false;
};

extern TestHost testHost;

// A fresh host and a fresh converterState: both as at start-up, with the display built (as the
// desktop program has it), so that every picture is composed into displayPixels.
void ResetTestHost();

// The input becomes a file of size bytes whose first bytes are content.
void SetTestInput(std::vector<uint8_t> content, int64_t size);

// Names of the files written, in the order of the map (alphabetical).
std::vector<std::string> WrittenNames();
