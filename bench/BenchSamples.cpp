/*
 * Builds the sample set and its decoded pictures on first use and keeps both until exit, so
 * pointers into them stay valid.
 */
#include "bench/BenchSamples.h"

#include <cstdlib>

const SampleSet& BenchSampleSet() {
  static const SampleSet set = [] {
    const char* directory = std::getenv("V4_SAMPLES");
    return LoadSampleSet(directory != nullptr ? directory : V4_BENCH_SAMPLES);
  }();
  return set;
}

const std::vector<SamplePicture>& BenchPictures() {
  static const std::vector<SamplePicture> pictures = DecodeSamplePictures(BenchSampleSet());
  return pictures;
}
