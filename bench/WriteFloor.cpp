// v4floor: the floor that a conversion is measured against. It writes, into an empty directory, as
// many files of the same sizes as a conversion wrote, each created, written in one call and closed,
// from bytes already in memory: what writing that output costs with no decoding at all.
//
//   v4floor SIZES DIR     SIZES: one file size in bytes per line (the conversion's outputs)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool WriteAll(int fd, const uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t done = write(fd, bytes, count);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    count -= static_cast<std::size_t>(done);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: v4floor SIZES DIR\n", stderr);
    return 1;
  }
  std::vector<std::size_t> sizes;
  std::ifstream list(argv[1]);
  for (std::size_t size = 0; list >> size;) sizes.push_back(size);
  if (sizes.empty()) {
    std::fprintf(stderr, "v4floor: no sizes in %s\n", argv[1]);
    return 1;
  }
  std::size_t largest = 0;
  for (const std::size_t size : sizes) largest = size > largest ? size : largest;
  // Not zeros: the content of a picture, so that nothing below us can skip the bytes.
  std::vector<uint8_t> content(largest);
  for (std::size_t i = 0; i < largest; ++i) content[i] = static_cast<uint8_t>(i * 131 + i / 640);

  const std::string directory = argv[2];
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const std::string path = directory + "/F" + std::to_string(k) + ".BMP";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || !WriteAll(fd, content.data(), sizes[k]) || close(fd) != 0) {
      std::fprintf(stderr, "v4floor: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
      return 2;
    }
  }
  return 0;
}
