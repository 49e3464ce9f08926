#include "pack/EncodeChunkList.h"

#include <algorithm>

#include "core/Bytes.h"
#include "encode/EncodeLzss.h"
#include "extract/DecodeChunks.h"

ChunkData EncodeChunkList(std::span<const uint8_t> stream, std::span<const uint8_t> file,
                          const PackageSite& site) {
  ChunkData data;
  std::size_t position = 0;
  for (const ChunkSite& chunk : site.chunks) {
    data.offsets.push_back(site.dataStart - site.base + data.bytes.size());
    if (chunk.empty) {
      const uint8_t* original = file.data() + site.base + chunk.offset;
      data.bytes.insert(data.bytes.end(), original, original + 4);
      continue;
    }
    const std::vector<uint8_t> encoded = EncodeLzss(stream.subspan(position, chunk.count));
    data.bytes.insert(data.bytes.end(), encoded.begin(), encoded.end());
    position += chunk.count;
  }
  return data;
}

void WriteChunkOffsets(uint8_t* base, const std::vector<std::size_t>& offsets) {
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    uint8_t* entry = base + kDirectoryEntries + 4 * i;
    for (int b = 0; b < 3; ++b) entry[b] = static_cast<uint8_t>(offsets[i] >> (8 * b));
  }
}

std::size_t FirstNonZero(std::span<const uint8_t> file, std::size_t from, std::size_t to) {
  to = std::min(to, file.size());
  if (from >= to) return to;
  const auto found =
      std::find_if(file.begin() + static_cast<long>(from), file.begin() + static_cast<long>(to),
                   [](uint8_t b) { return b != 0; });
  return static_cast<std::size_t>(found - file.begin());
}

std::string ReplaceChunkData(std::vector<uint8_t>& file, const PackageSite& site,
                             const ChunkData& data, bool endEntry, const char* container) {
  if (site.dataStart < site.headEnd) return "its chunks overlap its chunk directory";
  const std::size_t room = std::max(site.dataEnd, FirstNonZero(file, site.dataEnd, site.limit));
  const std::size_t newEnd = site.dataStart + data.bytes.size();
  if (newEnd > room) {
    return "its new chunk data, " + std::to_string(data.bytes.size()) + " bytes, do not fit the " +
           std::to_string(room - site.dataStart) + " bytes " + container;
  }
  WriteChunkOffsets(file.data() + site.base, data.offsets);
  std::copy(data.bytes.begin(), data.bytes.end(), file.begin() + static_cast<long>(site.dataStart));
  if (newEnd < site.dataEnd) {
    std::fill(file.begin() + static_cast<long>(newEnd),
              file.begin() + static_cast<long>(site.dataEnd), 0);
  }
  if (endEntry) {
    uint8_t* end = file.data() + site.base + kDirectoryEntries + 4 * site.chunks.size();
    const std::size_t newEndOffset = std::max<std::size_t>(ReadLe24(end), newEnd - site.base);
    for (int b = 0; b < 3; ++b) end[b] = static_cast<uint8_t>(newEndOffset >> (8 * b));
  }
  return {};
}
