#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pack/PackReport.h"
#include "pack/catalog/GameCatalog.h"

// Puts the colour indexes of an edited picture into the decoded bytes of its package, the inverse
// of how the picture is made from them: byte for byte (Stream), two pixels a byte with the left one
// in the low nibble (StreamNibbles), or through the sprite layout back into the sheet (Tiles),
// where a sheet byte that no visible pixel comes from keeps its value.
//
// picture: the picture as the game file gives it now; indexes: its new colour indexes.
// layout: the sprite layout header of a Tiles picture's record (1024 bytes); unused otherwise.
// stream: the package's decoded bytes, changed in place.
// Returns a refusal of code None, or why the indexes cannot be stored: a pixel that no tile covers
// (always colour 0), a pixel past the bytes the file stores for the picture (it shows what an
// earlier picture left), or two pixels that come from one sheet byte with different colours.
Refusal PutPictureIntoStream(const CatalogPicture& picture, const std::vector<uint8_t>& indexes,
                             std::span<const uint8_t> layout, std::vector<uint8_t>& stream);
