#include "cli/FileRanges.h"

FileRanges::~FileRanges() { CloseOpenFile(file_); }

void FileRanges::Read(std::size_t offset, std::span<uint8_t> out) const {
  std::size_t done = 0;
  while (done < out.size()) {
    const std::size_t part = ReadFileAt(file_, offset + done, out.data() + done, out.size() - done);
    if (part == 0) throw GameFileReadError("it ended or failed while it was read");
    done += part;
  }
}

std::string OpenFileRanges(const std::string& path, std::unique_ptr<FileRanges>& file) {
  int error = 0;
  const SystemFile opened = OpenFileForReading(path, error);
  if (opened == kNoFile) return SystemErrorText(error);
  const int64_t size = SizeOfOpenFile(opened);
  if (size < 0) {
    CloseOpenFile(opened);
    return "it is not a regular file";
  }
  file.reset(new FileRanges(opened, static_cast<std::size_t>(size)));
  return {};
}
