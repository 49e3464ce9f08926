// Putting edited pictures back into a game file: the whole of it, read a package at a time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pack/PackReport.h"
#include "pack/catalog/ChangedGameFile.h"
#include "pack/catalog/GameCatalog.h"
#include "pack/judge/GivenPicture.h"

struct PackOutcome {
  std::vector<FileChange> changes;     // the new game file: the game file with these put over it;
                                       // none when refused
  std::vector<uint8_t> packed;         // the in-memory form only: the new game file whole, of the
                                       // same size; empty when refused
  std::vector<PictureReport> reports;  // one for each given picture, in the order given
  std::vector<CheckProblem> problems;  // what the rebuilt file would get wrong beyond the reports
  bool refused = false;                // some picture was refused or a problem found: no file
  bool stopped = false;                // stop said to stop before the end: no file, and the
                                       // reports are of the steps taken
};

// Builds the game file with the given pictures put back. Its path: each edit is judged against the
// picture it replaces (JudgeGivenPictures), the colour tables that change are stored
// (StorePalettes), then the pixels (StorePixels, which puts each package's chunks where its
// container has room, and RetileSprites, the sprites that --retile gives new tiles), and the new
// file is walked by the converter's own walk and checked picture by picture against what it must
// give (VerifyPacked). A picture refused while it is stored keeps its place: the others are stored
// again without it, so that their reports say what the pack without the refused edits does. Each
// report says how many pixels its edit changes, and with GivenPicture's options.show carries the
// changes picture (DrawChanges). The changes are put over the game file's bytes
// (ChangedGameFile), never over a copy of it, and given back only when every picture comes out as
// promised; every byte that no rebuilt picture takes stays as it was.
// file: the game file; catalog: CatalogGameFile of it, keeping the pixels of every picture given;
// given: at most one edit per picture; stop: asked between the steps, the packages and the
// pictures of the check, null for a pack that is not to be stopped (the command line stops on an
// interrupt, and at once when a read of the game file comes short).
PackOutcome PackGameFile(const GameFileSource& file, const GameCatalog& catalog,
                         std::vector<GivenPicture> given, CancelQuery* stop = nullptr);

// The same on a game file held in memory, which also gives the new file whole (packed).
PackOutcome PackGameFile(std::span<const uint8_t> file, const GameCatalog& catalog,
                         std::vector<GivenPicture> given);
