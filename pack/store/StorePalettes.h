#pragma once

#include "pack/Packing.h"

// Stores every changed palette into its colour table (EncodePalette), once every picture that
// shares the table agrees on its colours; a picture whose palette cannot be stored is refused.
void StorePalettes(Packing& packing);
