// One fuzzed edited picture packed into the small game file of kind FUZZ_PACK_KIND: see
// fuzz/PackFuzzing.h for how the input is read and what is checked.
#include "fuzz/PackFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  RunPackEdit(FUZZ_PACK_KIND, data, size);
  return 0;
}
