// The display device: the screen surface, its format and capabilities.
#include "gdi/display.h"

#include <algorithm>

#include "gdi/dc.h"
#include "gdi/font.h"
#include "gdi/palette.h"
#include "gdi/surface.h"

namespace gdi {
namespace {

// Holds the one screen surface together with a generation counter that steps whenever the screen
// is started, resized, scrolled or stopped, so comparing two counts tells whether its pixels may
// have changed. Start and stop also reset the objects, and they replace the surface without
// restarting the count. The rest reads that surface: as RGB bytes, or as the answers to capability
// queries.
struct Display {
  Surface screen;
  uint64_t generation = 0;
};

Display& TheDisplay() {
  static Display display;
  return display;
}

}  // namespace

Surface& MutableScreen() { return TheDisplay().screen; }
// A screen of width 0 counts as not there, and the depth is then given as 24.
int DisplayDepth() { return TheDisplay().screen.width ? TheDisplay().screen.depth : 24; }
void ScreenChanged() { ++TheDisplay().generation; }

void StartDisplay(int width, int height, int depth) {
  // Only 8, 16 and 24 are kept as screen depths; a request for 4 or 32, say, gives 24.
  if (depth != 8 && depth != 16) depth = 24;
  CheckSystemFont();
  ResetObjects();
  ResetSystemPalette();
  Display& d = TheDisplay();
  d.screen = MakeSurface(std::max(width, 1), std::max(height, 1), depth);
  ScreenChanged();
}

// The pixels both sizes share stay; new ones are black.
void ResizeScreen(int width, int height) {
  // A reference to the screen itself, so the move below replaces the screen in place and pointers
  // to the Surface object stay good, though not pointers into its pixels.
  Surface& old = MutableScreen();
  Surface resized = MakeSurface(std::max(width, 1), std::max(height, 1), old.depth);
  size_t bpp = BytesPerPixel(old.depth);
  size_t rowBytes = static_cast<size_t>(std::min(old.width, resized.width)) * bpp;
  // Rows are copied singly because the two widths give different row lengths: going from 640 to
  // 800 pixels, row 1 moves from pixel 640 to pixel 800.
  for (int y = 0; y < std::min(old.height, resized.height); ++y)
    std::copy_n(&old.pixels[y * old.width * bpp], rowBytes,
                &resized.pixels[y * resized.width * bpp]);
  old = std::move(resized);
  ScreenChanged();
}

void StopDisplay() {
  ResetObjects();
  TheDisplay().screen = Surface{};
  ScreenChanged();
}

const Surface& Screen() { return TheDisplay().screen; }
uint64_t ScreenGeneration() { return TheDisplay().generation; }

// The result covers only the part of the area on the screen, in packed rows of red, green, blue
// without padding, so its size can be less than the area asked for.
void ScreenToRgb(const RECT& area, std::vector<uint8_t>& rgb) {
  const Surface& s = Screen();
  RECT r = RectIntersection(area, Bounds(s));
  int width = r.right - r.left;
  rgb.resize(static_cast<size_t>(width) * (r.bottom - r.top) * 3);
  const auto& system = SystemPalette();
  uint8_t* out = rgb.data();
  for (int y = r.top; y < r.bottom; ++y) {
    const uint8_t* p =
        &s.pixels[(static_cast<size_t>(y) * s.width + r.left) * BytesPerPixel(s.depth)];
    for (int x = 0; x < width; ++x, out += 3) {
      if (s.depth == 24) {
        // Pixels are stored blue first, hence the swap.
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
        p += 3;
      } else if (s.depth == 8) {
        // The pixel is an index, so its colour depends on the system palette at the time of the
        // call.
        const PALETTEENTRY& e = system[*p++];
        out[0] = e.peRed;
        out[1] = e.peGreen;
        out[2] = e.peBlue;
      } else {
        COLORREF c = PixelToRgb(16, LoadPixel<2>(p));
        out[0] = GetRValue(c);
        out[1] = GetGValue(c);
        out[2] = GetBValue(c);
        p += 2;
      }
    }
  }
}

void ScrollScreen(const RECT& area, int dx, int dy, const RECT& clip) {
  Surface& s = MutableScreen();
  RECT src = RectIntersection(area, Bounds(s));
  // Clipping the source before shifting it ensures that every destination pixel has an on-screen
  // source at (x - dx, y - dy).
  RECT dst = RectIntersection(
      RectIntersection({src.left + dx, src.top + dy, src.right + dx, src.bottom + dy}, clip),
      Bounds(s));
  if (RectEmpty(dst)) return;
  int bpp = BytesPerPixel(s.depth);
  size_t rowBytes = static_cast<size_t>(dst.right - dst.left) * bpp;
  // Source and destination may overlap, so all rows are read before one is written; with dy = 1,
  // copying downwards directly would repeat the first row.
  std::vector<uint8_t> copy(rowBytes * (dst.bottom - dst.top));
  auto at = [&](int x, int y) { return &s.pixels[(static_cast<size_t>(y) * s.width + x) * bpp]; };
  for (int y = dst.top; y < dst.bottom; ++y)
    std::copy_n(at(dst.left - dx, y - dy), rowBytes, &copy[(y - dst.top) * rowBytes]);
  for (int y = dst.top; y < dst.bottom; ++y)
    std::copy_n(&copy[(y - dst.top) * rowBytes], rowBytes, at(dst.left, y));
  ScreenChanged();
}

}  // namespace gdi

using namespace gdi;

int GetDeviceCaps(HDC handle, int index) {
  // The handle is only checked: the answers describe the screen, even for a memory context with a
  // bitmap of another depth.
  if (!FindDC(handle)) return 0;
  const Surface& s = Screen();
  int depth = DisplayDepth();
  bool palette = depth == 8;
  switch (index) {
    case DRIVERVERSION:
      return 0x0300;
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZSIZE:
      // Integer division rounds down: 640 pixels give 169.
      return s.width * 254 / 960;  // millimetres at 96 pixels per inch
    case VERTSIZE:
      return s.height * 254 / 960;
    case HORZRES:
      return s.width;
    case VERTRES:
      return s.height;
    case BITSPIXEL:
      return depth;
    case PLANES:
      return 1;
    case NUMBRUSHES:
    case NUMPENS:
      return palette ? 20 : -1;
    case NUMFONTS:
      return 1;
    case NUMCOLORS:
      return palette ? 20 : -1;
    case RASTERCAPS:
      return RC_BITBLT | RC_DI_BITMAP | (palette ? RC_PALETTE : 0);
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case SIZEPALETTE:
      return palette ? 256 : 0;
    case NUMRESERVED:
      return palette ? 20 : 0;
    case COLORRES:
      return palette ? 18 : depth;
    default:
      return 0;
  }
}
