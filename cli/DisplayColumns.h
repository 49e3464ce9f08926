// How wide a UTF-8 text is on a terminal, and how much of it fits a width: so that the progress
// bar, which names its file, never runs past the terminal's last column, whatever the script of
// the name.
#pragma once

#include <string>

// Columns that text takes: one for each character, two for the wide ones of East Asian scripts
// and for emoji.
int DisplayColumns(const std::string& text);

// The longest start of text, cut between characters, that takes at most columns.
std::string FitColumns(const std::string& text, int columns);

// text where it takes at most columns, else its start and its end around "..." in columns, so that
// a long file name keeps the kind that its end names; empty where columns cannot hold more than
// the "...".
std::string CutToColumns(const std::string& text, int columns);
