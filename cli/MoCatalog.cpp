/*
 * Checks a table of translations once, when constructed, then answers look-ups by binary search
 * directly in the caller's bytes. The string count doubles as the state: it ends at zero if a
 * check fails, and look-ups then fall back to the English passed in. Translations are returned as
 * pointers into those bytes, which must outlive their use.
 */
#include "cli/MoCatalog.h"

#include <cstring>
#include <string_view>

namespace {

constexpr uint32_t kMagic = 0x950412DE;
constexpr std::size_t kHeaderSize = 28;

uint32_t Word32(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Whether every entry of the table at offset table, of count entries, names a string inside bytes
// that ends with a NUL.
bool TableFits(std::span<const uint8_t> bytes, uint32_t table, uint32_t count) {
  // Dividing the room left avoids an overflowing product: 100 bytes with the table at 28 leave 72,
  // enough for 9 entries.
  if (table > bytes.size() || (bytes.size() - table) / 8 < count) return false;
  for (uint32_t i = 0; i < count; ++i) {
    // Held in 64 bits so that the sum of two 32-bit values cannot wrap past the bounds check.
    const uint64_t length = Word32(bytes, table + 8 * std::size_t{i});
    const uint64_t offset = Word32(bytes, table + 8 * std::size_t{i} + 4);
    if (offset + length >= bytes.size() || bytes[offset + length] != 0) return false;
  }
  return true;
}

}  // namespace

MoCatalog::MoCatalog(std::span<const uint8_t> bytes) : bytes_(bytes) {
  if (bytes.size() < kHeaderSize || Word32(bytes, 0) != kMagic || Word32(bytes, 4) >> 16 != 0) {
    return;
  }
  const uint32_t count = Word32(bytes, 8);
  const uint32_t originals = Word32(bytes, 12);
  const uint32_t translations = Word32(bytes, 16);
  if (count == 0 || !TableFits(bytes, originals, count) || !TableFits(bytes, translations, count)) {
    return;
  }
  count_ = count;
  originals_ = originals;
  translations_ = translations;
  // Sorted, or a binary search would miss; the header, the translation of "", first.
  bool usable = String(originals_, 0)[0] == '\0';
  // Strictly ascending, so a duplicate original also makes the catalog unusable.
  for (uint32_t i = 1; usable && i < count_; ++i) {
    usable = std::strcmp(String(originals_, i - 1), String(originals_, i)) < 0;
  }
  const std::string_view header = usable ? String(translations_, 0) : "";
  // The semicolon matters: without it "nplurals=10;" would match too.
  if (header.find("nplurals=1;") == std::string_view::npos) count_ = 0;
}

const char* MoCatalog::String(uint32_t table, uint32_t i) const {
  return reinterpret_cast<const char*>(bytes_.data()) +
         Word32(bytes_, table + 8 * std::size_t{i} + 4);
}

const char* MoCatalog::Lookup(const char* key) const {
  uint32_t low = 1;  // past the header
  uint32_t high = count_;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    // The comparison stops at the first NUL, so a message stored as singular, NUL, plural is found
    // by its singular.
    const int order = std::strcmp(key, String(originals_, middle));
    if (order == 0) {
      const char* translation = String(translations_, middle);
      // An empty translation counts as none, which leaves the English showing.
      return *translation != '\0' ? translation : nullptr;
    }
    if (order < 0) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return nullptr;
}

const char* MoCatalog::Find(const char* english) const {
  const char* translation = count_ > 0 ? Lookup(english) : nullptr;
  return translation != nullptr ? translation : english;
}

// The language has one form, the first of the translation's forms.
const char* MoCatalog::FindCount(const char* singular, const char* plural, uint64_t count) const {
  const char* translation = count_ > 0 ? Lookup(singular) : nullptr;
  if (translation != nullptr) return translation;
  return count == 1 ? singular : plural;
}
