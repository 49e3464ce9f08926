// The words of every message, in the user's language. A message is written in the source once, in
// English and whole: one template for each form of a sentence, whose numbered placeholders ({1},
// {2}, ...) a translation may put in any order. It is looked up in the catalog that the program
// installed at its start, v4conv's being gettext's on POSIX and the Japanese table built into it on
// Windows; without one (the desktop program, the tests, the fuzz harnesses) every message is the
// English it is written in.
//
// A message is a string literal handed to one of the four calls that take English (Translated,
// TranslatedCount, Words, CountWords): xgettext finds them there (po/POTFILES.in), and the test
// i18n_catalog fails on a message that reaches the user by any other way.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Where a program's translations come from.
class WordCatalog {
 public:
  // The translation of english, or english itself when the catalog has none.
  virtual const char* Find(const char* english) const = 0;
  // The form of a message that counts count: its translation's form for that count, or English's
  // own (singular for 1, plural for any other count) when the catalog has none.
  virtual const char* FindCount(const char* singular, const char* plural, uint64_t count) const = 0;

 protected:
  ~WordCatalog() = default;
};

// Makes catalog the one that every message is looked up in; null for English, the default. Called
// once by the program at its start, before any thread of its own, and never again.
void UseWordCatalog(const WordCatalog* catalog);

// english in the user's language.
const char* Translated(const char* english);

// Makes every message of this thread English while it lives, whatever the catalog: for words that
// programs read (list --json's reasons), which must not change with the user's language.
class EnglishWords {
 public:
  EnglishWords();
  ~EnglishWords();
  EnglishWords(const EnglishWords&) = delete;
  EnglishWords& operator=(const EnglishWords&) = delete;

 private:
  bool outer_;  // whether the thread's messages were English before
};

// The form of a message for count, in the user's language: in English singular for 1, plural for
// any other count.
const char* TranslatedCount(uint64_t count, const char* singular, const char* plural);

// What fills a placeholder: a name as it is (a path, BK_000.BMP, an option), a number in decimal,
// or words already made in the user's language.
class WordArgument {
 public:
  WordArgument(const std::string& text) : text_(text) {}
  WordArgument(const char* text) : text_(text) {}
  template <std::integral Number>
  requires(!std::same_as<Number, bool> && !std::same_as<Number, char>) WordArgument(Number number)
      : text_(std::to_string(number)) {}

  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// text with each placeholder {N} replaced by arguments[N - 1]. A placeholder without its argument,
// and any other brace, stays as it is written, so that no catalog can make a message fail.
std::string Fill(const char* text, std::initializer_list<WordArgument> arguments);

// The message english, in the user's language, filled with arguments.
template <typename... Arguments>
std::string Words(const char* english, const Arguments&... arguments) {
  return Fill(Translated(english), {WordArgument(arguments)...});
}

// The form of a message for count, in the user's language, filled with arguments (of which count
// is usually one).
template <typename... Arguments>
std::string CountWords(uint64_t count, const char* singular, const char* plural,
                       const Arguments&... arguments) {
  return Fill(TranslatedCount(count, singular, plural), {WordArgument(arguments)...});
}

// number in decimal with a comma between each group of three digits, as the messages write a size
// in bytes: 579584 is "579,584", in every language.
std::string GroupedDigits(uint64_t number);

// A size for a person to read, in the user's language: in bytes below a thousand ("999 bytes"),
// else in kB, MB or GB, powers of 1000 as file managers show them, with one decimal ("121.1 MB").
std::string SizeWords(uint64_t bytes);

// items as one list, each joined to the list before it by pair, a translated template of {1} (the
// list so far) and {2} (the next item), such as "{1}, {2}". Empty for no items.
std::string JoinWords(const std::vector<std::string>& items, const char* pair);
