// Prints the FNV-1a 64-bit hash of standard input as 16 lower-case hexadecimal digits: the hash the
// sample manifest records for every picture, computed here at native speed for the Python tests.
#include <cstdint>
#include <cstdio>

int main() {
  uint64_t hash = 0xcbf29ce484222325ULL;
  unsigned char buffer[1 << 16];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
    for (std::size_t i = 0; i < count; ++i) {
      hash ^= buffer[i];
      hash *= 0x100000001b3ULL;
    }
  }
  std::printf("%016llx\n", static_cast<unsigned long long>(hash));
  return 0;
}
