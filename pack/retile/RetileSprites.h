#pragma once

#include "pack/Packing.h"

// Gives each sprite of packing.toRetile, whose own tiles cannot show its edit (StorePixels left it
// there, its record unstored, as --retile asks), a new tiling (RetileSprite), and stores the record
// with it: the new sheet, with the plain picture as it is to be, as one chunk (EncodeLzss, else in
// the fewest bytes, EncodeLzssSmallest) where the record has room for it (ChunkContainer), and the
// layout header's tile count, placements and, where another size was taken, tile size. The record's
// own tile size is kept where a tiling of it fits; another size of the file is taken where the own
// gives none, or none whose data fit. When none fits, the sprite is refused with the fewest bytes
// found and the room, and the record's other edited picture with it.
void RetileSprites(Packing& packing);
