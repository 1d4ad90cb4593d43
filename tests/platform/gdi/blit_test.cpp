// BitBlt, StretchBlt and PatBlt between memory and screen contexts.
#include "gdi_fixture.h"

namespace {

// Checks blits by drawing known colours through memory and display contexts and comparing single
// screen pixels with values worked out from coordinates or bits. The source bitmap encodes each
// pixel's position in its colour, so a wrong pixel tells where it was taken from. Tests that use
// it call MakeSource first and DropSource last; the others build their own bitmaps. Screen
// contents persist between blits within a test, so expected colours depend on what was drawn
// before.
class BlitTest : public GdiTest {
 protected:
  // A memory context holding a 4 x 4 bitmap whose pixel (x, y) is
  // RGB(10 + x, 20 + y, 30).
  void MakeSource() {
    src = CreateCompatibleDC(0);
    bitmap = CreateBitmap(4, 4, 1, 24, nullptr);
    // The displaced bitmap is kept because a bitmap cannot be deleted while it is selected;
    // DropSource puts it back first.
    old = SelectObject(src, bitmap);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) SetPixel(src, x, y, RGB(10 + x, 20 + y, 30));
  }
  void DropSource() {
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(bitmap);
  }
  HDC src = 0;
  HBITMAP bitmap = 0;
  HGDIOBJ old = 0;
};

TEST_F(BlitTest, CopiesAreClippedAtEveryEdgeOfBothContexts) {
  MakeSource();
  struct Case {
    const char* name;
    int x, y, w, h, sx, sy;
    RECT clip;  // of the destination window context, screen coordinates
  } cases[] = {
      {"inside", 20, 20, 4, 4, 0, 0, {0, 0, 64, 48}},
      {"left edge of the destination clip", 20, 20, 4, 4, 0, 0, {22, 0, 64, 48}},
      {"top edge of the destination clip", 20, 20, 4, 4, 0, 0, {0, 21, 64, 48}},
      {"right edge of the destination clip", 20, 20, 4, 4, 0, 0, {0, 0, 23, 48}},
      {"bottom edge of the destination clip", 20, 20, 4, 4, 0, 0, {0, 0, 64, 22}},
      {"left edge of the screen", -2, 10, 4, 4, 0, 0, {-10, -10, 100, 100}},
      {"bottom-right corner of the screen", 62, 46, 4, 4, 0, 0, {-10, -10, 100, 100}},
      {"source left and top beyond its bitmap", 20, 20, 4, 4, -1, -2, {0, 0, 64, 48}},
      {"source right and bottom beyond its bitmap", 20, 20, 4, 4, 2, 3, {0, 0, 64, 48}},
  };
  for (const Case& c : cases) {
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // White is repainted over the whole screen for each case, through a context without the case's
    // clip, so no earlier copy can pass for the present one.
    Clear(screen, RGB(255, 255, 255));
    DeleteDC(screen);
    // With the origin at (0, 0), client and screen coordinates agree, and only the clip region
    // differs between cases.
    HDC dc = gdi::CreateWindowDC(1, POINT{0, 0}, gdi::Region(c.clip));
    EXPECT_TRUE(BitBlt(dc, c.x, c.y, c.w, c.h, src, c.sx, c.sy, SRCCOPY)) << c.name;
    for (int y = -1; y <= 48; ++y)
      for (int x = -1; x <= 64; ++x) {
        // The source pixel that lands on (x, y). With source start (-1, -2), screen (21, 22) takes
        // (0, 0), while column 20 would need column -1 and stays white.
        int i = x - c.x + c.sx, j = y - c.y + c.sy;
        // A pixel is copied only if it lies in the destination rectangle, the clip, the source
        // bitmap and the screen together; failing one leaves it white.
        bool copied = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h && x >= c.clip.left &&
                      x < c.clip.right && y >= c.clip.top && y < c.clip.bottom && i >= 0 && i < 4 &&
                      j >= 0 && j < 4 && x >= 0 && y >= 0 && x < 64 && y < 48;
        if (x < 0 || y < 0 || x >= 64 || y >= 48) continue;
        COLORREF want = copied ? RGB(10 + i, 20 + j, 30) : RGB(255, 255, 255);
        ASSERT_EQ(ScreenAt(x, y), want) << c.name << " at " << x << "," << y;
      }
    gdi::DeleteWindowDC(dc);
  }
  DropSource();
}

