// The command-line queue on any command line and program path, then any sequence of queue steps and
// added paths, checked against a model of the queue kept here as plain strings.
//
// Input: byte 0 chooses the code page of the program path (bit 0: Shift-JIS lead bytes, else none);
// then NUL-separated strings: the program path, the command line, and one string per later step,
// where an empty string takes the next entry and any other adds it as a path. After the last step
// every entry left is taken. After each step the queue buffer must hold exactly the model's text
// followed by zero bytes, and no byte of converterState outside the queue's fields may change.
#include <cstring>
#include <string>
#include <vector>

#include "core/ConverterState.h"
#include "fuzz/FuzzCheck.h"
#include "shell/CommandLineQueue.h"

namespace {

constexpr char kSeparator = 0x7F;
constexpr uint8_t kGuard = 0xA5;

bool IsShiftJisLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool NoLeadBytes(unsigned char) { return false; }

// The arguments of a command line after the program's name: separated by runs of spaces; one that
// begins with a double quote runs to the next double quote (or the end) without the quotes, and the
// next argument begins right after that closing quote.
std::vector<std::string> Arguments(const std::string& line) {
  std::vector<std::string> arguments;
  std::size_t at = 0;
  bool programName = true;
  while (at < line.size()) {
    std::string word;
    if (line[at] == '"') {
      const std::size_t close = line.find('"', at + 1);
      const std::size_t end = close == std::string::npos ? line.size() : close;
      word = line.substr(at + 1, end - at - 1);
      at = close == std::string::npos ? end : close + 1;
    } else {
      const std::size_t space = line.find(' ', at);
      const std::size_t end = space == std::string::npos ? line.size() : space;
      word = line.substr(at, end - at);
      at = end;
    }
    while (at < line.size() && line[at] == ' ') ++at;
    if (!programName) arguments.push_back(word);
    programName = false;
  }
  return arguments;
}

// How many bytes of the program path its directory takes: up to and including its last backslash or
// colon, stepping over the second byte of a two-byte character; 0 when it has neither.
std::size_t ProgramDirectoryBytes(const std::string& path, bool shiftJis) {
  std::size_t cut = 0;
  for (std::size_t i = 0; i < path.size();) {
    const auto byte = static_cast<unsigned char>(path[i]);
    if (shiftJis && IsShiftJisLeadByte(byte) && i + 1 < path.size()) {
      i += 2;
      continue;
    }
    ++i;
    if (byte == '\\' || byte == ':') cut = i;
  }
  return cut;
}

struct QueueModel {
  std::string text;         // the queue text, entries joined by 0x7F
  std::size_t readPos = 0;  // where the next entry starts; past text.size() once exhausted
};

void CheckQueueBuffer(const QueueModel& model) {
  const ConverterState& s = converterState;
  FUZZ_CHECK(std::memcmp(s.queueBuffer, model.text.data(), model.text.size()) == 0,
             "queue text differs from the model");
  const std::size_t rest = FirstByteNot(reinterpret_cast<const uint8_t*>(s.queueBuffer),
                                        model.text.size(), kQueueBufferSize, 0);
  FUZZ_CHECK(rest == kQueueBufferSize, "queue byte %zu past the text is not zero", rest);
  FUZZ_CHECK(static_cast<std::size_t>(s.queueReadPos) == model.readPos,
             "queueReadPos %d, the model says %zu", s.queueReadPos, model.readPos);
}

void TakeOne(QueueModel& model) {
  const QueuedEntry entry = TakeQueuedPath();
  if (model.readPos >= model.text.size()) {
    FUZZ_CHECK(entry.result == QueueTake::Empty, "an entry taken from an exhausted queue");
    return;
  }
  std::size_t end = model.text.find(kSeparator, model.readPos);
  if (end == std::string::npos) end = model.text.size();
  const std::string expected = model.text.substr(model.readPos, end - model.readPos);
  FUZZ_CHECK(entry.start == static_cast<int32_t>(model.readPos) &&
                 entry.length == static_cast<int32_t>(expected.size()),
             "entry at %d of %d bytes, the model has %zu bytes at %zu", entry.start, entry.length,
             expected.size(), model.readPos);
  if (expected.size() > kQueuedPathLimit) {
    FUZZ_CHECK(entry.result == QueueTake::TooLong && converterState.queuedPath[0] == '\0',
               "an entry of %zu bytes was not refused", expected.size());
  } else {
    FUZZ_CHECK(entry.result == QueueTake::Taken && expected == converterState.queuedPath,
               "the entry taken differs from the model");
  }
  model.readPos = end + 1;
}

void AppendOne(QueueModel& model, const std::string& path) {
  const bool added = AppendQueueEntry(path.c_str());
  const std::string pending =
      model.readPos < model.text.size() ? model.text.substr(model.readPos) : std::string();
  const std::string text = pending.empty() ? path : pending + kSeparator + path;
  const bool fits = !path.empty() && text.size() <= kQueueTextLimit;
  FUZZ_CHECK(added == fits, "a path of %zu bytes after %zu pending %s", path.size(), pending.size(),
             added ? "was added beyond the limit" : "was refused");
  if (added) model = QueueModel{text, 0};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool shiftJis = (data[0] & 1) != 0;
  std::vector<std::string> strings(1);
  for (std::size_t k = 1; k < size; ++k) {
    if (data[k] == 0) {
      strings.emplace_back();
    } else {
      strings.back().push_back(static_cast<char>(data[k]));
    }
  }
  const std::string programPath = strings[0];
  const std::string commandLine = strings.size() > 1 ? strings[1] : std::string();

  ResetConverterState();
  ConverterState& s = converterState;
  std::memset(s.rawBuffer, kGuard, 64);  // right after queueBuffer
  std::memset(s.queuedPath, kGuard, sizeof s.queuedPath);

  const CommandQueueReport report = BuildCommandQueue(commandLine.c_str(), programPath.c_str(),
                                                      shiftJis ? IsShiftJisLeadByte : NoLeadBytes);

  // A directory that does not fit its 256 bytes with the NUL is left empty and reported.
  const std::size_t directoryBytes = ProgramDirectoryBytes(programPath, shiftJis);
  const bool tooLong = directoryBytes >= kPathFieldSize;
  const std::string directory = tooLong ? std::string() : programPath.substr(0, directoryBytes);
  FUZZ_CHECK(directory == s.programDirectory, "programDirectory differs from the model");
  FUZZ_CHECK(report.programDirectoryTooLong == tooLong, "programDirectoryTooLong is %d",
             report.programDirectoryTooLong);
  FUZZ_CHECK(s.queuedPath[0] == '\0', "queuedPath was not emptied");

  // The arguments are kept while the queue text holds them; from the first that does not fit, every
  // argument is left out.
  const std::vector<std::string> arguments = Arguments(commandLine);
  QueueModel model;
  int32_t kept = 0;
  for (const std::string& argument : arguments) {
    const std::size_t grown = model.text.size() + (kept > 0 ? 1 : 0) + argument.size();
    if (grown > kQueueTextLimit) break;
    if (kept > 0) model.text += kSeparator;
    model.text += argument;
    ++kept;
  }
  FUZZ_CHECK(report.entries == kept &&
                 report.droppedEntries == static_cast<int32_t>(arguments.size()) - kept,
             "%d entries and %d dropped, the model keeps %d of %zu", report.entries,
             report.droppedEntries, kept, arguments.size());
  CheckQueueBuffer(model);

  for (std::size_t k = 2; k < strings.size(); ++k) {
    if (strings[k].empty()) {
      TakeOne(model);
    } else {
      AppendOne(model, strings[k]);
    }
    CheckQueueBuffer(model);
  }
  while (model.readPos < model.text.size()) TakeOne(model);
  TakeOne(model);  // an exhausted queue stays exhausted
  CheckQueueBuffer(model);

  FUZZ_CHECK(FirstByteNot(s.rawBuffer, 0, 64, kGuard) == 64, "the byte after queueBuffer changed");
  FUZZ_CHECK(s.appInstance == nullptr && s.mainWindow == nullptr && s.mainMenu == nullptr,
             "the fields after programDirectory changed");
  return 0;
}
