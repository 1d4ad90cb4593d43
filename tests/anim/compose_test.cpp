// The masked composition on a 24-bit display: the key and its tolerance, the
// row and padding rules, clipping, and the depths it leaves alone.
#include "tests/anim/harness.h"

namespace {

using animtest::Pixels;

// Checks ComposeMaskedPicture by comparing the pixels of its result with lists written row by row
// from the top. The tests build small bitmaps with Bitmap24 and Filled and hand them to ComposeAt,
// which composes them, checks that both inputs are untouched and the result has the base's size,
// and deletes all three. The out-of-memory test calls the function directly, since ComposeAt
// expects a bitmap back. The fixture sets the global nKeyRange before each test.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(200, 0, 0);
// The default key. White, black and red each differ from it by more than 5 in some channel, so at
// the fixture's tolerance they are drawn.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// A 24-bit device-dependent bitmap of width x height with the given colours,
// row by row from the top.
HBITMAP Bitmap24(int width, int height, const std::vector<COLORREF>& colours) {
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  // Rows of a DIB are padded to a multiple of 4 bytes: width 2 needs 6 and takes 8, width 3 needs
  // 9 and takes 12.
  int row = (width * 3 + 3) / 4 * 4;
  std::vector<uint8_t> bits(static_cast<size_t>(row) * height, 0);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      COLORREF c = colours[y * width + x];
      // A positive biHeight means the rows are stored bottom up, so the top row of the list goes
      // last.
      uint8_t* p = &bits[(height - 1 - y) * row + 3 * x];
      // The bytes of a 24-bit pixel lie in the order blue, green, red, the reverse of COLORREF.
      p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
    }
  HDC dc = GetDC(hMainWnd);
  // The bitmap takes its format from the device context, not from the header, so its depth is that
  // of the display the window is on. The header alone can serve as BITMAPINFO because 24-bit data
  // has no colour table.
  HBITMAP bitmap =
      CreateDIBitmap(dc, &header, CBM_INIT, bits.data(), (BITMAPINFO*)&header, DIB_RGB_COLORS);
  ReleaseDC(hMainWnd, dc);
  return bitmap;
}

HBITMAP Filled(int width, int height, COLORREF colour) {
  return Bitmap24(width, height,
                  std::vector<COLORREF>(static_cast<size_t>(width) * height, colour));
}

class Compose : public ::testing::Test {
 protected:
  void SetUp() override {
    animtest::StartProgram(24);
    // Set again for each test, because KeyTolerance changes this global.
    nKeyRange = 5;
  }
  // Composes overlay onto base at (x, y) with the magenta key and returns the
  // result's pixels; base and overlay are deleted.
  std::vector<COLORREF> ComposeAt(HBITMAP base, HBITMAP overlay, int x, int y,
                                  COLORREF key = kMagenta) {
    // Taken before the call, so that a write into either input shows up below.
    std::vector<COLORREF> baseBefore = Pixels(base), overlayBefore = Pixels(overlay);
    HBITMAP result = ComposeMaskedPicture(hMainWnd, base, overlay, 0, 0, (int16_t)x, (int16_t)y,
                                          GetRValue(key), GetGValue(key), GetBValue(key));
    EXPECT_NE(0, result);
    EXPECT_EQ(baseBefore, Pixels(base)) << "the base is never changed";
    EXPECT_EQ(overlayBefore, Pixels(overlay)) << "the overlay is never changed";
    // Without a result the list is empty and the caller's comparison fails as well.
    std::vector<COLORREF> out = result ? Pixels(result) : std::vector<COLORREF>{};
    BITMAP bmBase, bmResult;
    GetObject(base, sizeof bmBase, &bmBase);
    if (result) {
      GetObject(result, sizeof bmResult, &bmResult);
      EXPECT_EQ(bmBase.bmWidth, bmResult.bmWidth);
      EXPECT_EQ(bmBase.bmHeight, bmResult.bmHeight);
      DeleteObject(result);
    }
    DeleteObject(base);
    DeleteObject(overlay);
    return out;
  }
};

