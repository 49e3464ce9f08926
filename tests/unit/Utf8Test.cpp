// UTF-8 read strictly: each case split into the pieces ReadUtf8 gives, valid characters and
// invalid pieces, the latter as Unicode's substitution of maximal subparts has them (Python's
// bytes.decode("utf-8", "replace") gives one U+FFFD for each).
#include "core/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The pieces of text: each its length in bytes, negative for an invalid one.
std::vector<int> Pieces(const std::string& text) {
  std::vector<int> pieces;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Character c = ReadUtf8(text, at);
    pieces.push_back(c.valid ? static_cast<int>(c.length) : -static_cast<int>(c.length));
    at += c.length;
  }
  return pieces;
}

TEST(ReadUtf8, TakesValidCharactersWholeAndEachInvalidPieceOnce) {
  struct Case {
    std::string text;
    std::vector<int> pieces;
  };
  const Case cases[] = {
      {"a\xc3\xa9\xe3\x82\xb2\xf0\x9f\x98\x80", {1, 2, 3, 4}},
      {"\x80\xbf", {-1, -1}},  // continuation bytes alone
      {"\xe3\x82", {-2}},      // cut short: one piece
      {"\xe3\x82"
       "a",
       {-2, 1}},
      {"\xf0\x9f\x98", {-3}},
      {"\xc0\xaf", {-1, -1}},                  // overlong '/': C0 never leads
      {"\xe0\x80\xaf", {-1, -1, -1}},          // overlong three bytes
      {"\xed\xa0\x80", {-1, -1, -1}},          // a surrogate
      {"\xed\x9f\xbf", {3}},                   // U+D7FF, the last before them
      {"\xf4\x90\x80\x80", {-1, -1, -1, -1}},  // past U+10FFFF
      {"\xf4\x8f\xbf\xbf", {4}},               // U+10FFFF
      {"\xf5\xff", {-1, -1}},
  };
  for (const Case& c : cases) EXPECT_EQ(Pieces(c.text), c.pieces) << c.text;
  std::string text;
  for (const char32_t value : {U'a', U'\u00e9', U'\u30b2', U'\U0001F600'}) AppendUtf8(text, value);
  EXPECT_EQ(text, "a\xc3\xa9\xe3\x82\xb2\xf0\x9f\x98\x80");
  EXPECT_TRUE(IsValidUtf8(text));
  EXPECT_FALSE(IsValidUtf8(text + "\xe3"));
}

}  // namespace
