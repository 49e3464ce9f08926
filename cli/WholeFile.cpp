#include "cli/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

std::string ReadWholeFile(const std::string& path, std::size_t largest,
                          std::vector<uint8_t>& bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat info {};
  std::string problem;
  if (fstat(fd, &info) != 0) {
    problem = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    problem = "it is not a regular file";
  } else if (static_cast<uint64_t>(info.st_size) > largest) {
    problem = "it is too large";
  } else {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t part = read(fd, bytes.data() + done, bytes.size() - done);
      if (part < 0 && errno == EINTR) continue;
      if (part <= 0) {
        problem = part < 0 ? std::strerror(errno) : "it ended while it was read";
        break;
      }
      done += static_cast<std::size_t>(part);
    }
  }
  close(fd);
  return problem;
}

namespace {

// Writes all of bytes to fd. Returns an empty string, or why not.
std::string WriteAll(int fd, const uint8_t* bytes, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t part = write(fd, bytes + done, count - done);
    if (part < 0 && errno == EINTR) continue;
    if (part <= 0) return part < 0 ? std::strerror(errno) : "nothing more could be written";
    done += static_cast<std::size_t>(part);
  }
  return {};
}

}  // namespace

std::string WriteWholeFile(const std::string& path, const GameFileReader& bytes) {
  constexpr std::size_t kBlock = 1 << 20;
  const std::filesystem::path target(path);
  std::string temporary =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return std::strerror(errno);
  // mkstemp makes the file private; give it the permissions an ordinary new file would have.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  std::string problem;
  std::vector<uint8_t> block;
  for (std::size_t at = 0; problem.empty() && at < bytes.Size(); at += kBlock) {
    block.resize(std::min(kBlock, bytes.Size() - at));
    try {
      bytes.Read(at, block);
    } catch (const GameFileReadError& error) {
      problem = std::string("its bytes could not be read: ") + error.what();
      break;
    }
    problem = WriteAll(fd, block.data(), block.size());
  }
  if (problem.empty() && fsync(fd) != 0) problem = std::strerror(errno);
  if (close(fd) != 0 && problem.empty()) problem = std::strerror(errno);
  if (problem.empty() && rename(temporary.c_str(), path.c_str()) != 0) {
    problem = std::strerror(errno);
  }
  if (!problem.empty()) unlink(temporary.c_str());
  return problem;
}