// The tolerance holds for each channel by itself and includes its limit: at range 5, red 250 and
// green 5 still match the key, while red 249 or green 6 alone gets the pixel drawn. Range 0 asks
// for the exact colour.
TEST_F(Compose, KeyTolerance) {
  struct Case {
    int16_t range;
    COLORREF pixel;
    bool leftOut;
  } cases[] = {
      {0, kMagenta, true},          {0, RGB(254, 0, 255), false}, {0, RGB(255, 1, 255), false},
      {5, RGB(250, 5, 250), true},  {5, RGB(255, 5, 255), true},  {5, RGB(249, 0, 255), false},
      {5, RGB(255, 6, 255), false}, {5, RGB(255, 0, 249), false},
  };
  for (const Case& c : cases) {
    nKeyRange = c.range;
    // The single overlay pixel lands in the middle of three, so the white neighbours also show
    // that nothing spills sideways.
    std::vector<COLORREF> out = ComposeAt(Filled(3, 1, kWhite), Filled(1, 1, c.pixel), 1, 0);
    std::vector<COLORREF> expected = {kWhite, c.leftOut ? kWhite : c.pixel, kWhite};
    EXPECT_EQ(expected, out) << "range " << c.range << " pixel " << std::hex << c.pixel;
  }
}

TEST_F(Compose, OverlayOfTheBaseSizeReplacesEveryPixelOutsideTheKey) {
  std::vector<COLORREF> overlay = {kRed,     kMagenta, kBlack,           RGB(10, 20, 30),
                                   kMagenta, kRed,     RGB(251, 4, 252), kWhite};
  std::vector<COLORREF> base(8, RGB(0, 128, 0));
  std::vector<COLORREF> expected = overlay;
  // Pixels 1 and 4 are the key itself; pixel 6 is off by 4, 4 and 3, within the range of 5. These
  // three must show the base.
  for (size_t i = 0; i < expected.size(); i++)
    if (i == 1 || i == 4 || i == 6) expected[i] = base[i];
  EXPECT_EQ(expected, ComposeAt(Bitmap24(4, 2, base), Bitmap24(4, 2, overlay), 0, 0));
}

TEST_F(Compose, PlacementCountsFromTheTopLeft) {
  // A 2 x 2 overlay at (1, 1) on a 4 x 3 base.
  std::vector<COLORREF> out = ComposeAt(Filled(4, 3, kWhite), Filled(2, 2, kRed), 1, 1);
  // Were y counted from the bottom, the overlay would cover the upper two rows instead of the
  // lower two.
  std::vector<COLORREF> expected = {kWhite, kWhite, kWhite, kWhite,  //
                                    kWhite, kRed,   kRed,   kWhite,  //
                                    kWhite, kRed,   kRed,   kWhite};
  EXPECT_EQ(expected, out);
}

TEST_F(Compose, RowPaddingOfA24BitOverlay) {
  // Rows of 3, 6 and 9 bytes are padded with 1, 2 and 3 zero bytes; only the
  // three-byte padding is taken as one more (black) pixel.
  struct Case {
    // Width 7 shows the same as width 3: 21 bytes are padded with 3, which makes an eighth pixel.
    // Width 5 needs one padding byte and gains nothing.
    int width;
    int changed;  // base pixels from the left that the overlay row changes
  } cases[] = {{1, 1}, {2, 2}, {3, 4}, {5, 5}, {7, 8}};
  for (const Case& c : cases) {
    std::vector<COLORREF> out = ComposeAt(Filled(12, 2, kWhite), Filled(c.width, 2, kRed), 0, 0);
    for (int y = 0; y < 2; y++)
      for (int x = 0; x < 12; x++) {
        // For width 3, columns 0 to 2 are red, column 3 is black from the padding, and the others
        // keep the white of the base.
        COLORREF expected = x < c.width ? kRed : (x < c.changed ? kBlack : kWhite);
        EXPECT_EQ(expected, out[y * 12 + x]) << "width " << c.width << " at " << x << "," << y;
      }
  }
}

