// One edited picture put back into the small game file of a kind (PackFuzzGame), as the pack
// harnesses run it, and the checks made on the outcome.
//
// The input: the low 7 bits of its first byte pick the picture (modulo the number of pictures of
// the file, skipped ones included, and every other round of them asks for --retile) and its high
// bit asks for --nearest (mapToNearest); the rest is the edited picture file, named as convert
// names its files: .png when it begins with the PNG signature, else .BMP.
#pragma once

#include <cstddef>
#include <cstdint>

#include "extract/FileKind.h"

// Reads the edit (CheckEditedPictureFile), packs it alone through CatalogGameFile and
// PackGameFile (their in-memory forms), and checks: a refusal packs and changes nothing and gives
// its reason; a file the readers refuse is refused with their reason; a packed file has the game
// file's size, is the game file itself when the edit changes nothing, and else converts
// (ExtractFile, through the fuzz host) to the original for every other picture, byte for byte,
// while the edited picture gets the colour of every pixel of the edit (see CheckEditedColours). A
// failed check aborts.
void RunPackEdit(FileKind kind, const uint8_t* data, std::size_t size);
