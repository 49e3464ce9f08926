#include "cli/GameInputs.h"

#include <algorithm>
#include <cctype>

#include "cli/CliSystem.h"
#include "core/QuotedName.h"
#include "core/Words.h"
#include "output/OutputName.h"

namespace {

// The game files' own names, indexed by FileKind.
constexpr const char* kGameFileNames[kKindCount] = {"BK.AFS", "BU.BIN", "FC.BIN", "PR.BIN",
                                                    "TB.BIN"};

// The input at path, opened and its kind told by its size. A file of no known kind is closed at
// once: its job has nothing to read of it.
GameInput OpenInput(const std::string& path) {
  GameInput input{.path = path};
  SystemFile file = kNoFile;
  input.openError = OpenFileForReading(path, file);
  if (input.openError.Failed()) return input;
  input.file = OpenedFile(file);
  input.size = SizeOfOpenFile(file);
  input.kind = KindOfSize(input.size);
  if (input.kind == KindUnknown) input.file.Close();
  return input;
}

bool SameNameInAnyCase(const std::string& name, const char* gameName) {
  std::string upper = name;
  // Bytes above 0x7F may be negative as char, which toupper must not be given.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper == gameName;
}

// The game files of folder, in the order of the kinds; of one kind, every file of its name in any
// case that has its size. A file of such a name that cannot be opened is one of them too, for its
// job to report; one of another size is said to be passed over. Returns the failure to read the
// folder.
CliError GameFilesIn(const std::string& folder, std::vector<GameInput>& found) {
  std::set<std::string> names;
  const CliError error = RegularFilesIn(folder, names);
  if (error.Failed()) return error;
  for (int32_t kind = KindBK; kind < kKindCount; ++kind) {
    for (const std::string& name : names) {
      if (!SameNameInAnyCase(name, kGameFileNames[kind])) continue;
      GameInput input = OpenInput(JoinPath(folder, name));
      if (input.kind == kind || input.openError.Failed()) {
        found.push_back(std::move(input));
        continue;
      }
      PrintError(Words("v4conv: {1}: not of {2}'s size ({3} bytes, not {4}), passed over\n",
                       QuotedNameWhereNeeded(input.path), kGameFileNames[kind],
                       GroupedDigits(static_cast<uint64_t>(std::max<int64_t>(input.size, 0))),
                       GroupedDigits(static_cast<uint64_t>(kindSizeTable[kind]))));
    }
  }
  return {};
}

}  // namespace

bool FindGameInputs(const std::vector<std::string>& inputs, std::vector<GameInput>& found) {
  found.clear();
  for (const std::string& input : inputs) {
    if (!IsDirectory(input)) {
      found.push_back(OpenInput(input));
      continue;
    }
    std::vector<GameInput> inFolder;
    const CliError error = GameFilesIn(input, inFolder);
    if (error.Failed()) {
      PrintError(Words("v4conv: cannot read {1}: {2}\n", QuotedName(input), CliErrorText(error)));
      return false;
    }
    if (inFolder.empty()) {
      PrintError(
          Words("v4conv: {1}: the folder holds none of the game files BK.AFS, BU.BIN, FC.BIN, "
                "PR.BIN and TB.BIN (of their exact sizes)\n",
                QuotedNameWhereNeeded(input)));
      return false;
    }
    for (GameInput& game : inFolder) found.push_back(std::move(game));
  }
  return true;
}

bool CheckDistinctOutputs(const std::vector<GameInput>& inputs) {
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (inputs[i].kind == KindUnknown || inputs[i].kind != inputs[j].kind) continue;
      PrintError(
          Words("v4conv: {1} and {2} are both {3} files, whose pictures would be written under "
                "the same names ({4} ...): convert them into different folders\n",
                QuotedName(inputs[j].path), QuotedName(inputs[i].path),
                kGameFileNames[inputs[i].kind], PictureName(kindPrefixTable[inputs[i].kind], 0)));
      return false;
    }
  }
  return true;
}

bool CheckInputsAreNoOutputs(const std::vector<GameInput>& inputs, const std::string& directory,
                             PictureFileForm form) {
  std::set<FileKind> kinds;
  for (const GameInput& input : inputs) {
    if (input.kind != KindUnknown) kinds.insert(input.kind);
  }
  std::set<std::string> names;
  // A folder that cannot be read fails the run when its first file is written, and says why then.
  if (kinds.empty() || RegularFilesIn(directory.empty() ? "." : directory, names).Failed()) {
    return true;
  }
  for (const std::string& name : names) {
    bool output = false;
    for (const FileKind kind : kinds) {
      const auto named = ReadPictureName(name, kindPrefixTable[kind]);
      output = output || (named && named->form == form);
    }
    if (!output) continue;
    const std::string path = JoinPath(directory, name);
    for (const GameInput& input : inputs) {
      if (input.kind == KindUnknown || !AreSameFile(input.path, path)) continue;
      PrintError(
          Words("v4conv: {1} is the input {2}, and convert would write a picture over it: "
                "rename it, or convert into another folder; nothing written\n",
                QuotedNameWhereNeeded(path), QuotedName(input.path)));
      return false;
    }
  }
  return true;
}
