/*
 * Builds the sample set and its decoded pictures on first use and keeps them until exit, so
 * references into them stay valid across benchmarks.
 */
#include "bench/BenchSamples.h"

#include <cstdlib>

const char* BenchSampleDirectory() {
  const char* directory = std::getenv("V4_SAMPLES");
  return directory != nullptr ? directory : V4_BENCH_SAMPLES;
}

const SampleSet& BenchSampleSet() {
  static const SampleSet set = LoadSampleSet(BenchSampleDirectory());
  return set;
}

const std::vector<SamplePicture>& BenchPictures() {
  static const std::vector<SamplePicture> pictures = DecodeSamplePictures(BenchSampleSet());
  return pictures;
}
