// The small game files that the pack harnesses put their edits into and that make_pack_corpus
// writes seeds for: each of its kind's exact size, a few pictures of the forms that matter to the
// packer, everything else zero or empty records.
#pragma once

#include <cstdint>
#include <vector>

#include "extract/FileKind.h"

// BK.AFS: an opaque 640 x 448 picture in three chunks whose package a third entry shares, and a
//   translucent one whose chunks hold all but its last ten rows.
// BU.BIN, FC.BIN: a record whose tiles run on into the next rows of a sheet 10 bytes wide, with a
//   10 x 16 plain picture, and a record with a 224 x 32 plain picture; then records of no chunks.
// PR.BIN: the two 16-colour slots that share a colour table, and the 256 x 88 slot 3.
// TB.BIN: the pixels of picture 0, an opaque colour table for picture 0 and a translucent one for
//   picture 21; the other tables are zero.
std::vector<uint8_t> PackFuzzGame(FileKind kind);
