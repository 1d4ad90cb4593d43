// lstr* and the character navigation of code page 932.
#include <cstring>

#include "kernel/cp932.h"
#include "kernel/cp932_text.h"
#include "win16/kernel.h"

namespace kernel {
namespace {

unsigned char Fold(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// Applies convert to each single-byte character, stepping over double-byte ones.
template <typename Convert>
void MapSingleBytes(char* text, size_t len, Convert convert) {
  for (size_t i = 0; i < len; ++i) {
    unsigned char c = text[i];
    if (IsLeadByte(c) && i + 1 < len)
      ++i;
    else
      text[i] = char(convert(c));
  }
}

}  // namespace

int CompareNoCase(std::string_view a, std::string_view b) {
  size_t i = 0;
  bool trail = false;  // the byte at i is the trail byte of a pair
  for (; i < a.size() && i < b.size(); ++i) {
    unsigned char ca = a[i], cb = b[i];
    if (!trail) ca = Fold(ca), cb = Fold(cb);
    if (ca != cb) return ca < cb ? -1 : 1;
    trail = !trail && IsLeadByte(ca);
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

void ToUpper(std::string& text) { MapSingleBytes(text.data(), text.size(), Fold); }

size_t CutLength(std::string_view text, size_t n) {
  if (n >= text.size()) return text.size();
  size_t i = 0;
  while (i < n) {
    size_t step = IsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
    if (i + step > n) break;
    i += step;
  }
  return i;
}

}  // namespace kernel

LPSTR lstrcpy(LPSTR dest, LPCSTR src) { return std::strcpy(dest, src); }
LPSTR lstrcat(LPSTR dest, LPCSTR src) { return std::strcat(dest, src); }
int lstrlen(LPCSTR text) { return text ? int(std::strlen(text)) : 0; }

int lstrcmp(LPCSTR a, LPCSTR b) {
  int r = std::strcmp(a, b);
  return r < 0 ? -1 : r > 0;
}

int lstrcmpi(LPCSTR a, LPCSTR b) { return kernel::CompareNoCase(a, b); }

BOOL IsDBCSLeadByte(BYTE b) { return kernel::IsLeadByte(b); }

LPSTR AnsiNext(LPCSTR current) {
  if (!*current) return const_cast<LPSTR>(current);
  if (kernel::IsLeadByte(*current) && current[1]) return const_cast<LPSTR>(current + 2);
  return const_cast<LPSTR>(current + 1);
}

// Walks forward from the start, so that a trail byte (even 0x5C) is never
// taken for the start of a character.
LPSTR AnsiPrev(LPCSTR start, LPCSTR current) {
  const char* p = start;
  if (current <= start) return const_cast<LPSTR>(start);
  for (;;) {
    const char* next = AnsiNext(p);
    if (next >= current || next == p) return const_cast<LPSTR>(p);
    p = next;
  }
}

namespace {

unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// A "text" whose high bits are zero is one character in its low byte.
template <typename Convert>
LPSTR ConvertCase(LPSTR text, Convert convert) {
  if ((uintptr_t(text) >> 16) == 0) return LPSTR(uintptr_t(convert(BYTE(uintptr_t(text)))));
  kernel::MapSingleBytes(text, std::strlen(text), convert);
  return text;
}

}  // namespace

LPSTR AnsiLower(LPSTR text) { return ConvertCase(text, Lower); }
LPSTR AnsiUpper(LPSTR text) { return ConvertCase(text, kernel::Fold); }
