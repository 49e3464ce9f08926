// UTF-8 and UTF-16 for v4conv on Windows: its strings are UTF-8 everywhere, the arguments are
// converted once at the entry point, and each path is converted again at the system call that
// takes it, so that a name in any script works whatever the system's code page.
#pragma once

#include <string>
#include <string_view>

std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

// The form of path that the UTF-16 file functions take: its characters in UTF-16 and, when it is
// too long for the classic limit of 260 characters, its full form with the "\\?\" prefix, which
// lifts the limit to the system's own (about 32,767).
std::wstring SystemPath(const std::string& path);
