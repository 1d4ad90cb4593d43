// The 20 static colours of the 8-bit display's system palette, and the 16
// standard colours among them.
#pragma once

#include <array>

#include "win16/gdi.h"

namespace gdi {

// In the order of the system entries 0-9 and 246-255.
inline constexpr PALETTEENTRY kStaticColors[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};

// The first 8 static colours and the last 8: the colours of a 4-bit DIB
// through the default palette.
inline constexpr std::array<PALETTEENTRY, 16> kStandardColors = [] {
  std::array<PALETTEENTRY, 16> out{};
  for (int i = 0; i < 16; ++i) out[i] = kStaticColors[i < 8 ? i : i + 4];
  return out;
}();

}  // namespace gdi
