#include "cli/DisplayColumns.h"

#include <cstdint>

namespace {

// The wide ranges of Unicode's East Asian Width property, in brief: Hangul Jamo, the CJK blocks
// with kana and their punctuation, Hangul syllables, compatibility ideographs, full-width forms,
// emoji and the supplementary ideographs.
bool IsWide(uint32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
         (c >= 0x3041 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
         (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x1F900 && c <= 0x1F9FF) ||
         (c >= 0x20000 && c <= 0x3FFFD);
}

// The character that starts at text[at], and where the next one starts. A byte that starts no
// valid sequence counts as one character of its own.
uint32_t NextCharacter(const std::string& text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  uint32_t c = extra == 3   ? lead & 0x07u
               : extra == 2 ? lead & 0x0Fu
               : extra == 1 ? lead & 0x1Fu
                            : lead;
  for (; extra > 0 && at < text.size(); --extra) {
    const auto next = static_cast<unsigned char>(text[at]);
    if ((next & 0xC0) != 0x80) break;
    c = c << 6 | (next & 0x3Fu);
    ++at;
  }
  return c;
}

}  // namespace

int DisplayColumns(const std::string& text) {
  int columns = 0;
  for (std::size_t at = 0; at < text.size();) columns += IsWide(NextCharacter(text, at)) ? 2 : 1;
  return columns;
}

std::string FitColumns(const std::string& text, int columns) {
  int used = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t next = at;
    const int width = IsWide(NextCharacter(text, next)) ? 2 : 1;
    if (used + width > columns) break;
    used += width;
    at = next;
  }
  return text.substr(0, at);
}

std::string CutToColumns(const std::string& text, int columns) {
  const int width = DisplayColumns(text);
  if (width <= columns) return text;
  constexpr int kEllipsis = 3;  // "...", of one width on every terminal, unlike U+2026
  if (columns <= kEllipsis) return {};
  const int head = (columns - kEllipsis) / 2;
  const int tail = columns - kEllipsis - head;
  // The end starts at the first character from which the rest takes at most tail columns.
  int rest = width;
  std::size_t at = 0;
  while (rest > tail) {
    rest -= IsWide(NextCharacter(text, at)) ? 2 : 1;
  }
  return FitColumns(text, head) + "..." + text.substr(at);
}
