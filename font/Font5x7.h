// The 5 x 7 bitmap font of our own drawings: the labels that the sample generator draws into its
// pictures and the captions of v4conv's contact sheet. Each letter is seven rows of five dots, and
// one dot column separates letters. It knows the digits, the upper-case letters A to F, I, K, L, M,
// N, O, P, R, S, T, U and X, the lower-case x, the underscore and the full stop; any other
// character, the space among them, leaves a gap of a letter's width.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

constexpr int32_t kFontDotsWide = 5;
constexpr int32_t kFontDotsHigh = 7;
constexpr int32_t kFontAdvance = kFontDotsWide + 1;  // dots from one letter's start to the next

struct FontLetter {
  char character;
  std::array<const char*, kFontDotsHigh> rows;  // top row first, '#' for a dot
};

// The letter of character, or null when the font does not know it.
const FontLetter* FindFontLetter(char character);

// Width in pixels of text drawn with dots of scale x scale pixels: no gap after the last letter.
int32_t TextWidth(std::string_view text, int32_t scale);

// Calls fillDot(x, y) with the top-left pixel of every dot of text drawn with dots of scale x scale
// pixels, counted from the top-left corner of the text.
template <typename FillDot>
void ForEachTextDot(std::string_view text, int32_t scale, FillDot fillDot) {
  int32_t x = 0;
  for (const char character : text) {
    if (const FontLetter* letter = FindFontLetter(character)) {
      for (int32_t row = 0; row < kFontDotsHigh; ++row) {
        for (int32_t column = 0; column < kFontDotsWide; ++column) {
          if (letter->rows[static_cast<std::size_t>(row)][column] == '#') {
            fillDot(x + column * scale, row * scale);
          }
        }
      }
    }
    x += kFontAdvance * scale;
  }
}
