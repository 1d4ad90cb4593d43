// First definitions so that the platform links; replaced area by area.
#include "gdi/screen.h"
#include "win16/user.h"

// Each function with a result from here to LoadBitmap returns the zero value of its type: a handle
// of 0, a count of 0 or FALSE. The parameters are unnamed and so unread, which means a call
// changes neither the screen nor memory it is pointed to.
HDC CreateDC(LPCSTR, LPCSTR, LPCSTR, const void*) { return {}; }
HDC CreateCompatibleDC(HDC) { return {}; }
BOOL DeleteDC(HDC) { return {}; }
int SaveDC(HDC) { return {}; }
BOOL RestoreDC(HDC, int) { return {}; }
int GetDeviceCaps(HDC, int) { return {}; }
HGDIOBJ SelectObject(HDC, HGDIOBJ) { return {}; }
int SetBkMode(HDC, int) { return {}; }
int GetBkMode(HDC) { return {}; }
COLORREF SetBkColor(HDC, COLORREF) { return {}; }
COLORREF GetBkColor(HDC) { return {}; }
COLORREF SetTextColor(HDC, COLORREF) { return {}; }
COLORREF GetTextColor(HDC) { return {}; }
DWORD SetWindowOrg(HDC, int, int) { return {}; }
DWORD GetWindowOrg(HDC) { return {}; }
int IntersectClipRect(HDC, int, int, int, int) { return {}; }
// The RECT stays as the caller had it, so only the result of 0 tells that no box was given.
int GetClipBox(HDC, RECT*) { return {}; }
HGDIOBJ GetStockObject(int) { return {}; }
int GetObject(HGDIOBJ, int, void*) { return {}; }
BOOL DeleteObject(HGDIOBJ) { return {}; }
HPEN CreatePen(int, int, COLORREF) { return {}; }
HBRUSH CreateSolidBrush(COLORREF) { return {}; }
HBRUSH CreatePatternBrush(HBITMAP) { return {}; }
HPALETTE CreatePalette(const LOGPALETTE*) { return {}; }
HPALETTE SelectPalette(HDC, HPALETTE, BOOL) { return {}; }
UINT RealizePalette(HDC) { return {}; }
int UpdateColors(HDC) { return {}; }
UINT GetPaletteEntries(HPALETTE, UINT, UINT, PALETTEENTRY*) { return {}; }
UINT GetSystemPaletteEntries(HDC, UINT, UINT, PALETTEENTRY*) { return {}; }
UINT GetNearestPaletteIndex(HPALETTE, COLORREF) { return {}; }
COLORREF GetNearestColor(HDC, COLORREF) { return {}; }
HBITMAP CreateBitmap(int, int, UINT, UINT, const void*) { return {}; }
HBITMAP CreateCompatibleBitmap(HDC, int, int) { return {}; }
HBITMAP CreateDIBitmap(HDC, const BITMAPINFOHEADER*, DWORD, const void*, const BITMAPINFO*, UINT) {
  return {};
}
// Zero scan lines are reported, and neither the bits buffer nor the BITMAPINFO is written.
int GetDIBits(HDC, HBITMAP, UINT, UINT, void*, BITMAPINFO*, UINT) { return {}; }
int SetDIBits(HDC, HBITMAP, UINT, UINT, const void*, const BITMAPINFO*, UINT) { return {}; }
LONG GetBitmapBits(HBITMAP, LONG, void*) { return {}; }
BOOL BitBlt(HDC, int, int, int, int, HDC, int, int, DWORD) { return {}; }
BOOL StretchBlt(HDC, int, int, int, int, HDC, int, int, int, int, DWORD) { return {}; }
BOOL PatBlt(HDC, int, int, int, int, DWORD) { return {}; }
DWORD MoveTo(HDC, int, int) { return {}; }
BOOL LineTo(HDC, int, int) { return {}; }
BOOL Rectangle(HDC, int, int, int, int) { return {}; }
BOOL Polygon(HDC, const POINT*, int) { return {}; }
BOOL Polyline(HDC, const POINT*, int) { return {}; }
COLORREF SetPixel(HDC, int, int, COLORREF) { return {}; }
COLORREF GetPixel(HDC, int, int) { return {}; }
int FillRect(HDC, const RECT*, HBRUSH) { return {}; }
int FrameRect(HDC, const RECT*, HBRUSH) { return {}; }
void InvertRect(HDC, const RECT*) {}
BOOL DrawIcon(HDC, int, int, HICON) { return {}; }
BOOL TextOut(HDC, int, int, LPCSTR, int) { return {}; }
int DrawText(HDC, LPCSTR, int, RECT*, UINT) { return {}; }
// Width and height are packed in the two words of the result, so both read as 0.
DWORD GetTextExtent(HDC, LPCSTR, int) { return {}; }
// FALSE goes with a TEXTMETRIC left unfilled; SystemFontHeight gives its height independently of
// this.
BOOL GetTextMetrics(HDC, TEXTMETRIC*) { return {}; }
HBITMAP LoadBitmap(HINSTANCE, LPCSTR) { return {}; }

namespace gdi {
namespace {
// The one display surface, shared by StartDisplay, StopDisplay and Screen; other files reach it
// only through these.
Surface screen;
}
// A second call replaces size, depth and pixels, keeping nothing of the earlier picture.
void StartDisplay(int width, int height, int depth) {
  screen.width = width;
  screen.height = height;
  screen.depth = depth;
  // Rows follow each other without padding, depth / 8 bytes a pixel: 640 x 480 takes 307200 bytes
  // at depth 8 and 921600 at 24. The cast comes first so that the product is worked out in size_t
  // and not in int.
  screen.pixels.assign(static_cast<size_t>(width) * height * (depth / 8), 0);
}
void StopDisplay() { screen = Surface{}; }
// The reference is to the same object across stops and restarts, but pointers into its pixels do
// not outlast either.
const Surface& Screen() { return screen; }
// Whatever the rectangle, the caller's vector ends up empty, old contents included.
void ScreenToRgb(const RECT&, std::vector<uint8_t>& rgb) { rgb.clear(); }
// Being constant, it shows no change to a caller comparing two readings, even across StartDisplay.
uint64_t ScreenGeneration() { return 0; }
// Every window gets the same nonzero handle, so it passes a test against 0 but cannot tell windows
// apart; WindowOfDC answers 0 for it.
HDC CreateWindowDC(HWND, POINT, const Region&) { return 1; }
void SetWindowDCGeometry(HDC, POINT, const Region&) {}
BOOL DeleteWindowDC(HDC) { return TRUE; }
HWND WindowOfDC(HDC) { return 0; }
// The handler is not stored, so no palette change is reported through it.
void SetPaletteChangedHandler(void (*)(HWND)) {}
void ScrollScreen(const RECT&, int, int, const RECT&) {}
HICON CreateIconFromResource(const uint8_t*, uint32_t) { return 0; }
BOOL DestroyIcon(HICON) { return TRUE; }
int SystemFontHeight() { return 16; }
}  // namespace gdi
