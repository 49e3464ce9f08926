// A name (a file, a folder, a path) as a message shows it, quoted as GNU tools quote file names,
// by the shell-escape style of gnulib's quotearg: the reader sees where the name begins and ends,
// and could paste it into a shell. The name is taken as UTF-8: its printable characters stay as
// they are, in every script; a control character, or a byte that is no UTF-8, is written as an
// escape of the shell, $'\n' or $'\377', so that no name can break a line or move the cursor.
//
//   PR.BIN         'PR.BIN'            (QuotedName)         PR.BIN          (QuotedNameWhereNeeded)
//   my games       'my games'                               'my games'
//   it's           "it's"                                   "it's"
//   it's $5        'it'\''s $5'                             'it'\''s $5'
//   a<newline>b    'a'$'\n''b'                              'a'$'\n''b'
#pragma once

#include <string>
#include <string_view>

// name always in quotes: for a name inside a sentence ("cannot open 'PR.BIN'").
std::string QuotedName(std::string_view name);

// name as it is where a shell would take it as it is, else quoted as QuotedName quotes it: for a
// name that begins a message, before a colon ("PR.BIN: picture 4 skipped").
std::string QuotedNameWhereNeeded(std::string_view name);
