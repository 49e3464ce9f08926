// Built with libpng: EncodePng.cpp and DecodePng.cpp beside it do the work.
#include "png/PngAvailable.h"

bool PngAvailable() { return true; }
