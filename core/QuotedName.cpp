#include "core/QuotedName.h"

#include <cstdio>

#include "core/Utf8.h"

namespace {

// Whether c is shown as it is: not a control character of C0 or C1, nor DEL, nor one of the two
// separators that end a line as a newline does.
bool IsPrintable(const Utf8Character& c) {
  if (!c.valid) return false;
  const char32_t v = c.value;
  return !(v < 0x20 || (v >= 0x7F && v < 0xA0) || v == 0x2028 || v == 0x2029);
}

// The ASCII characters that no quoting style treats as special, wherever they are.
bool IsInert(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '%':
    case '+':
    case ',':
    case '-':
    case '.':
    case '/':
    case ':':
    case '@':
    case ']':
    case '_': return true;
    default: return false;
  }
}

// Whether a shell takes the ASCII character c, at byte at of name, as it is: the inert ones
// anywhere; '#' and '~' except first (where they begin a comment and a home folder); '{' and '}'
// except as the whole name.
bool IsPlainAscii(char c, std::size_t at, std::string_view name) {
  if (IsInert(c)) return true;
  if (c == '#' || c == '~') return at != 0;
  if (c == '{' || c == '}') return name.size() != 1;
  return false;
}

// Whether name may be put between double quotes with nothing escaped: what quotearg does with a
// name that holds a single quote and, besides it, only printable characters that mean nothing
// between double quotes (spaces, the inert ones, '#' and '~' first).
bool DoubleQuotable(std::string_view name) {
  for (std::size_t at = 0; at < name.size();) {
    const Utf8Character c = ReadUtf8(name, at);
    if (!IsPrintable(c)) return false;
    if (c.value < 0x80) {
      const char ascii = static_cast<char>(c.value);
      const bool inert = IsInert(ascii) || ascii == ' ' || ascii == '\'' ||
                         ((ascii == '#' || ascii == '~') && at == 0);
      if (!inert) return false;
    }
    at += c.length;
  }
  return true;
}

// The escape of one byte inside $'...': C's letter where it has one, else three octal digits.
void AppendEscape(std::string& out, unsigned char byte) {
  switch (byte) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\v': out += "\\v"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    default: break;
  }
  char octal[8];
  std::snprintf(octal, sizeof octal, "\\%03o", byte);
  out += octal;
}

}  // namespace

std::string QuotedName(std::string_view name) {
  if (name.find('\'') != std::string_view::npos && DoubleQuotable(name)) {
    return "\"" + std::string(name) + "\"";
  }
  // In single quotes every character is itself; a single quote closes them, is escaped and opens
  // them again, and what must be escaped goes between $' and ', beside the quoted parts.
  std::string out = "'";
  bool escaping = false;  // inside $'...'
  for (std::size_t at = 0; at < name.size();) {
    const Utf8Character c = ReadUtf8(name, at);
    if (!IsPrintable(c)) {
      if (!escaping) out += "'$'";
      escaping = true;
      for (std::size_t i = 0; i < c.length; ++i) {
        AppendEscape(out, static_cast<unsigned char>(name[at + i]));
      }
    } else if (c.value == '\'') {
      out += "'\\''";
      escaping = false;
    } else {
      if (escaping) out += "''";
      escaping = false;
      out.append(name.substr(at, c.length));
    }
    at += c.length;
  }
  return out + "'";
}

std::string QuotedNameWhereNeeded(std::string_view name) {
  bool plain = !name.empty();
  for (std::size_t at = 0; plain && at < name.size();) {
    const Utf8Character c = ReadUtf8(name, at);
    plain =
        IsPrintable(c) && (c.value >= 0x80 || IsPlainAscii(static_cast<char>(c.value), at, name));
    at += c.length;
  }
  return plain ? std::string(name) : QuotedName(name);
}
