// The hex file has one glyph a line, "XXXX:" and 32 or 64 hex digits, sorted
// by code point, as the font's package ships it. It is mapped into memory at
// the first use and searched by halving the byte range of lines; a glyph's
// digits are decoded when it is first drawn. Nothing reads the whole file.
#include "gdi/font.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace gdi {
namespace {

struct FontFile {
  std::string path = DORVIK_FONT;
  bool loaded = false;
  std::shared_ptr<const char> mapping;  // unmapped with the last copy
  std::string_view text;
  std::unordered_map<char32_t, Glyph> cache;
};

FontFile& TheFont() {
  static FontFile font;
  return font;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

[[noreturn]] void Missing(const std::string& path) {
  throw std::runtime_error("the system font " + path +
                           " cannot be read: install the Debian package unifont");
}

void Load(FontFile& font) {
  int fd = open(font.path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) {
    if (fd >= 0) close(fd);
    Missing(font.path);
  }
  size_t size = static_cast<size_t>(st.st_size);
  void* bytes = size ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
  close(fd);
  if (bytes == MAP_FAILED) Missing(font.path);
  if (bytes) {
    font.mapping.reset(static_cast<const char*>(bytes),
                       [size](const char* p) { munmap(const_cast<char*>(p), size); });
    font.text = std::string_view(static_cast<const char*>(bytes), size);
  }
  font.loaded = true;
}

// A glyph line: its code point and where its digits start.
struct Entry {
  bool found = false;
  char32_t codePoint = 0;
  size_t digits = 0;
};

// The first glyph line that starts at `at` or after it (a line start);
// lines of another form are passed over.
Entry NextEntry(std::string_view t, size_t at) {
  while (at < t.size()) {
    size_t end = t.find('\n', at);
    if (end == std::string_view::npos) end = t.size();
    char32_t cp = 0;
    size_t i = at;
    for (; i < end && HexDigit(t[i]) >= 0; ++i) cp = cp * 16 + HexDigit(t[i]);
    if (i < end && t[i] == ':' && i > at) return {true, cp, i + 1};
    at = end + 1;
  }
  return {};
}

// The start of the first line that begins at `at` or after it.
size_t LineStartFrom(std::string_view t, size_t at) {
  if (at == 0) return 0;
  size_t feed = t.find('\n', at - 1);
  return feed == std::string_view::npos ? t.size() : feed + 1;
}

// The first glyph line of the code point, by halving: the lines from any byte
// on begin with code points no smaller than those before it.
Entry Lookup(std::string_view t, char32_t codePoint) {
  size_t low = 0, high = t.size();
  while (low < high) {
    size_t middle = low + (high - low) / 2;
    Entry e = NextEntry(t, LineStartFrom(t, middle));
    if (!e.found || e.codePoint >= codePoint)
      high = middle;
    else
      low = middle + 1;
  }
  Entry e = NextEntry(t, LineStartFrom(t, low));
  return e.found && e.codePoint == codePoint ? e : Entry{};
}

}  // namespace

void SetSystemFontPath(const std::string& path) {
  FontFile& font = TheFont();
  font = FontFile{};
  if (!path.empty()) font.path = path;
}

const std::string& SystemFontPath() { return TheFont().path; }

void CheckSystemFont() {
  FontFile& font = TheFont();
  if (!font.loaded && !std::ifstream(font.path)) Missing(font.path);
}

bool FindGlyph(char32_t codePoint, Glyph& out) {
  FontFile& font = TheFont();
  auto cached = font.cache.find(codePoint);
  if (cached != font.cache.end()) {
    out = cached->second;
    return true;
  }
  if (!font.loaded) Load(font);
  const std::string_view t = font.text;
  Entry entry = Lookup(t, codePoint);
  if (!entry.found) return false;
  size_t start = entry.digits, end = start;
  while (end < t.size() && HexDigit(t[end]) >= 0) ++end;
  size_t digits = end - start;
  if (digits != 32 && digits != 64) return false;
  Glyph g;
  g.width = digits == 32 ? 8 : 16;
  int perRow = g.width / 4;
  for (int row = 0; row < kFontHeight; ++row) {
    uint16_t bits = 0;
    for (int k = 0; k < perRow; ++k)
      bits = static_cast<uint16_t>(bits << 4 | HexDigit(t[start + row * perRow + k]));
    g.rows[row] = static_cast<uint16_t>(g.width == 8 ? bits << 8 : bits);
  }
  font.cache.emplace(codePoint, g);
  out = g;
  return true;
}

}  // namespace gdi
