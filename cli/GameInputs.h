// The game files that the inputs of a command name: a file is itself; a folder is searched, not its
// subfolders, for the files named BK.AFS, BU.BIN, FC.BIN, PR.BIN and TB.BIN in any case, each
// taken when it has its game file's exact size (and said to be passed over when it has another).
// And the check, before anything is written, that no two of them would write the same output
// names.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cli/CliSystem.h"
#include "extract/FileKind.h"
#include "output/OutputName.h"

// A file open for reading, closed when it is closed or goes.
class OpenedFile {
 public:
  OpenedFile() = default;
  explicit OpenedFile(SystemFile file) : file_(file) {}
  OpenedFile(OpenedFile&& other) noexcept : file_(std::exchange(other.file_, kNoFile)) {}
  OpenedFile& operator=(OpenedFile&& other) noexcept {
    std::swap(file_, other.file_);
    return *this;
  }
  ~OpenedFile() { Close(); }

  SystemFile Get() const { return file_; }
  void Close() {
    if (file_ != kNoFile) CloseOpenFile(std::exchange(file_, kNoFile));
  }

 private:
  SystemFile file_ = kNoFile;
};

// An input, opened once when the inputs are found: its job reads the very file whose size told its
// kind, and asks the system for nothing more of it.
struct GameInput {
  std::string path;
  FileKind kind = KindUnknown;  // by its size; KindUnknown when it cannot be opened or is of no
                                // known size
  int64_t size = -1;            // bytes, when it was opened; -1 when it could not be told
  CliError openError = {};      // why it could not be opened; none when it was
  OpenedFile file = {};         // open while it is of a known kind, until its job closes it
};

// The game files of inputs, in their order, each folder's in the order BK.AFS, BU.BIN, FC.BIN,
// PR.BIN, TB.BIN, each opened (or with the failure to open it, for its job to report). Returns
// false, after saying why, when a folder cannot be read or holds none of the game files.
bool FindGameInputs(const std::vector<std::string>& inputs, std::vector<GameInput>& found);

// Returns false, after saying which they are, when two inputs are of one kind, so that the second
// would replace every file of the first.
bool CheckDistinctOutputs(const std::vector<GameInput>& inputs);

// Returns false, after saying which, when an input is a file that convert would write over: a
// file in directory (empty: the current one) named as a picture of one of the inputs' kinds is
// written in form, and such a file that is an input (by any name, in any case) would be lost.
bool CheckInputsAreNoOutputs(const std::vector<GameInput>& inputs, const std::string& directory,
                             PictureFileForm form);
