/*
 * Looks a message up in the installed catalog, then puts arguments in place of its numbered
 * placeholders. Lookups read one process-wide catalog pointer without a lock, while the English
 * override is kept per thread. Lists and sizes go through the same filling step, so a translation
 * controls their word order too.
 */
#include "core/Words.h"

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace {

const WordCatalog* catalog = nullptr;  // the program's, or null for English
thread_local bool english = false;     // an EnglishWords lives on this thread

}  // namespace

void UseWordCatalog(const WordCatalog* words) { catalog = words; }

const char* Translated(const char* text) {
  // An empty text is no message: gettext would give the catalog's header for it.
  if (catalog == nullptr || english || *text == '\0') return text;
  return catalog->Find(text);
}

const char* TranslatedCount(uint64_t count, const char* singular, const char* plural) {
  if (catalog == nullptr || english) return count == 1 ? singular : plural;
  return catalog->FindCount(singular, plural, count);
}

// Saving the former flag lets these objects nest: the end of an inner one leaves the outer one's
// English in force.
EnglishWords::EnglishWords() : outer_(english) { english = true; }

EnglishWords::~EnglishWords() { english = outer_; }

std::string Fill(const char* text, std::initializer_list<WordArgument> arguments) {
  const std::string_view pattern(text);
  std::string filled;
  std::size_t at = 0;
  for (std::size_t open = pattern.find('{'); open != std::string_view::npos;
       open = pattern.find('{', at)) {
    filled.append(pattern.substr(at, open - at));
    // {N}: one to three digits, then the closing brace.
    std::size_t close = open + 1;
    std::size_t number = 0;
    // Stopping after three digits keeps number at 999 or less; "{1234}" halts at the 4, finds no
    // brace there and stays as written.
    while (close < pattern.size() && close - open <= 3 && pattern[close] >= '0' &&
           pattern[close] <= '9') {
      number = number * 10 + static_cast<std::size_t>(pattern[close] - '0');
      ++close;
    }
    if (close > open + 1 && close < pattern.size() && pattern[close] == '}' && number >= 1 &&
        number <= arguments.size()) {
      filled += (arguments.begin() + (number - 1))->Text();
      at = close + 1;
    } else {
      filled += '{';
      // Only the brace is consumed, so in "{{1}" the second brace still opens a placeholder.
      at = open + 1;
    }
  }
  filled.append(pattern.substr(at));
  return filled;
}

std::string JoinWords(const std::vector<std::string>& items, const char* pair) {
  std::string list;
  for (std::size_t i = 0; i < items.size(); ++i) {
    list = i == 0 ? items[0] : Fill(pair, {list, items[i]});
  }
  return list;
}

std::string GroupedDigits(uint64_t number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  // A comma precedes a digit when the digits left are a multiple of three: 1234567 gets one before
  // 2 and 5.
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string SizeWords(uint64_t bytes) {
  if (bytes < 1000) return CountWords(bytes, "{1} byte", "{1} bytes", bytes);
  double value = static_cast<double>(bytes) / 1000;
  int unit = 0;  // kB, MB, GB
  // Past 999.95 of a unit, "%.1f" would write 1000.0: the next unit then.
  while (value >= 999.95 && unit < 2) {
    // 999950 bytes are 999.95 kB, so they become "1.0 MB"; GB, the last unit, just grows.
    value /= 1000;
    ++unit;
  }
  char number[32];
  std::snprintf(number, sizeof number, "%.1f", value);
  switch (unit) {
    case 0: return Words("{1} kB", number);
    case 1: return Words("{1} MB", number);
    default: return Words("{1} GB", number);
  }
}
