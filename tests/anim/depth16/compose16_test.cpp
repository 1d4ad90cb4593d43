// The masked composition on a 16-bit display: bitmaps of 16 bits per pixel
// are read and composed as 24-bit pictures.
#include "tests/anim/harness.h"

namespace {

using animtest::Pixels;

// A bitmap of the display filled with one colour, drawn through GDI.
HBITMAP Filled(int width, int height, COLORREF colour) {
  HDC screen = GetDC(hMainWnd);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP old = (HBITMAP)SelectObject(dc, bitmap);
  HBRUSH brush = CreateSolidBrush(colour);
  RECT all = {0, 0, width, height};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(hMainWnd, screen);
  return bitmap;
}

TEST(Compose16, SixteenBitPicturesComposeAs24Bit) {
  animtest::StartProgram(16);
  nKeyRange = 8;
  BITMAP bm;
  HBITMAP base = Filled(6, 2, RGB(255, 255, 255));
  GetObject(base, sizeof bm, &bm);
  ASSERT_EQ(16, bm.bmBitsPixel);
  HBITMAP red = Filled(2, 2, RGB(255, 0, 0)), key = Filled(2, 2, RGB(255, 0, 255));
  std::vector<COLORREF> white = Pixels(base), redPixels = Pixels(red);
  HBITMAP once = ComposeMaskedPicture(hMainWnd, base, red, 0, 0, 1, 0, 255, 0, 255);
  HBITMAP twice = ComposeMaskedPicture(hMainWnd, once, key, 0, 0, 3, 0, 255, 0, 255);
  ASSERT_NE(0, twice);
  GetObject(twice, sizeof bm, &bm);
  EXPECT_EQ(16, bm.bmBitsPixel);
  std::vector<COLORREF> out = Pixels(twice);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 6; x++)
      EXPECT_EQ(x == 1 || x == 2 ? redPixels[0] : white[0], out[y * 6 + x]) << x << "," << y;
  for (HBITMAP b : {base, red, key, once, twice}) DeleteObject(b);
}

}  // namespace
