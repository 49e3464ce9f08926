// The walks behind CatalogGameFile, one for each extractor, and the pieces they share. Each walk
// follows its extractor step by step (the same reads, limits, faults and numbering), decoding into
// a pixel buffer of its own that, like the converter's, keeps what earlier pictures left in it.
// Each reads the file a package (a record, a picture) at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "decode/DecodeResult.h"
#include "pack/GameCatalog.h"

void CatalogBkAfs(const GameFileReader& file, GameCatalog& catalog);

// CatalogBkAfs of file, the game file of before with changes put over it, taking every entry whose
// bytes no change touches from before. Returns false, with catalog incomplete, when that cannot be
// trusted: some picture of before or of file shows what an earlier one left in the pixel buffer.
bool CatalogBkAfsChanged(const ChangedGameFile& file, const GameCatalog& before,
                         GameCatalog& catalog);
void CatalogSpriteFile(const GameFileReader& file, FileKind kind, GameCatalog& catalog);
void CatalogPrBin(const GameFileReader& file, GameCatalog& catalog);
void CatalogTbBin(const GameFileReader& file, GameCatalog& catalog);

// Decodes the chunk list whose directory is at file offset base into pixelBuffer through
// DecodeChunks, and describes it in site: its total, whether every chunk decodes and, with
// describeChunks, its chunks and the bytes they take. bytes: what was read of the file from file
// offset at on, base included; the walk reads nothing past them. site.start, end, headEnd and
// limit are the caller's.
DecodeResult CatalogChunkList(std::span<const uint8_t> bytes, std::size_t at, std::size_t base,
                              bool describeChunks, uint8_t* pixelBuffer, PackageSite& site);

// The catalog's palette site for the table at offset, added unless a picture already uses it.
int32_t AddPaletteSite(GameCatalog& catalog, std::size_t offset, uint32_t formatCode);

// A picture as the walks start it: its number and colour count, not yet decoded.
CatalogPicture NewPicture(int32_t index, int32_t colorCount, PixelSource source);

// Gives a walked picture its colour indexes: their digest, and the indexes themselves when the
// catalog was asked to keep them.
void SetPixels(const GameCatalog& catalog, CatalogPicture& picture,
               std::span<const uint8_t> indexes);
