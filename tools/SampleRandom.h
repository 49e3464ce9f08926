// The generator's random numbers: SplitMix64, so that every run on every machine draws the same
// samples from the same seeds.
#pragma once

#include <cstdint>

class SampleRandom {
 public:
  explicit SampleRandom(uint64_t seed) : state_(seed) {}

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }

  // A number from 0 to bound - 1; bound must be above 0.
  int32_t Below(int32_t bound) {
    return static_cast<int32_t>(Next() % static_cast<uint64_t>(bound));
  }

  // A number from low to high, both included.
  int32_t Between(int32_t low, int32_t high) { return low + Below(high - low + 1); }

  // True in about one case of outOf.
  bool OneIn(int32_t outOf) { return Below(outOf) == 0; }

 private:
  uint64_t state_;
};
