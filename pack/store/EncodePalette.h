// Puts a palette back into the game's colour-table form, the inverse of DecodePalette.
#pragma once

#include <cstdint>
#include "core/ConverterState.h"
#include "pack/PackReport.h"

// Stores the entries of target (256 for kPaletteSwizzled256, 16 for kPaletteLinear16) into stored,
// the colour table they are to come from (1024 bytes in the swizzled order, or 64 in plain order):
// red, green, blue, and alpha on the game's scale (decode/DecodePalette.h), on which kStoredOpaque
// and above mean opaque and every value below it is half the alpha. DecodePalette then gives back
// exactly target.
//
// An entry that already decodes to its target keeps its stored bytes, and alpha 255 keeps a stored
// value of kStoredOpaque or above (else it becomes kStoredOpaque), so an unchanged entry changes no
// byte.
// Returns a refusal of code None, or, leaving stored as it was, why target cannot be stored: an
// alpha below 255 must be even (OddAlpha).
Refusal EncodePalette(const PaletteEntry* target, uint32_t formatCode, uint8_t* stored);
