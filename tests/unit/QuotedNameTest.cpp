// Names quoted as GNU tools quote them: each case as coreutils' ls
// --quoting-style=shell-escape-always (and shell-escape, for QuotedNameWhereNeeded) prints the same
// name in a UTF-8 locale.
#include "core/QuotedName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  std::string name;
  const char* always;       // QuotedName
  const char* whereNeeded;  // QuotedNameWhereNeeded
};

TEST(QuotedName, QuotesAsTheShellEscapeStyleOfGnuTools) {
  const Case cases[] = {
      {"PR.BIN", "'PR.BIN'", "PR.BIN"},
      {"games/tb.bin", "'games/tb.bin'", "games/tb.bin"},
      {"", "''", "''"},
      {"my games", "'my games'", "'my games'"},
      {"ゲーム/画像", "'ゲーム/画像'", "ゲーム/画像"},
      {"C:\\Games\\PR.BIN", "'C:\\Games\\PR.BIN'", "'C:\\Games\\PR.BIN'"},
      // A single quote: double quotes where nothing else would need them, else '\''.
      {"it's", "\"it's\"", "\"it's\""},
      {"ゲーム's", "\"ゲーム's\"", "\"ゲーム's\""},
      {"'", "\"'\"", "\"'\""},
      {"it's $x", "'it'\\''s $x'", "'it'\\''s $x'"},
      {"it's#", "'it'\\''s#'", "'it'\\''s#'"},
      {"#it's", "\"#it's\"", "\"#it's\""},
      {"say \"hi\"", "'say \"hi\"'", "'say \"hi\"'"},
      // Control characters and bytes that are no UTF-8 as escapes, next ones in one $'...'.
      {"a\nb", "'a'$'\\n''b'", "'a'$'\\n''b'"},
      {"tab\there", "'tab'$'\\t''here'", "'tab'$'\\t''here'"},
      {"\x01"
       "ctl",
       "''$'\\001''ctl'", "''$'\\001''ctl'"},
      {"\x1b[31m", "''$'\\033''[31m'", "''$'\\033''[31m'"},
      {"a\x7f"
       "del",
       "'a'$'\\177''del'", "'a'$'\\177''del'"},
      {"bad\xff"
       "byte",
       "'bad'$'\\377''byte'", "'bad'$'\\377''byte'"},
      {"ab\xe3\x82", "'ab'$'\\343\\202'", "'ab'$'\\343\\202'"},          // cut short
      {"x\xc2\x85y", "'x'$'\\302\\205''y'", "'x'$'\\302\\205''y'"},      // C1 NEL
      {"\xc0\xaf", "''$'\\300\\257'", "''$'\\300\\257'"},                // overlong '/'
      {"\xed\xa0\x80", "''$'\\355\\240\\200'", "''$'\\355\\240\\200'"},  // a surrogate
      {"a\n'b", "'a'$'\\n'\\''b'", "'a'$'\\n'\\''b'"},
      {"a'\nb", "'a'\\'''$'\\n''b'", "'a'\\'''$'\\n''b'"},
      // What a shell takes as it is, only where it is.
      {"a#b", "'a#b'", "a#b"},
      {"#a", "'#a'", "'#a'"},
      {"a~b", "'a~b'", "a~b"},
      {"~a", "'~a'", "'~a'"},
      {"a{b", "'a{b'", "a{b"},
      {"{", "'{'", "'{'"},
      {"-a@b]+%,:", "'-a@b]+%,:'", "-a@b]+%,:"},
      {"a=b", "'a=b'", "'a=b'"},
      {"a?b", "'a?b'", "'a?b'"},
      {"a^b", "'a^b'", "'a^b'"},
      {"a!b", "'a!b'", "'a!b'"},
      {"a*b[1]", "'a*b[1]'", "'a*b[1]'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuotedName(c.name), c.always) << c.name;
    EXPECT_EQ(QuotedNameWhereNeeded(c.name), c.whereNeeded) << c.name;
  }
}

}  // namespace
