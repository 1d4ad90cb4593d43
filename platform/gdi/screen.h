// What the rest of the platform sees of GDI: the screen surface, device
// contexts of windows, and the system palette's change notice.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "gdi/region.h"
#include "runtime/memory.h"
#include "win16/gdi.h"

namespace gdi {

// Pixels in fresh memory (runtime::FreshAllocator).
using PixelBytes = runtime::FreshBytes;

// The display: width x height pixels in the display's format. 24-bit: 3 bytes
// per pixel (blue, green, red); 16-bit: 5-6-5 little-endian words; 8-bit:
// indexes into the system palette. Rows top-down, no padding.
struct Surface {
  int width = 0;
  int height = 0;
  int depth = 24;
  PixelBytes pixels;
};

// Starts and ends the display device (called by the runtime).
void StartDisplay(int width, int height, int depth);
void StopDisplay();
// Gives the screen a new size in the same format.
void ResizeScreen(int width, int height);
const Surface& Screen();
// The screen as 24-bit RGB rows (red, green, blue), top-down, for presenters.
void ScreenToRgb(const RECT& area, std::vector<uint8_t>& rgb);
// Raises each time a drawing changes the screen (presenters refresh then).
uint64_t ScreenGeneration();

// A device context on the screen for a window. origin is the screen position
// of the context's (0, 0); visible is the region (screen coordinates) that
// drawing may touch. USER computes both and updates them when windows move.
HDC CreateWindowDC(HWND owner, POINT origin, const Region& visible);
void SetWindowDCGeometry(HDC dc, POINT origin, const Region& visible);
BOOL DeleteWindowDC(HDC dc);
HWND WindowOfDC(HDC dc);  // 0 for memory and display contexts

// Called when a realisation changes the system palette, with the window whose
// context realised; USER sends WM_PALETTECHANGED to every top-level window.
void SetPaletteChangedHandler(void (*handler)(HWND realizingWindow));
// Whether the window contexts of a window realise their palettes in the
// foreground (USER: the active window and the windows inside it); without a
// test every palette realises in the background.
void SetForegroundWindowTest(bool (*isForeground)(HWND window));

// Moves screen pixels inside clip (screen coordinates) by dx, dy.
void ScrollScreen(const RECT& area, int dx, int dy, const RECT& clip);

// The icon and cursor objects that USER loads from resources.
HICON CreateIconFromResource(const uint8_t* packedDib, uint32_t size);
BOOL DestroyIcon(HICON icon);
// The system font's cell: 8 x 16 half-width, 16 x 16 full-width.
int SystemFontHeight();

}  // namespace gdi
