// WholeFile on POSIX systems.
#include "cli/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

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

std::string WriteWholeFile(const std::string& path, const GameFileSource& bytes) {
  const std::filesystem::path target(path);
  std::string temporary =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return std::strerror(errno);
  // mkstemp makes the file private; give it the permissions an ordinary new file would have.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  std::string problem = ForEachBlock(bytes, [fd](std::span<const uint8_t> block) {
    return WriteAll(fd, block.data(), block.size());
  });
  if (problem.empty() && fsync(fd) != 0) problem = std::strerror(errno);
  if (close(fd) != 0 && problem.empty()) problem = std::strerror(errno);
  if (problem.empty() && rename(temporary.c_str(), path.c_str()) != 0) {
    problem = std::strerror(errno);
  }
  if (!problem.empty()) unlink(temporary.c_str());
  return problem;
}
