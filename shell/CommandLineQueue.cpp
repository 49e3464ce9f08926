#include "shell/CommandLineQueue.h"

#include <algorithm>
#include <cstring>

#include "core/ConverterState.h"

namespace {

constexpr char kSeparator = 0x7F;

const char* SkipSpaces(const char* p) {
  while (*p == ' ') ++p;
  return p;
}

// Finds the bounds of the word at p (quoted or not, by the rules of BuildCommandQueue) and returns
// the position after it, past its closing quote if it has one.
const char* ScanWord(const char* p, const char*& begin, const char*& end) {
  if (*p == '"') {
    begin = ++p;
    while (*p != '\0' && *p != '"') ++p;
    end = p;
    return *p == '"' ? p + 1 : p;
  }
  begin = p;
  while (*p != '\0' && *p != ' ') ++p;
  end = p;
  return p;
}

// Stores the directory part of programPath. Returns false, leaving programDirectory empty, when it
// does not fit with its NUL.
bool StoreProgramDirectory(const char* programPath, LeadBytePredicate isLeadByte) {
  char* directory = converterState.programDirectory;
  std::size_t cut = 0;  // bytes up to and including the last separator
  for (std::size_t i = 0; programPath[i] != '\0';) {
    const auto byte = static_cast<unsigned char>(programPath[i]);
    if (isLeadByte(byte) && programPath[i + 1] != '\0') {
      i += 2;  // the second byte of a two-byte character is never a separator
      continue;
    }
    ++i;
    if (byte == '\\' || byte == ':') cut = i;
  }
  if (cut >= kPathFieldSize) {
    directory[0] = '\0';
    return false;
  }
  std::memcpy(directory, programPath, cut);
  directory[cut] = '\0';
  return true;
}

}  // namespace

CommandQueueReport BuildCommandQueue(const char* commandLine, const char* programPath,
                                     LeadBytePredicate isLeadByte) {
  ConverterState& s = converterState;
  CommandQueueReport report{0, 0, false};
  s.queuedPath[0] = '\0';
  std::memset(s.queueBuffer, 0, sizeof s.queueBuffer);
  s.queueReadPos = 0;
  report.programDirectoryTooLong = !StoreProgramDirectory(programPath, isLeadByte);

  const char* begin = nullptr;
  const char* end = nullptr;
  const char* p = SkipSpaces(ScanWord(commandLine, begin, end));  // the program's own name
  std::size_t written = 0;
  while (*p != '\0') {
    p = SkipSpaces(ScanWord(p, begin, end));
    const auto length = static_cast<std::size_t>(end - begin);
    const std::size_t separator = report.entries > 0 ? 1 : 0;
    if (report.droppedEntries > 0 || written + separator + length > kQueueTextLimit) {
      ++report.droppedEntries;  // once one argument is left out, so are all after it
      continue;
    }
    if (separator != 0) s.queueBuffer[written++] = kSeparator;
    std::memcpy(s.queueBuffer + written, begin, length);
    written += length;
    ++report.entries;
  }
  return report;
}

QueuedEntry TakeQueuedPath() {
  ConverterState& s = converterState;
  const int32_t start = s.queueReadPos;
  constexpr auto kQueueBytes = static_cast<int32_t>(kQueueBufferSize);
  if (start < 0 || start >= kQueueBytes || s.queueBuffer[start] == '\0') {
    return {QueueTake::Empty, start, 0};
  }
  int32_t end = start;
  while (end < kQueueBytes && s.queueBuffer[end] != kSeparator && s.queueBuffer[end] != '\0') ++end;
  const int32_t length = end - start;
  s.queueReadPos = end + 1;
  if (static_cast<std::size_t>(length) > kQueuedPathLimit) {
    s.queuedPath[0] = '\0';
    return {QueueTake::TooLong, start, length};
  }
  std::memcpy(s.queuedPath, s.queueBuffer + start, static_cast<std::size_t>(length));
  s.queuedPath[length] = '\0';
  return {QueueTake::Taken, start, length};
}

bool AppendQueueEntry(const char* path) {
  ConverterState& s = converterState;
  const std::size_t pathLength = std::strlen(path);
  if (pathLength == 0) return false;
  char* queue = s.queueBuffer;
  const std::size_t textLength = strnlen(queue, kQueueBufferSize - 1);
  const std::size_t readPos =
      s.queueReadPos < 0 ? 0 : std::min(static_cast<std::size_t>(s.queueReadPos), textLength);
  const std::size_t pending = textLength - readPos;
  const std::size_t separator = pending > 0 ? 1 : 0;
  if (pending + separator + pathLength > kQueueTextLimit) return false;

  std::memmove(queue, queue + readPos, pending);
  std::size_t at = pending;
  if (separator != 0) queue[at++] = kSeparator;
  std::memcpy(queue + at, path, pathLength);
  at += pathLength;
  // Bytes of the old text beyond the new one become zero again, as the rest of the buffer is.
  const std::size_t oldEnd = textLength + 1;
  if (at < oldEnd) std::memset(queue + at, 0, oldEnd - at);
  queue[at] = '\0';
  s.queueReadPos = 0;
  return true;
}
