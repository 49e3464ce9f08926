#pragma once

#include "pack/Packing.h"

// Puts the changed pixels of every picture back into the file. A package's pictures go into its
// decoded bytes (PutPictureIntoStream); only the chunks whose decoded bytes change are compressed
// anew (EncodeChangedChunks) and the others kept where they lie (LayOutChunks), and where room is
// short those chunks and then all of them in the fewest bytes; the data go where the package's
// container has room for them (ChunkContainer): where they lie, else elsewhere once every other
// package has its place, else the pictures are refused with the bytes they are over. TB.BIN's raw
// pixels are written where they lie.
void StorePixels(Packing& packing);
