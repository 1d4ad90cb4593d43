// The masked composition on an 8-bit display: indexes are copied unchanged,
// the overlay's colour table decides what is transparent, and the row padding
// of an overlay whose width is not a multiple of 4 is written too.
#include "tests/anim/harness.h"
#include "tests/support/palette.h"

namespace {

using animtest::Pixels;

constexpr COLORREF kDark = RGB(10, 10, 10);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
enum { D, W, R, K };  // palette indexes: dark, white, red (or green), key

// An 8-bit bitmap of palette indexes, row by row from the top.
HBITMAP Bitmap8(int width, int height, const std::vector<uint8_t>& indexes, HPALETTE palette) {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info = {};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = width;
  info.header.biHeight = height;
  info.header.biPlanes = 1;
  info.header.biBitCount = 8;
  UINT count = GetPaletteEntries(palette, 0, 256, nullptr);
  std::vector<PALETTEENTRY> entries(count);
  GetPaletteEntries(palette, 0, count, entries.data());
  info.header.biClrUsed = count;
  for (UINT i = 0; i < count; i++)
    info.colours[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
  int row = (width + 3) / 4 * 4;
  std::vector<uint8_t> bits(static_cast<size_t>(row) * height, 0);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) bits[(height - 1 - y) * row + x] = indexes[y * width + x];
  HDC dc = GetDC(hMainWnd);
  HPALETTE old = SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  HBITMAP bitmap =
      CreateDIBitmap(dc, &info.header, CBM_INIT, bits.data(), (BITMAPINFO*)&info, DIB_RGB_COLORS);
  SelectPalette(dc, old, FALSE);
  ReleaseDC(hMainWnd, dc);
  return bitmap;
}

class Compose8 : public ::testing::Test {
 protected:
  void SetUp() override {
    animtest::StartProgram(8);
    base_palette_ = testsupport::MakePalette({kDark, kWhite, kRed, kMagenta}, PC_NOCOLLAPSE);
  }
  void TearDown() override { DeleteObject(base_palette_); }

  // A 5 x 2 overlay with a key pixel in each row, at (2, 0) on a white
  // 16 x 2 base; the result's colours in the base's palette.
  std::vector<COLORREF> Compose(HPALETTE overlayPalette, COLORREF key, int16_t range) {
    HBITMAP base = Bitmap8(16, 2, std::vector<uint8_t>(32, W), base_palette_);
    HBITMAP overlay = Bitmap8(5, 2, {R, K, R, R, R, R, R, K, R, R}, overlayPalette);
    nKeyRange = range;
    HBITMAP result = ComposeMaskedPicture(hMainWnd, base, overlay, base_palette_, overlayPalette, 2,
                                          0, GetRValue(key), GetGValue(key), GetBValue(key));
    EXPECT_NE(0, result);
    std::vector<COLORREF> out = Pixels(result, base_palette_);
    DeleteObject(result);
    DeleteObject(base);
    DeleteObject(overlay);
    return out;
  }

  HPALETTE base_palette_;
};

TEST_F(Compose8, PaddingIsWrittenWhereItsColourIsOutsideTheKey) {
  // Three padding bytes (index 0, dark) follow each 5-pixel row.
  std::vector<COLORREF> expected = {
      kWhite, kWhite, kRed,   kWhite, kRed,   kRed,   kRed,   kDark,
      kDark,  kDark,  kWhite, kWhite, kWhite, kWhite, kWhite, kWhite,  //
      kWhite, kWhite, kRed,   kRed,   kWhite, kRed,   kRed,   kDark,
      kDark,  kDark,  kWhite, kWhite, kWhite, kWhite, kWhite, kWhite};
  EXPECT_EQ(expected, Compose(base_palette_, kMagenta, 5));
}

TEST_F(Compose8, PaddingInsideTheKeyIsLeftOut) {
  std::vector<COLORREF> out = Compose(base_palette_, kDark, 0);
  for (int y = 0; y < 2; y++) {
    EXPECT_EQ(kMagenta, out[y * 16 + 3 + y]) << "the magenta pixel is not the key now";
    for (int x = 7; x < 10; x++) EXPECT_EQ(kWhite, out[y * 16 + x]);
  }
}

TEST_F(Compose8, IndexesAreCopiedAndTheOverlayTableDecidesTransparency) {
  // The overlay's own palette has green at index 2 and the key at index 1.
  HPALETTE own = testsupport::MakePalette({kDark, kMagenta, kGreen, kWhite}, PC_NOCOLLAPSE);
  std::vector<COLORREF> out = Compose(own, kMagenta, 0);
  DeleteObject(own);
  EXPECT_EQ(kRed, out[2]) << "index 2 shows the base palette's colour";
  EXPECT_EQ(kMagenta, out[3]) << "index 3 is not the key in the overlay's table";
}

}  // namespace
