/*
 * Loads five game files whole and walks four of them into chunk lists; TB.BIN is only loaded. The
 * lists hold pointers into the vectors of set.files, for chunks, palettes and layouts alike, so
 * those vectors must stay alive and unchanged while a list is in use. Data that fails a structure
 * check throws through Require, which ends the loading.
 */
#include "bench/samples/SampleSet.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/Bytes.h"
#include "decode/AssembleTiles.h"
#include "decode/DecodePalette.h"
#include "extract/DecodeChunks.h"
#include "extract/ImagePackage.h"

namespace {

void Require(bool holds, const std::string& what) {
  if (!holds) throw std::runtime_error("sample set: " + what);
}

std::vector<uint8_t> ReadWhole(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  Require(stream.good(), "cannot open " + path.string());
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// The chunks of the directory at base, as DecodeChunks walks them.
std::vector<SampleChunk> ChunksOf(const uint8_t* base, std::size_t baseBytes,
                                  const std::string& where) {
  Require(baseBytes >= kDirectoryEntries, where + ": no chunk directory");
  const std::size_t count = ReadLe16(base + kDirectoryChunkCount);
  Require(kDirectoryEntries + 4 * count <= baseBytes, where + ": directory past the data");
  std::vector<SampleChunk> chunks;
  for (std::size_t i = 0; i < count; ++i) {
    // An entry takes four bytes, of which the low three are read as an offset from base, not from
    // the start of the file.
    const std::size_t offset = ReadLe24(base + kDirectoryEntries + 4 * i);
    Require(offset < baseBytes, where + ": chunk offset outside");
    // The second value is all that remains of the region, an upper bound and not the chunk's own
    // length: offset 100 in a region of 4096 bytes gives 3996.
    chunks.push_back({base + offset, baseBytes - offset});
  }
  return chunks;
}

// BK.AFS: an 8-byte header with the entry count at byte 4, then (offset, size) pairs of packages.
void WalkBkAfs(const std::vector<uint8_t>& file, std::vector<SampleChunkList>& lists) {
  Require(file.size() >= 8, "BK.AFS too short");
  const uint32_t count = ReadLe16(file.data() + 4);
  for (uint32_t k = 0; k < count; ++k) {
    const uint8_t* record = file.data() + 8 + 8 * std::size_t{k};
    const std::size_t offset = ReadLe32(record);
    const std::size_t size = ReadLe32(record + 4);
    const std::string where = "BK.AFS entry " + std::to_string(k);
    Require(offset + size <= file.size() && size >= kPackageMinimumSize, where + " outside");
    const uint8_t* package = file.data() + offset;
    // Width and height stay 0 here; DecodeSamplePictures picks them from the decoded size.
    lists.push_back({"BK.AFS", static_cast<int32_t>(k),
                     ChunksOf(package + kPackageDirectory, size - kPackageDirectory, where),
                     package + kPackagePalette, kPaletteSwizzled256, nullptr, 0, 0, 256});
  }
}

// BU.BIN and FC.BIN: 2048-aligned records end to end; a record's length follows from the offset E
// of its directory's end entry, as the smallest multiple of 2048 of at least 2048 + E + 2.
void WalkSpriteFile(const std::string& name, const std::vector<uint8_t>& file,
                    std::vector<SampleChunkList>& lists) {
  const bool bu = name == "BU.BIN";
  int32_t picture = 0;
  for (std::size_t position = 0; position < file.size();) {
    const std::string where = name + " record at " + std::to_string(position);
    Require(file.size() - position >= kPackageMinimumSize, where + " too short");
    const uint8_t* package = file.data() + position;
    const std::size_t count = ReadLe16(package + kPackageDirectory);
    // The end entry sits right behind the count chunk entries, and its low three bytes hold E.
    const std::size_t endEntry = kPackageDirectory + kDirectoryEntries + 4 * count;
    Require(endEntry + 3 <= file.size() - position, where + ": end entry outside");
    const std::size_t end = ReadLe24(package + endEntry);
    // 0x1001 is 2048 + 2 plus the 2047 that rounds up. E = 5000 needs 7050 bytes and gives 9097,
    // masked to 8192. The result is at least 4096, so the loop always moves forward.
    const std::size_t length = (end + 0x1001) & ~std::size_t{0x7FF};
    Require(length <= file.size() - position, where + " runs past the file");
    lists.push_back({name, picture,
                     ChunksOf(package + kPackageDirectory, length - kPackageDirectory, where),
                     package + kPackagePalette, kPaletteSwizzled256, package + kPackageLayout,
                     bu ? 448 : 224, bu ? 320 : 192, 256});
    // A step of 2 keeps free the number that AddSprite gives to the plain picture, its list's
    // number plus one.
    picture += package[kPackageLayout + kLayoutPlainStrips] > 0 ? 2 : 1;  // a plain picture is the next one
    position += length;
  }
}

// PR.BIN: slots at fixed 256-byte blocks, each a chunk directory based at the block's start, and
// their colour tables in blocks after them. Slot 2 is never extracted.
void WalkPrBin(const std::vector<uint8_t>& file, std::vector<SampleChunkList>& lists) {
  // Both block fields count units of 256 bytes: slot 3 starts at 0x35000 and its colour table at
  // 0x8CD00. Slots 0 and 1 share one table.
  struct Slot {
    int32_t index;
    std::size_t block;
    std::size_t paletteBlock;
    int32_t width;
    int32_t colorCount;
  };
  constexpr Slot kSlots[] = {{0, 0x000, 0x8B0, 512, 16},  {1, 0x120, 0x8B0, 512, 16},
                             {3, 0x350, 0x8CD, 256, 256}, {4, 0x3A8, 0x8B1, 512, 256},
                             {5, 0x490, 0x8BD, 512, 256}, {6, 0x5A8, 0x8C1, 512, 256},
                             {7, 0x6C8, 0x8C5, 512, 256}, {8, 0x750, 0x8C9, 512, 256}};
  for (const Slot& slot : kSlots) {
    const std::size_t start = slot.block * 256;
    const std::size_t paletteStart = slot.paletteBlock * 256;
    const std::string where = "PR.BIN slot " + std::to_string(slot.index);
    // Every slot in the table starts below its colour table, so this check also keeps file.size()
    // - start from wrapping. It asks for the 256-colour size even where the slot has 16 colours.
    Require(paletteStart + kPaletteSwizzled256Bytes <= file.size(), where + ": no colour table");
    const bool sixteen = slot.colorCount == 16;
    // The region given to ChunksOf runs to the end of the file, so a chunk offset is checked
    // against that and not against the next slot. The height of 0 is worked out after decoding.
    lists.push_back({"PR.BIN", slot.index, ChunksOf(file.data() + start, file.size() - start, where),
                     file.data() + paletteStart, sixteen ? kPaletteLinear16 : kPaletteSwizzled256,
                     nullptr, slot.width, 0, slot.colorCount});
  }
}

}  // namespace

SampleSet LoadSampleSet(const std::filesystem::path& directory) {
  SampleSet set;
  // All files are in place before any walk starts, since the lists point into them.
  for (const char* name : {"BK.AFS", "BU.BIN", "FC.BIN", "PR.BIN", "TB.BIN"}) {
    set.files[name] = ReadWhole(directory / name);
  }
  WalkBkAfs(set.files.at("BK.AFS"), set.lists);
  WalkSpriteFile("BU.BIN", set.files.at("BU.BIN"), set.lists);
  WalkSpriteFile("FC.BIN", set.files.at("FC.BIN"), set.lists);
  WalkPrBin(set.files.at("PR.BIN"), set.lists);
  return set;
}

// Joins the chunks in list order. Only pointers and sizes are copied, so the result needs the set
// to stay alive.
std::vector<SampleChunk> AllChunks(const SampleSet& set) {
  std::vector<SampleChunk> chunks;
  for (const SampleChunkList& list : set.lists) {
    chunks.insert(chunks.end(), list.chunks.begin(), list.chunks.end());
  }
  return chunks;
}
