#pragma once

#include "extract/FileKind.h"
#include "extract/GameFileSource.h"
#include "extract/PictureSink.h"

// Walks a game file of kind (as its exact size says) with the walk of its kind: every picture of it
// goes to sink, in the converter's order and with the converter's numbers, made in buffers. Used by
// the converter's job (ExtractFile) and by the packer, which walks a game file to learn it and the
// file it has written to check it. An unknown kind walks nothing.
void WalkGameFile(FileKind kind, const GameFileSource& file, const WalkBuffers& buffers,
                  PictureSink& sink);
