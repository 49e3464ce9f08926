// UTF-8 read strictly, one character at a time: what a message may show of a name as it is, and
// what must be written otherwise (quoted, escaped, replaced), since a name on POSIX is any bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The character that starts at text[at], and how many bytes it takes. Where the bytes there are no
// valid sequence (a continuation byte alone, a sequence cut short, an overlong form, a surrogate,
// a value past U+10FFFF), the result is invalid and takes the longest start of a sequence found
// there, at least one byte: the piece that Unicode replaces with one U+FFFD.
struct Utf8Character {
  char32_t value;      // the character; for an invalid piece, its first byte
  std::size_t length;  // bytes, 1 to 4
  bool valid;
};

// Requires at < text.size().
Utf8Character ReadUtf8(std::string_view text, std::size_t at);

// Whether text is valid UTF-8 throughout.
bool IsValidUtf8(std::string_view text);

// character in UTF-8. Requires a value of at most U+10FFFF that is no surrogate.
void AppendUtf8(std::string& text, char32_t character);
