// Logical palettes for tests, made from a list of entries or of colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "win16/gdi.h"

namespace testsupport {

// The block holds exactly the entries given, so that a read past them shows.
inline HPALETTE MakePalette(const std::vector<PALETTEENTRY>& entries) {
  std::vector<uint8_t> block(offsetof(LOGPALETTE, palPalEntry) +
                             entries.size() * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = static_cast<WORD>(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) lp->palPalEntry[i] = entries[i];
  return CreatePalette(lp);
}

// Every colour with the same flags.
inline HPALETTE MakePalette(const std::vector<COLORREF>& colors, BYTE flags) {
  std::vector<PALETTEENTRY> entries;
  for (COLORREF c : colors) entries.push_back({GetRValue(c), GetGValue(c), GetBValue(c), flags});
  return MakePalette(entries);
}

}  // namespace testsupport
