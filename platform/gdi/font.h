// The system font: GNU Unifont's Japanese glyph set, 8 x 16 half-width and
// 16 x 16 full-width glyphs, read from its hex file at the first use.
#pragma once

#include <cstdint>
#include <string>

namespace gdi {

constexpr int kFontHeight = 16;

struct Glyph {
  int width = 0;           // 8 or 16
  uint16_t rows[16] = {};  // bit 15 is the leftmost pixel
};

// False when the font has no glyph for the code point.
bool FindGlyph(char32_t codePoint, Glyph& out);

// The font file: the build's DORVIK_FONT, or another (empty: back to that).
// Checking it throws std::runtime_error naming the package when it cannot be
// read.
void SetSystemFontPath(const std::string& path);
const std::string& SystemFontPath();
void CheckSystemFont();

}  // namespace gdi