TEST_F(Compose, OverlayIsClippedToTheBase) {
  struct Case {
    const char* what;
    int x, y;
    // Two rows of four pixels. At (1, -1) just the overlay's lower row is left, at pixels 1 and 2;
    // at (-1, 0) just its right column, at pixels 0 and 4.
    std::vector<COLORREF> expected;
  } cases[] = {
      {"past the right edge, no wrap into the next row",
       2,
       0,
       {kWhite, kWhite, kRed, kRed, kWhite, kWhite, kRed, kRed}},
      {"past the bottom edge", 0, 1, {kWhite, kWhite, kWhite, kWhite, kRed, kRed, kWhite, kWhite}},
      {"above the top edge", 1, -1, {kWhite, kRed, kRed, kWhite, kWhite, kWhite, kWhite, kWhite}},
      {"left of the left edge",
       -1,
       0,
       {kRed, kWhite, kWhite, kWhite, kRed, kWhite, kWhite, kWhite}},
      {"wholly outside", 9, 9, std::vector<COLORREF>(8, kWhite)},
  };
  for (const Case& c : cases) {
    // A 2 x 2 red overlay (rows of 6 bytes, short padding) on a 4 x 2 base.
    EXPECT_EQ(c.expected, ComposeAt(Filled(4, 2, kWhite), Filled(2, 2, kRed), c.x, c.y)) << c.what;
  }
}

TEST_F(Compose, OtherDepthsComeBackUnchanged) {
  static const uint8_t kStripes[] = {0xAA, 0, 0x55, 0};  // 8 x 2 monochrome rows of 2 bytes
  // The bitmaps of all three cases exist before the loop starts; ComposeAt deletes each pair as
  // its case runs. The monochrome overlays are created without initial bits, so their content is
  // undefined, which does not matter as nothing of them may reach the result.
  struct Case {
    const char* what;
    HBITMAP base, overlay;
  } cases[] = {
      {"monochrome base and overlay", CreateBitmap(8, 2, 1, 1, kStripes),
       CreateBitmap(4, 2, 1, 1, 0)},
      {"24-bit base, monochrome overlay", Filled(8, 2, kWhite), CreateBitmap(4, 2, 1, 1, 0)},
      {"monochrome base, 24-bit overlay", CreateBitmap(8, 2, 1, 1, kStripes), Filled(4, 2, kRed)},
  };
  for (const Case& c : cases) {
    ASSERT_NE(0, c.base);
    ASSERT_NE(0, c.overlay);
    // Read first, because ComposeAt deletes the base.
    std::vector<COLORREF> before = Pixels(c.base);
    EXPECT_EQ(before, ComposeAt(c.base, c.overlay, 0, 0)) << c.what;
  }
}

TEST_F(Compose, NoMemoryGivesNoBitmapAndKeepsNothing) {
  for (int nth = 1; nth <= 4; nth++) {
    HBITMAP base = Filled(4, 2, kWhite), overlay = Filled(2, 2, kRed);
    // Counted once base and overlay exist, so that both are in the two counts and a difference
    // comes from the composition.
    auto live = testing_controls::LiveObjects();
    // A retry question such as the one in AllocGlobalBlock ends on Cancel; any other answer would
    // repeat the allocation.
    run::SetAnswerPolicy(run::AnswerPolicy::Cancel);
    testing_controls::FailCall(testing_controls::Fault::GlobalAlloc, nth, 0);
    // Expecting 0 in all four passes also requires that the composition fails whichever of the
    // first four allocations is refused.
    EXPECT_EQ(0, ComposeMaskedPicture(hMainWnd, base, overlay, 0, 0, 0, 0, 255, 0, 255))
        << "allocation " << nth;
    // Fault and answer are put back before the next pass builds its bitmaps.
    testing_controls::ClearFaults();
    run::SetAnswerPolicy(run::AnswerPolicy::Default);
    EXPECT_EQ(live, testing_controls::LiveObjects()) << "allocation " << nth;
    DeleteObject(base);
    DeleteObject(overlay);
  }
}

}  // namespace
