// The sample set that every benchmark runs on, loaded once: from the directory named by the
// environment variable V4_SAMPLES, else from the one the build generated for the benchmarks.
#pragma once

#include <vector>

#include "bench/samples/SamplePictures.h"
#include "bench/samples/SampleSet.h"

const SampleSet& BenchSampleSet();
const std::vector<SamplePicture>& BenchPictures();
