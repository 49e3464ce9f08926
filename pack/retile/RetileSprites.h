#pragma once

#include "pack/Packing.h"

// Gives each sprite of packing.toRetile, whose own tiles cannot show its edit (StorePixels left it
// there, its record unstored, as --retile asks), a new tiling (RetileSprite), and stores the record
// with it: the new sheet, with the plain picture as it is to be, as one chunk (EncodeLzss, else in
// the fewest bytes, EncodeLzssSmallest) where the record has room for it (ChunkContainer), and the
// layout header's tile count, placements and, where another size was taken, tile size. A tiling
// that cannot be found or does not fit refuses the sprite, with the bytes needed and the room, and
// the record's other edited picture with it.
void RetileSprites(Packing& packing);
