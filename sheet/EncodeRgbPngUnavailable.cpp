// Built instead of the PNG encoder when libpng is missing; v4conv refuses the sheet up front then.
#include "sheet/EncodeRgbPng.h"

std::vector<uint8_t> EncodeRgbPng(const RgbImage&) { return {}; }