TEST_F(BlitTest, RasterOperationsOnSourcePatternAndDestination) {
  // Each channel holds the three inputs' bits: destination 0xAA, source 0xCC,
  // pattern 0xF0, so every result shows the operation's truth table.
  struct Case {
    const char* name;
    DWORD rop;
    // Worked by bits: MERGEPAINT is NOT source OR destination, 0x33 | 0xAA = 0xBB; SRCERASE is
    // source AND NOT destination, 0xCC & 0x55 = 0x44.
    BYTE result;
  } cases[] = {
      {"SRCCOPY", SRCCOPY, 0xCC},         {"SRCPAINT", SRCPAINT, 0xEE},
      {"SRCAND", SRCAND, 0x88},           {"SRCINVERT", SRCINVERT, 0x66},
      {"SRCERASE", SRCERASE, 0x44},       {"NOTSRCCOPY", NOTSRCCOPY, 0x33},
      {"NOTSRCERASE", NOTSRCERASE, 0x11}, {"MERGECOPY", MERGECOPY, 0xC0},
      {"MERGEPAINT", MERGEPAINT, 0xBB},   {"PATCOPY", PATCOPY, 0xF0},
      {"PATPAINT", PATPAINT, 0xFB},       {"PATINVERT", PATINVERT, 0x5A},
      {"DSTINVERT", DSTINVERT, 0x55},     {"BLACKNESS", BLACKNESS, 0x00},
      {"WHITENESS", WHITENESS, 0xFF},
  };
  HDC s = CreateCompatibleDC(0);
  HBITMAP sb = CreateBitmap(2, 2, 1, 24, nullptr);
  HGDIOBJ so = SelectObject(s, sb);
  Clear(s, RGB(0xCC, 0xCC, 0xCC));
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HBRUSH pattern = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
  SelectObject(dc, pattern);
  for (const Case& c : cases) {
    // Several operations read the destination, so it must be 0xAA again before each one.
    Clear(dc, RGB(0xAA, 0xAA, 0xAA));
    BitBlt(dc, 3, 3, 2, 2, s, 0, 0, c.rop);
    // The 2 x 2 blit at (3, 3) ends with pixel (4, 4); (5, 5) lies just outside and must keep its
    // colour.
    EXPECT_EQ(ScreenAt(4, 4), RGB(c.result, c.result, c.result)) << c.name;
    EXPECT_EQ(ScreenAt(5, 5), RGB(0xAA, 0xAA, 0xAA)) << c.name;
  }
  // PatBlt takes the operations without a source.
  Clear(dc, RGB(0xAA, 0xAA, 0xAA));
  EXPECT_TRUE(PatBlt(dc, 0, 0, 1, 1, PATINVERT));
  EXPECT_EQ(ScreenAt(0, 0), RGB(0x5A, 0x5A, 0x5A));
  // SRCCOPY needs a source, which PatBlt has not got, so the call must fail.
  EXPECT_FALSE(PatBlt(dc, 0, 0, 1, 1, SRCCOPY));
  // Selecting a stock brush releases the pattern brush, which can then be deleted.
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(pattern);
  DeleteDC(dc);
  SelectObject(s, so);
  DeleteDC(s);
  DeleteObject(sb);
}

TEST_F(BlitTest, MonochromeBitmapsTakeTheContextColours) {
  // 1 0 / 0 1 in a monochrome bitmap, rows padded to 16 bits.
  const uint8_t bits[] = {0x80, 0, 0x40, 0};
  HBITMAP mono = CreateBitmap(2, 2, 1, 1, bits);
  HDC m = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(m, mono);
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  SetTextColor(dc, RGB(200, 0, 0));
  SetBkColor(dc, RGB(0, 0, 200));
  BitBlt(dc, 0, 0, 2, 2, m, 0, 0, SRCCOPY);
  EXPECT_EQ(ScreenAt(0, 0), RGB(0, 0, 200));  // 1: background colour
  EXPECT_EQ(ScreenAt(1, 0), RGB(200, 0, 0));  // 0: text colour
  EXPECT_EQ(ScreenAt(1, 1), RGB(0, 0, 200));
  // Back to monochrome: the source's background colour becomes 1.
  SetBkColor(dc, RGB(200, 0, 0));
  BitBlt(m, 0, 0, 2, 2, dc, 0, 0, SRCCOPY);
  uint8_t out[4] = {};
  EXPECT_EQ(GetBitmapBits(mono, sizeof out, out), 4);
  // With red as background, the screen's blue-red, red-blue rows become 0 1 and 1 0, that is 0x40
  // and 0x80. This is the reverse of the starting bits, so an unwritten bitmap would fail. The
  // padding bytes are not compared.
  EXPECT_EQ((std::vector<int>{out[0], out[2]}), (std::vector<int>{0x40, 0x80}));
  BITMAP bm{};
  EXPECT_EQ(GetObject(mono, sizeof bm, &bm), static_cast<int>(sizeof bm));
  // Two 1-bit pixels round up to a 16-bit row, hence a width of 2 bytes.
  EXPECT_EQ((std::vector<int>{bm.bmType, bm.bmWidth, bm.bmHeight, bm.bmWidthBytes, bm.bmPlanes,
                              bm.bmBitsPixel}),
            (std::vector<int>{0, 2, 2, 2, 1, 1}));
  SelectObject(m, old);
  DeleteDC(m);
  DeleteDC(dc);
  DeleteObject(mono);
}

