// The benchmarks' side of the host seam: the input is a file held in memory, and what is written
// is counted and dropped, so that a benchmark measures the core and none of the system's I/O.
#pragma once

#include <cstdint>
#include <vector>

// The input of the next job: a whole game file in memory (it must outlive the job).
void SetBenchInput(const std::vector<uint8_t>& file);

// Bytes handed to the output since the start, and files completed.
uint64_t BenchBytesWritten();
uint64_t BenchFilesWritten();

// Pictures the core skipped since the start: a benchmark of a sound sample set expects none.
uint64_t BenchPicturesSkipped();
