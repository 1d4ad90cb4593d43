// The hex file has one glyph a line, "XXXX:" and 32 or 64 hex digits, sorted
// by code point. It is read whole once and indexed by code point; glyphs are
// decoded when first drawn.
#include "gdi/font.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace gdi {
namespace {

struct FontFile {
  std::string path = DORVIK_FONT;
  bool loaded = false;
  std::string text;
  std::vector<std::pair<char32_t, size_t>> index;  // code point, offset of its digits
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
  std::ifstream in(font.path, std::ios::binary | std::ios::ate);
  if (!in) Missing(font.path);
  font.text.resize(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(font.text.data(), static_cast<std::streamsize>(font.text.size()));
  font.loaded = true;
  const std::string& t = font.text;
  for (size_t line = 0; line < t.size();) {
    size_t end = t.find('\n', line);
    if (end == std::string::npos) end = t.size();
    char32_t cp = 0;
    size_t i = line;
    for (; i < end && HexDigit(t[i]) >= 0; ++i) cp = cp * 16 + HexDigit(t[i]);
    if (i < end && t[i] == ':' && i > line) font.index.emplace_back(cp, i + 1);
    line = end + 1;
  }
  std::sort(font.index.begin(), font.index.end());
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
  auto it =
      std::lower_bound(font.index.begin(), font.index.end(), std::make_pair(codePoint, size_t{0}));
  if (it == font.index.end() || it->first != codePoint) return false;
  const std::string& t = font.text;
  size_t start = it->second, end = start;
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
