// Putting edited pictures back into a game file: the whole of it, read a package at a time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pack/ChangedGameFile.h"
#include "pack/GameCatalog.h"
#include "pack/edits/EditedPicture.h"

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
  std::vector<FileChange> changes;     // the new game file: the game file with these put over it;
                                       // none when refused
  std::vector<uint8_t> packed;         // the in-memory form only: the new game file whole, of the
                                       // same size; empty when refused
  std::vector<PictureReport> reports;  // one for each given picture, in the order given
  std::vector<std::string> problems;   // what the rebuilt file would get wrong beyond the reports
  bool refused = false;                // some picture was refused or a problem found: no file
};

// Builds the game file with the given pictures put back: each is compared with the picture it
// replaces (JudgeEdit); an unchanged one keeps its original bytes; a changed palette is stored back
// into its colour table (EncodePalette) once every picture that shares the table agrees on it;
// changed pixels go back into their package's decoded bytes (PutPictureIntoStream), of which only
// the chunks whose decoded bytes change are compressed anew (EncodeChangedChunks), the others kept
// as stored and where they lie when there is room (LayOutChunks), and where room is short those
// chunks and then all of them in the fewest bytes (EncodeLzssSmallest); the chunks are put where the
// container allows: in place in a sprite record or a PR.BIN slot, in place or moved into any
// unused zero stretch in BK.AFS (BkArchiveSpace), straight into the file in TB.BIN. Every byte that
// no rebuilt picture takes stays as it was; a refusal for room says by how many bytes.
//
// The changes are put over the game file's bytes (ChangedGameFile), never over a copy of it; the
// result is walked again (CatalogChangedGameFile) and checked picture by picture against the
// digests of what it should give (VerifyPacked): the changes are given back only when every
// picture comes out as promised.
// file: the game file; catalog: CatalogGameFile of it, keeping the pixels of every picture given;
// given: at most one edit per picture. Throws GameFileReadError when the file cannot be read.
PackOutcome PackGameFile(const GameFileSource& file, const GameCatalog& catalog,
                         std::vector<GivenPicture> given);

// The same on a game file held in memory, which also gives the new file whole (packed).
PackOutcome PackGameFile(std::span<const uint8_t> file, const GameCatalog& catalog,
                         std::vector<GivenPicture> given);
