// The sample set that every benchmark runs on, loaded once: from the directory named by the
// environment variable V4_SAMPLES, else from the one the build generated for the benchmarks.
#pragma once

#include <vector>

#include "tests/support/SamplePictures.h"
#include "tests/support/SampleSet.h"

const SampleSet& BenchSampleSet();
// The directory the sample set is read from.
const char* BenchSampleDirectory();
const std::vector<SamplePicture>& BenchPictures();
