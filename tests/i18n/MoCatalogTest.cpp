// The reader of the catalog that v4conv.exe carries, on the catalog itself: every message of the
// compiled po/ja.po gives the words that glibc's gettext gives for it, and a damaged catalog is
// not used, whatever part of it is wrong.
#include "cli/MoCatalog.h"

#include <gtest/gtest.h>
#include <libintl.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/Bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty vector and no error, so both tests assert something
// about the bytes before they read words from them.
Bytes ReadCatalog() {
  std::ifstream file(V4_CATALOG_JA, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Nothing here checks bounds: four bytes must remain from the offset on.
uint32_t Word(const Bytes& bytes, std::size_t at) { return ReadLe32(bytes.data() + at); }

void SetWord(Bytes& bytes, std::size_t at, uint32_t value) { WriteLe32(bytes.data() + at, value); }

// The originals of the file, each its singular and its plural (empty for one that does not count),
// read from its table of originals as the format lays it out.
std::vector<std::pair<std::string, std::string>> Originals(const Bytes& bytes) {
  std::vector<std::pair<std::string, std::string>> originals;
  // The count of strings is at byte 8 and the offset of the originals' table at 12. Each table
  // entry takes 8 bytes, a length and then the offset of the text.
  const uint32_t count = Word(bytes, 8);
  const uint32_t table = Word(bytes, 12);
  for (uint32_t i = 1; i < count; ++i) {  // past the header
    const uint32_t length = Word(bytes, table + 8 * i);
    const char* text = reinterpret_cast<const char*>(bytes.data()) + Word(bytes, table + 8 * i + 4);
    // Copying stops at the first NUL, while the length of a counted message spans both forms.
    // "one", NUL, "many" has length 8: the singular's 3 is less, so the plural starts at text + 4.
    const std::string singular(text);
    originals.emplace_back(singular,
                           singular.size() < length ? std::string(text + singular.size() + 1) : "");
  }
  return originals;
}

TEST(MoCatalog, GivesWhatGettextGivesForEveryMessage) {
  const Bytes bytes = ReadCatalog();
  const MoCatalog catalog(bytes);
  ASSERT_TRUE(catalog.Usable());
  // In the C locale gettext hands back the original untranslated, so the locale must be set before
  // anything is compared.
  ASSERT_NE(std::setlocale(LC_ALL, "ja_JP.UTF-8"), nullptr)
      << "the ja_JP.UTF-8 locale is missing: scripts/install-deps.sh test generates it";
  bindtextdomain("v4conv", V4_CATALOG_FOLDER);
  const auto originals = Originals(bytes);
  // With few or no originals the loop below would pass without proving anything.
  EXPECT_GT(originals.size(), 150u);
  for (const auto& [singular, plural] : originals) {
    if (plural.empty()) {
      EXPECT_STREQ(catalog.Find(singular.c_str()), dgettext("v4conv", singular.c_str()));
      // gettext returns the original for a message it lacks, so equality alone would also hold
      // where neither side has a translation.
      EXPECT_STRNE(catalog.Find(singular.c_str()), singular.c_str()) << "not translated";
      continue;
    }
    for (const unsigned long count : {0ul, 1ul, 2ul, 5ul}) {
      EXPECT_STREQ(catalog.FindCount(singular.c_str(), plural.c_str(), count),
                   dngettext("v4conv", singular.c_str(), plural.c_str(), count))
          << singular << " for " << count;
    }
  }
  // The locale belongs to the whole process and would otherwise carry over into later tests.
  std::setlocale(LC_ALL, "C");
  // What it lacks is the English, in English's form for the count.
  EXPECT_STREQ(catalog.Find("no such message"), "no such message");
  EXPECT_STREQ(catalog.FindCount("one {1}", "many {1}", 1), "one {1}");
  EXPECT_STREQ(catalog.FindCount("one {1}", "many {1}", 3), "many {1}");
}

TEST(MoCatalog, ADamagedCatalogIsNotUsed) {
  const Bytes whole = ReadCatalog();
  ASSERT_GT(whole.size(), 1000u);
  // Both offsets come from the intact bytes, since some damages overwrite the header fields that
  // hold them.
  const uint32_t originals = Word(whole, 12);
  const uint32_t translations = Word(whole, 16);
  const std::string message = Originals(whole).front().first;
  struct Damage {
    const char* what;
    void (*apply)(Bytes&, uint32_t originals, uint32_t translations);
  };
  // Some values are picked to wrap in 32 bits: 0x20000000 entries of 8 bytes make 2^32, which is
  // 0, and a table at 0xFFFFFFF0 passes zero after two entries. In a table, 8 * 3 is the length of
  // entry 3 and 4 more its text's offset.
  const Damage damages[] = {
      {"cut inside its header", [](Bytes& b, uint32_t, uint32_t) { b.resize(20); }},
      {"cut inside its strings", [](Bytes& b, uint32_t, uint32_t) { b.resize(b.size() / 2); }},
      {"another magic number", [](Bytes& b, uint32_t, uint32_t) { b[0] ^= 1; }},
      {"a revision it does not know", [](Bytes& b, uint32_t, uint32_t) { SetWord(b, 4, 1 << 16); }},
      {"more strings than its tables hold",
       [](Bytes& b, uint32_t, uint32_t) { SetWord(b, 8, 0x20000000); }},
      {"no strings", [](Bytes& b, uint32_t, uint32_t) { SetWord(b, 8, 0); }},
      {"a table past the end", [](Bytes& b, uint32_t, uint32_t) { SetWord(b, 16, 0xFFFFFFF0); }},
      {"an original past the end",
       [](Bytes& b, uint32_t o, uint32_t) { SetWord(b, o + 8 * 3 + 4, 0xFFFFFFFF); }},
      {"a translation longer than its NUL",
       [](Bytes& b, uint32_t, uint32_t t) { SetWord(b, t + 8 * 3, Word(b, t + 8 * 3) + 1); }},
      {"its originals out of order",
       [](Bytes& b, uint32_t o, uint32_t) {
         // Entries 1 and 2 change places whole, so each length still fits its text and only the
         // sorting is broken.
         for (int i = 0; i < 8; ++i) std::swap(b[o + 8 + i], b[o + 16 + i]);
       }},
      {"a language of two forms",
       [](Bytes& b, uint32_t, uint32_t) {
         const std::string plurals = "nplurals=1;";
         const auto at = std::search(b.begin(), b.end(), plurals.begin(), plurals.end());
         // Index 9 is the digit after "nplurals=", and replacing it moves no offset. Were the text
         // not found, the catalog would stay whole and the check for unusability would fail.
         if (at != b.end()) at[9] = '2';
       }},
  };
  for (const Damage& damage : damages) {
    // A fresh copy for each case keeps damages from adding up.
    Bytes bytes = whole;
    damage.apply(bytes, originals, translations);
    const MoCatalog catalog(bytes);
    EXPECT_FALSE(catalog.Usable()) << damage.what;
    EXPECT_STREQ(catalog.Find(message.c_str()), message.c_str()) << damage.what;
  }
}

}  // namespace
