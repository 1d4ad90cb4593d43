// The copy of a bitmap of the 16-bit display goes through a 24-bit image and
// comes back in the display's format with the same pixels.
#include "../support.h"

namespace picture_test {
namespace {

TEST(SixteenBitDisplay, CopyKeepsTheDisplayFormat) {
  HPALETTE palette = 0;
  int16_t x, y;
  HGLOBAL header = 0, bits = 0;
  HBITMAP source = ReadPictureFile(hMainWnd, FixtureDos().c_str(), "big24.bmp", &palette, &x, &y,
                                   &header, &bits);
  FreeGlobalBlock(&header);
  FreeGlobalBlock(&bits);
  ASSERT_NE(0, source);
  HBITMAP copy = DuplicateBitmap(hMainWnd, source, 0);
  ASSERT_NE(0, copy);
  BITMAP bm = {};
  GetObject(copy, sizeof bm, &bm);
  EXPECT_EQ(16, bm.bmBitsPixel);
  SIZE size = BitmapSize(source);
  for (int py = 0; py < size.cy; py++)
    for (int px = 0; px < size.cx; px++)
      ASSERT_EQ(BitmapPixel(source, 0, px, py), BitmapPixel(copy, 0, px, py)) << px << "," << py;
  DeleteObject(copy);
  DeleteObject(source);
}

}  // namespace
}  // namespace picture_test
