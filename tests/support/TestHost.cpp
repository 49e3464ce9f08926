/*
 * Stands in for the host that the converter core calls, keeping all its state in the one global
 * testHost. Reads advance a shared position, written bytes gather in openBytes until a close
 * stores them under their path, and reports are appended to logs. A test resets first, then sets
 * the input and any faults, because the reset wipes both.
 */
#include "tests/support/TestHost.h"

#include <algorithm>
#include <cstring>

#include "core/ConverterState.h"
#include "output/OutputName.h"

TestHost testHost;

void ResetTestHost() {
  testHost = TestHost{};
  ResetConverterState();
  converterState.displayCreated = 1;  // a host with a display, so that tests can look at it
}

void SetTestInput(std::vector<uint8_t> content, int64_t size) {
  testHost.input = std::move(content);
  testHost.inputSize = size;
  testHost.position = 0;
}

std::vector<std::string> WrittenNames() {
  std::vector<std::string> names;
  for (const auto& [path, bytes] : testHost.files) names.push_back(path);
  return names;
}

int64_t HostInputSize() { return testHost.inputSize; }

// Any offset is accepted; one at or past the end makes the next read deliver 0 bytes.
int HostInputSeek(uint64_t offset) {
  testHost.position = offset;
  return 0;
}

std::size_t HostInputRead(void* destination, std::size_t count) {
  const uint64_t size = static_cast<uint64_t>(testHost.inputSize);
  // This also keeps size - position below from wrapping round.
  if (testHost.position >= size) return 0;
  std::size_t delivered =
      static_cast<std::size_t>(std::min<uint64_t>(count, size - testHost.position));
  // With size 100, position 90, count 64 and readLimit 4, the read delivers 4 bytes and leaves
  // position at 94.
  delivered = std::min(delivered, testHost.readLimit);
  auto* out = static_cast<uint8_t*>(destination);
  for (std::size_t i = 0; i < delivered; ++i) {
    const uint64_t at = testHost.position + i;
    out[i] = at < testHost.input.size() ? testHost.input[at] : 0;
  }
  testHost.position += delivered;
  return delivered;
}

int HostOutputCreate(const char* path, SystemError& error) {
  if (testHost.uncreatable.count(path) != 0) {
    error = testHost.outputError;
    return -1;
  }
  testHost.outputOpen = true;
  testHost.openPath = path;
  testHost.openBytes.clear();
  return 0;
}

int HostOutputWrite(const void* bytes, std::size_t count, SystemError& error) {
  const auto* begin = static_cast<const uint8_t*>(bytes);
  // A write over the budget stores what still fits, then fails: with a budget of 10, two writes of
  // 6 store 6 and 4 bytes, and the second returns -1.
  if (testHost.writeBudget >= 0 && static_cast<int64_t>(count) > testHost.writeBudget) {
    testHost.openBytes.insert(testHost.openBytes.end(), begin, begin + testHost.writeBudget);
    testHost.writeBudget = 0;
    error = testHost.outputError;
    return -1;
  }
  if (testHost.writeBudget >= 0) testHost.writeBudget -= static_cast<int64_t>(count);
  testHost.openBytes.insert(testHost.openBytes.end(), begin, begin + count);
  return 0;
}

int HostOutputClose(int keep, SystemError&) {
  testHost.outputOpen = false;
  // A discarded output returns -1 and gets no entry in files, and error is left unset.
  if (keep == 0) return -1;
  testHost.files[testHost.openPath] = testHost.openBytes;
  return 0;
}

void HostReportProgress(int32_t index, int32_t total) {
  testHost.progress.emplace_back(index, total);
}

void HostShowPicture(const PictureFacts& picture) {
  ShownPicture shown{PictureName(picture.prefix, picture.index), picture, {}};
  // The display is copied now because the next picture is composed into the same displayPixels.
  if (testHost.keepDisplays) {
    shown.display.assign(converterState.displayPixels,
                         converterState.displayPixels + kDisplayUsedBytes);
  }
  testHost.shown.push_back(std::move(shown));
  // Checked only after a picture is logged, so 2 cancels during the second show, and 0 acts no
  // sooner than 1.
  if (testHost.cancelAfterShows >= 0 &&
      static_cast<int>(testHost.shown.size()) >= testHost.cancelAfterShows) {
    testHost.cancelled = true;
  }
}

void HostPictureSkipped(const char* prefix, int32_t index, Fault fault) {
  testHost.skipped.push_back({PictureName(prefix, index), fault});
}

// Path and error go into two lists at the same index, so they must be appended together.
void HostOutputFailed(const char* path, const SystemError& error) {
  testHost.failedOutputs.emplace_back(path);
  testHost.failedOutputErrors.push_back(error);
}

void HostInputUnrecognised(int64_t size) { testHost.unrecognised.push_back(size); }

int HostCancelled() {
  ++testHost.cancelQueries;
  return testHost.cancelled ? 1 : 0;
}