TEST_F(BlitTest, PatternBrushRepeatsTheBitmapsEightByEightCorner) {
  // 24 x 24 bitmap: pixel (x, y) is black when x + 2y is a multiple of 5, and
  // red everywhere beyond the 8 x 8 corner.
  HDC m = CreateCompatibleDC(0);
  HBITMAP b = CreateBitmap(24, 24, 1, 24, nullptr);
  HGDIOBJ old = SelectObject(m, b);
  auto corner = [](int x, int y) {
    return (x + 2 * y) % 5 == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255);
  };
  // Red marks what the brush must not use: a tile larger than 8 x 8 would bring it to the screen.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) SetPixel(m, x, y, x < 8 && y < 8 ? corner(x, y) : RGB(255, 0, 0));
  HBRUSH brush = CreatePatternBrush(b);
  SelectObject(m, old);
  DeleteObject(b);  // the brush keeps its own copy
  // The origin is off any multiple of 8, so the test shows that the pattern starts at the
  // context's origin: screen (3, 5) takes corner pixel (0, 0).
  HDC dc = gdi::CreateWindowDC(1, POINT{3, 5}, gdi::Region(RECT{0, 0, 64, 48}));
  RECT r{0, 0, 40, 30};
  FillRect(dc, &r, brush);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(ScreenAt(3 + x, 5 + y), corner(x % 8, y % 8)) << x << "," << y;
  gdi::DeleteWindowDC(dc);
  DeleteObject(brush);
  DeleteDC(m);
}

TEST_F(BlitTest, StretchBltScalesByNearestPixel) {
  MakeSource();
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  // Columns double while rows halve. Destination row 1 takes source row 2, green 22, and rows 1
  // and 3 are skipped, not averaged in.
  EXPECT_TRUE(StretchBlt(dc, 0, 0, 8, 2, src, 0, 0, 4, 4, SRCCOPY));
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(ScreenAt(x, 0), RGB(10 + x / 2, 20, 30));
    EXPECT_EQ(ScreenAt(x, 1), RGB(10 + x / 2, 22, 30));
  }
  // A negative source width mirrors the columns left of the source x: 2, 1,
  // 0 and -1, which lies outside the bitmap and leaves the screen alone.
  StretchBlt(dc, 0, 4, 4, 1, src, 3, 0, -4, 1, SRCCOPY);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(ScreenAt(x, 4), RGB(12 - x, 20, 30));
  // The first stretch touched only rows 0 and 1, so this black is what the screen held before.
  EXPECT_EQ(ScreenAt(3, 4), RGB(0, 0, 0));
  DeleteDC(dc);
  DropSource();
}

TEST_F(BlitTest, ScreenToScreenCopiesOverlapping) {
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  for (int x = 0; x < 6; ++x) SetPixel(dc, x, 0, RGB(x, 0, 0));
  // Source and destination share columns 2 to 5. A plain left-to-right copy would read columns
  // already overwritten and repeat 0, 1, 0, 1, 0, 1.
  BitBlt(dc, 2, 0, 6, 1, dc, 0, 0, SRCCOPY);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(ScreenAt(x + 2, 0), RGB(x, 0, 0));
  uint64_t before = gdi::ScreenGeneration();
  // Moves columns 2 to 7 back to 0 to 5, so the overlap runs the other way. The generation count
  // must rise, since the scroll changes the screen without a drawing context.
  gdi::ScrollScreen(RECT{0, 0, 8, 1}, -2, 0, RECT{0, 0, 64, 48});
  EXPECT_GT(gdi::ScreenGeneration(), before);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(ScreenAt(x, 0), RGB(x, 0, 0));
  DeleteDC(dc);
}

}  // namespace
