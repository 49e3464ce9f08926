// A catalog of translations in the bytes of a GNU .mo file as msgfmt writes it: the table of
// po/ja.po that v4conv.exe carries as a resource, since Windows has no gettext. The bytes stay
// where they are; every count, offset and length in them is checked once, when the catalog is
// made, and a catalog that fails a check is not usable (its messages stay English).
//
// The file, in little-endian words: a magic number, a revision, the count of strings, the offsets
// of the table of originals and of the table of translations (each entry a length and an offset of
// a NUL-terminated string), then a hash table, which this reader does not need: msgfmt sorts the
// originals, and a look-up is a binary search. A message that counts is kept under its singular
// and plural, NUL between them, its translation under its forms, NUL between them.
#pragma once

#include <cstdint>
#include <span>

#include "core/Words.h"

class MoCatalog final : public WordCatalog {
 public:
  explicit MoCatalog(std::span<const uint8_t> bytes);

  // Whether the bytes are a whole .mo file, sorted, of a language with one plural form (its header
  // says "nplurals=1"): the forms of other languages would need their rule, which is not read.
  bool Usable() const { return count_ > 0; }

  const char* Find(const char* english) const override;
  const char* FindCount(const char* singular, const char* plural, uint64_t count) const override;

 private:
  // The translation of the message whose original (its singular, for one that counts) is key, or
  // null when the catalog has none.
  const char* Lookup(const char* key) const;
  // The NUL-terminated string of entry i of the table at offset table.
  const char* String(uint32_t table, uint32_t i) const;

  std::span<const uint8_t> bytes_;
  uint32_t count_ = 0;         // strings; 0 when the bytes failed a check
  uint32_t originals_ = 0;     // offset of the table of originals
  uint32_t translations_ = 0;  // offset of the table of translations
};
