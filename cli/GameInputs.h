// The game files that the inputs of a command name: a file is itself, a folder is searched (not its
// subfolders) for the five game files by their exact sizes, whatever the case of their names. And
// the check, before anything is written, that no two of them would write the same output names.
#pragma once

#include <string>
#include <vector>

#include "extract/FileKind.h"

struct GameInput {
  std::string path;
  FileKind kind;  // by its size; KindUnknown when it cannot be opened or is of no known size
};

// The game files of inputs, in their order, each folder's in the order BK.AFS, BU.BIN, FC.BIN,
// PR.BIN, TB.BIN. Returns false, after saying why, when a folder cannot be read or holds none of
// the game files.
bool FindGameInputs(const std::vector<std::string>& inputs, std::vector<GameInput>& found);

// Returns false, after saying which they are, when two inputs are of one kind, so that the second
// would replace every file of the first.
bool CheckDistinctOutputs(const std::vector<GameInput>& inputs);
