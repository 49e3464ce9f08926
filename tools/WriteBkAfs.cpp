// BK.AFS: an archive. Header (signature, entryCount in bytes 4-5), a table of (offset, size) pairs
// from byte 8, then one image package per entry on 2048-byte boundaries: the colour table, a layout
// block that archive entries do not use, and the chunk list. A picture is 704 x 384 when its chunks
// decode to exactly 270,336 bytes, else 640 x 448; every package here decodes to exactly its
// picture. The last package sits at the very end of the file, away from the others.
#include <algorithm>
#include <exception>
#include <thread>

#include "extract/BkAfsLayout.h"
#include "extract/ImagePackage.h"
#include "tools/ChunkList.h"
#include "tools/LittleEndian.h"
#include "tools/SampleFiles.h"
#include "tools/Scene.h"

namespace {

constexpr int32_t kEntryCount = 200;

struct Entry {
  std::vector<uint8_t> package;
  ExpectedPicture picture;
};

Entry MakeEntry(int32_t k) {
  SampleRandom random(0xB0000 + static_cast<uint64_t>(k));
  const bool wide = k % 4 == 3;
  const PaletteStyle style = k % 5 == 1    ? PaletteStyle::NearOpaque
                             : k % 5 == 3  ? PaletteStyle::Translucent
                             : k % 10 == 4 ? PaletteStyle::TranslucentSpare
                                           : PaletteStyle::Opaque;
  const std::vector<SourceColour> colours = MakePalette(style, 256, random);
  IndexImage image(wide ? 704 : 640, wide ? 384 : 448);
  const std::string name = PictureName("BK_", k, PictureFileForm::Bmp);
  DrawScene(image, LayoutOfPalette(256), random, name.substr(0, 6));

  ChunkListLayout layout;
  layout.chunkSizes = CutIntoChunks(image.pixels.size(), static_cast<std::size_t>(image.width),
                                    0x3000, 0x12000, random);
  // Now and then an empty chunk among the others, chunks stored out of directory order, and
  // unread directory bytes that are not zero: none of it may change the picture.
  if (k % 7 == 2) {
    layout.chunkSizes.insert(layout.chunkSizes.begin() + 1, 0);
  }
  layout.storedReversed = k % 6 == 5;
  layout.unreadByte = k % 3 == 2 ? static_cast<uint8_t>(0x80 | k) : 0;

  Entry entry{std::vector<uint8_t>(kPackageDirectory, 0),
              DescribePicture("BK.AFS", name, image, colours)};
  StoreColourTable(entry.package, kPackagePalette, colours);
  const std::vector<uint8_t> list = BuildChunkList(image.pixels, layout);
  entry.package.insert(entry.package.end(), list.begin(), list.end());
  Require(entry.package.size() <= kReadBufferSize,
          "BK.AFS: entry " + std::to_string(k) + " takes " + std::to_string(entry.package.size()) +
              " bytes, more than the converter reads");
  return entry;
}

// The entries, made side by side on every core: each depends on its own number only.
std::vector<Entry> MakeEntries() {
  std::vector<Entry> entries(kEntryCount);
  const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  std::vector<std::exception_ptr> failures(workers);
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      try {
        for (auto k = static_cast<int32_t>(w); k < kEntryCount;
             k += static_cast<int32_t>(workers)) {
          entries[static_cast<std::size_t>(k)] = MakeEntry(k);
        }
      } catch (...) {
        failures[w] = std::current_exception();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
  return entries;
}

}  // namespace

SampleFile MakeBkAfs() {
  SampleFile file{"BK.AFS", std::vector<uint8_t>(kBkAfsSize, 0), {}};
  const std::vector<Entry> entries = MakeEntries();

  file.bytes[0] = 'A';
  file.bytes[1] = 'F';
  file.bytes[2] = 'S';
  PutLe32(file.bytes, kBkEntryCountField, kEntryCount);
  std::size_t next = BkPackageBoundary(BkEntryRecord(static_cast<std::size_t>(kEntryCount)));
  for (int32_t k = 0; k < kEntryCount; ++k) {
    const std::vector<uint8_t>& package = entries[static_cast<std::size_t>(k)].package;
    const bool last = k == kEntryCount - 1;
    const std::size_t offset =
        last ? (kBkAfsSize - package.size()) / kBkPackageAlignment * kBkPackageAlignment : next;
    Require(offset >= next && offset + package.size() <= kBkAfsSize,
            "BK.AFS: the entries do not fit the archive (entry " + std::to_string(k) + ")");
    std::copy(package.begin(), package.end(), file.bytes.begin() + static_cast<long>(offset));
    const std::size_t record = BkEntryRecord(static_cast<std::size_t>(k));
    PutLe32(file.bytes, record, static_cast<uint32_t>(offset));
    PutLe32(file.bytes, record + kBkEntrySizeField, static_cast<uint32_t>(package.size()));
    next = BkPackageBoundary(offset + package.size());
    file.pictures.push_back(entries[static_cast<std::size_t>(k)].picture);
  }
  return file;
}
