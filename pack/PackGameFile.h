// Putting edited pictures back into a game file: the whole of it, on memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pack/EditedPicture.h"
#include "pack/GameCatalog.h"

// An edited picture for one picture of the game file.
struct GivenPicture {
  int32_t picture;         // index in GameCatalog::pictures
  std::string fileName;    // its name in the directory of edits, "BK_003.png"
  EditedPictureFile file;  // as ReadEditedPicture read it
  bool mapToNearest = false;  // --nearest: truecolour pixels of other colours take the nearest one
};

enum class PackVerdict {
  Unchanged,  // it gives back the picture as it is: the original bytes are kept
  Rebuilt,    // its pixels, its palette or both were stored anew
  Refused,    // it cannot be put back
};

struct PictureReport {
  int32_t picture;  // index in GameCatalog::pictures
  std::string fileName;
  PackVerdict verdict = PackVerdict::Unchanged;
  bool pixelsChanged = false;
  bool paletteChanged = false;
  std::string detail;  // Rebuilt: where its new data went; Refused: why
};

struct PackOutcome {
  std::vector<uint8_t> packed;         // the new game file, of the same size; empty when refused
  std::vector<PictureReport> reports;  // one for each given picture, in the order given
  std::vector<std::string> problems;   // what the rebuilt file would get wrong beyond the reports
  bool refused = false;                // some picture was refused or a problem found: no file
};

// Builds the game file with the given pictures put back: each is compared with the picture it
// replaces (JudgeEdit); an unchanged one keeps its original bytes; a changed palette is stored back
// into its colour table (EncodePalette) once every picture that shares the table agrees on it;
// changed pixels go back into their package's decoded bytes (PutPictureIntoStream), which are
// compressed anew chunk by chunk (EncodeChunkList) and put where the container allows: in place in
// a sprite record or a PR.BIN slot, in place or moved in BK.AFS (PlaceBkPackages), straight into
// the file in TB.BIN. Every byte that no rebuilt picture takes stays as it was.
//
// The result is then walked again (CatalogGameFile) and checked picture by picture (VerifyPacked):
// a file is given back only when every picture comes out as promised.
// file: the game file; catalog: CatalogGameFile of it; given: at most one edit per picture.
PackOutcome PackGameFile(std::span<const uint8_t> file, const GameCatalog& catalog,
                         std::vector<GivenPicture> given);
