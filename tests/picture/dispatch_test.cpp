// The load dispatcher: which files go to the script loader, and the replace,
// plain draw and masked draw branches with what each leaves of the state.
#include "support.h"

namespace picture_test {
namespace {

Bytes Picture24(int width, int height) {
  BitmapSpec spec;
  spec.bits = 24;
  spec.width = width;
  spec.height = height;
  return MakeBitmap(spec);
}

// 24-bit rows (bottom-up) of one colour, with `key` in the left half.
Bytes HalfKeyed(int width, int height, RGBQUAD colour, RGBQUAD key) {
  BitmapSpec spec;
  spec.bits = 24;
  spec.width = width;
  spec.height = height;
  Bytes file = MakeBitmap(spec);
  // The file header holds the offset of the pixel data at byte 10. All rows get the same content,
  // so their bottom-up order makes no difference.
  size_t at = Get32(file, 10);
  long row = RowBytes(24, width);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      // With width 20, columns 0 to 9 get the key and 10 to 19 the colour.
      RGBQUAD c = x < width / 2 ? key : colour;
      uint8_t* px = &file[at + y * row + 3 * x];
      px[0] = c.rgbBlue, px[1] = c.rgbGreen, px[2] = c.rgbRed;
    }
  return file;
}

// The current picture is global state that outlives a test, so each test loads its own base or
// calls ForgetCurrent before it relies on what is current.
class Dispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    bDrawOnCurrent = 0;
    bMaskedDraw = 0;
    // The scroll tests need this size: an 800 x 600 picture has to be scrolled in it, a 50 x 40
    // one fits.
    MoveWindow(hScreenWnd, 0, 0, 640, 480, TRUE);
    Pump();
  }
  // Sets both mode flags on each call, so a mode never carries over from the load before. The
  // result is 0 when the file was read and 1 when it was not.
  static int16_t Load(const std::string& name, int16_t onCurrent = 0, int16_t masked = 0) {
    bDrawOnCurrent = onCurrent;
    bMaskedDraw = masked;
    return LoadAndShowPicture(hMainWnd, scratchDos.c_str(), name.c_str());
  }
  // base.bmp, a 24-bit picture, and keyed.pic to draw on it at (5, 6): 20 x 10
  // pixels of RGB(30, 200, 10) whose left half is the key, RGB(255, 0, 255).
  static void WriteBaseAndKeyed() {
    // RGBQUAD lists blue first, so {10, 200, 30, 0} is RGB(30, 200, 10).
    RGBQUAD key = {255, 0, 255, 0}, colour = {10, 200, 30, 0};
    Scratch("base.bmp", Picture24(60, 40));
    Scratch("keyed.pic", MakeContainer(HalfKeyed(20, 10, colour, key), 0, 5, 6));
  }
  static void ForgetCurrent() {
    // The objects are deleted while their handles are still known, which keeps the Live counts of
    // the tests in balance.
    if (hCurrentBitmap) DeleteObject(hCurrentBitmap);
    if (hCurrentPalette) DeleteObject(hCurrentPalette);
    ClearCurrentPicture();
  }
};

// Every name gets the same valid bitmap, so only the name can make the outcome differ: the script
// loader returns 1 and leaves no picture, the reader returns 0 and sets one.
TEST_F(Dispatcher, ExtensionDecidesTheScriptLoader) {
  struct Case {
    const char* name;
    bool script;
  } cases[] = {
      // The extension is up to three characters behind the last dot, whatever
      // their case: "rud" of pic.rudx, "bca" of pic.bcax.
      {"PIC.RUD", true}, {"pic.Rud", true},      {"pic.rudx", true}, {"pic.bcax", false},
      {"rud", false},    {"pic.", false},        {"pic", false},     {"pic.bmp", false},
      {"pic.r", false},  {"pic.rud.bmp", false},
  };
  Bytes file = Picture24(4, 4);
  for (const Case& c : cases) {
    Scratch(c.name, file);
    // A failed load keeps the current picture, so without this the bitmap of an earlier case would
    // hide that the script loader was taken.
    ForgetCurrent();
    int16_t result = Load(c.name);
    // The loader finds no script in a bitmap file; the reader shows it.
    EXPECT_EQ(c.script ? 1 : 0, result) << c.name;
    EXPECT_EQ(c.script, hCurrentBitmap == 0) << c.name;
  }
}

TEST_F(Dispatcher, ReplaceAnnouncesTheNewPicture) {
  Scratch("first.bmp", Picture24(800, 600));
  Scratch("second.bmp", Picture24(50, 40));
  ForgetCurrent();
  // Counted with no current picture, so exactly one bitmap more may be alive at the end, although
  // four pictures were loaded.
  int bitmaps = Live("bitmap");
  size_t commands = hostCommands.size();
  // Drawing onto no picture replaces as well.
  for (int16_t onCurrent : {0, 1}) {
    ASSERT_EQ(0, Load("first.bmp"));
    // Scrolled away from the top first, so that the 0 expected after the second load is a real
    // reset.
    SendMessage(hScreenWnd, WM_VSCROLL, SB_BOTTOM, 0);
    ASSERT_NE(0, nScrollPosY);
    // In the second turn the draw flag is set but there is nothing to draw on, and the load must
    // act as a replacement.
    if (onCurrent) ForgetCurrent();
    ASSERT_EQ(0, Load("second.bmp", onCurrent));
    // The limits are the last coordinates, not the size: 50 x 40 gives 49 and 39.
    EXPECT_EQ(49, nPictureMaxX) << onCurrent;
    EXPECT_EQ(39, nPictureMaxY) << onCurrent;
    EXPECT_EQ(0, nScrollPosY) << onCurrent;
    EXPECT_EQ(0, nScrollMaxY) << onCurrent;
    EXPECT_EQ(0, nScrollMaxX) << onCurrent;
    EXPECT_EQ(HOST_NEW_PICTURE, hostCommands.back()) << onCurrent;
  }
  // Two loads in each of two turns, and one command to the host for each.
  EXPECT_EQ(commands + 4, hostCommands.size());
  EXPECT_EQ(bitmaps + 1, Live("bitmap"));
}

TEST_F(Dispatcher, PlainDrawLandsAtThePlacement) {
  Bytes base = Picture24(200, 150);
  Bytes overlay = Picture24(20, 10);
  Scratch("base.bmp", base);
  Scratch("over.bmp", overlay);
  Scratch("over.pic", MakeContainer(overlay, 0, 100, 50));
  Scratch("huge.bmp", Picture24(1000, 800));
  Reference b(base), o(overlay);
  struct Case {
    // The container carries its placement, here (100, 50); a bare bitmap has none and lands at the
    // origin.
    const char* file;
    int x, y;
  } cases[] = {{"over.pic", 100, 50}, {"over.bmp", 0, 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(0, Load("base.bmp"));
    HBITMAP current = hCurrentBitmap;
    size_t commands = hostCommands.size();
    ASSERT_EQ(0, Load(c.file, 1));
    // A plain draw paints into the existing bitmap, so the handle stays the same and the host is
    // told of no new picture.
    EXPECT_EQ(current, hCurrentBitmap) << c.file;
    EXPECT_EQ(commands, hostCommands.size()) << c.file;
    // The first and last pixels of the 20 x 10 overlay must be its own, and the neighbours just
    // right of it and just below it still the base's. For over.pic these are (100, 50), (119, 59),
    // (120, 50) and (100, 60).
    EXPECT_EQ(o.At(0, 0), BitmapPixel(hCurrentBitmap, 0, c.x, c.y)) << c.file;
    EXPECT_EQ(o.At(19, 9), BitmapPixel(hCurrentBitmap, 0, c.x + 19, c.y + 9)) << c.file;
    EXPECT_EQ(b.At(c.x + 20, c.y), BitmapPixel(hCurrentBitmap, 0, c.x + 20, c.y)) << c.file;
    EXPECT_EQ(b.At(c.x, c.y + 10), BitmapPixel(hCurrentBitmap, 0, c.x, c.y + 10)) << c.file;
  }
  // A larger picture drawn on keeps the size and the scroll state.
  Scratch("base.bmp", Picture24(800, 600));
  ASSERT_EQ(0, Load("base.bmp"));
  // Both scroll positions are moved off 0, so that a draw which resets them is noticed.
  SendMessage(hScreenWnd, WM_HSCROLL, SB_RIGHT, 0);
  SendMessage(hScreenWnd, WM_VSCROLL, SB_LINEDOWN, 0);
  int16_t state[] = {nScrollPosX, nScrollPosY,  nScrollMaxX,
                     nScrollMaxY, nPictureMaxX, nPictureMaxY};
  ASSERT_EQ(0, Load("huge.bmp", 1));
  int16_t after[] = {nScrollPosX, nScrollPosY,  nScrollMaxX,
                     nScrollMaxY, nPictureMaxX, nPictureMaxY};
  EXPECT_EQ(std::vector<int16_t>(state, state + 6), std::vector<int16_t>(after, after + 6));
  EXPECT_EQ(800, BitmapSize(hCurrentBitmap).cx);
}

TEST_F(Dispatcher, MaskedDrawLeavesTheKeyOut) {
  WriteBaseAndKeyed();
  Reference b(ReadHostFile(scratchHost + "base.bmp"));
  ASSERT_EQ(0, Load("base.bmp"));
  HBITMAP before = hCurrentBitmap;
  // Must be the same colour that WriteBaseAndKeyed puts in the left half.
  nKeyRed = 255, nKeyGreen = 0, nKeyBlue = 255, nKeyRange = 0;
  int bitmaps = Live("bitmap");
  ASSERT_EQ(0, Load("keyed.pic", 1, 1));
  // Unlike a plain draw, a masked draw builds a new bitmap and makes it current. The unchanged
  // count shows that the old one was deleted.
  EXPECT_NE(before, hCurrentBitmap);
  EXPECT_EQ(bitmaps, Live("bitmap"));
  // The overlay covers x 5 to 24 and y 6 to 15, and its key half ends at x 14. So (5, 6) still
  // shows the base, (15, 6) is the first coloured pixel, (24, 15) the last, and (25, 15) lies
  // outside.
  EXPECT_EQ(b.At(5, 6), BitmapPixel(hCurrentBitmap, 0, 5, 6));
  EXPECT_EQ(RGB(30, 200, 10), BitmapPixel(hCurrentBitmap, 0, 15, 6));
  EXPECT_EQ(RGB(30, 200, 10), BitmapPixel(hCurrentBitmap, 0, 24, 15));
  EXPECT_EQ(b.At(25, 15), BitmapPixel(hCurrentBitmap, 0, 25, 15));
}

TEST_F(Dispatcher, FailedMaskedDrawKeepsTheCurrentPicture) {
  WriteBaseAndKeyed();
  Reference b(ReadHostFile(scratchHost + "base.bmp"));
  ASSERT_EQ(0, Load("base.bmp"));
  HBITMAP before = hCurrentBitmap;
  int objects = Live("bitmap") + Live("palette") + Live("global");
  // The reader's bitmap is made; the composition's is refused.
  testing_controls::FailCall(testing_controls::Fault::CreateDIBitmap, 2);
  // The result is 0 even though nothing was drawn: the file itself was read, and a failed
  // composition is not reported as an unreadable file.
  EXPECT_EQ(0, Load("keyed.pic", 1, 1));
  testing_controls::ClearFaults();
  EXPECT_EQ(before, hCurrentBitmap);
  EXPECT_EQ(objects, Live("bitmap") + Live("palette") + Live("global"));
  // This pixel lies in the coloured half and would be RGB(30, 200, 10) had the draw gone through.
  EXPECT_EQ(b.At(15, 6), BitmapPixel(hCurrentBitmap, 0, 15, 6));
}

TEST_F(Dispatcher, UnreadableFileChangesNothing) {
  Scratch("base.bmp", Picture24(800, 600));
  ASSERT_EQ(0, Load("base.bmp"));
  // One line down gives a position that a wrongly reset scroll state would lose.
  SendMessage(hScreenWnd, WM_VSCROLL, SB_LINEDOWN, 0);
  HBITMAP bitmap = hCurrentBitmap;
  HPALETTE palette = hCurrentPalette;
  int16_t state[] = {nScrollPosX, nScrollPosY,  nScrollMaxX,
                     nScrollMaxY, nPictureMaxX, nPictureMaxY};
  int objects = Live("bitmap") + Live("palette") + Live("global");
  Bytes cut = ReadHostFile(FixtureDir() + "small8.bmp");
  cut.resize(1100);  // the palette is made, the pixels are missing
  Scratch("cut.bmp", cut);
  // Both failures, a file that breaks off and one that does not exist, are tried for replacing and
  // for drawing on.
  for (int16_t onCurrent : {0, 1}) {
    EXPECT_EQ(1, Load("cut.bmp", onCurrent));
    EXPECT_EQ(1, Load("missing.bmp", onCurrent));
  }
  int16_t after[] = {nScrollPosX, nScrollPosY,  nScrollMaxX,
                     nScrollMaxY, nPictureMaxX, nPictureMaxY};
  EXPECT_EQ(std::vector<int16_t>(state, state + 6), std::vector<int16_t>(after, after + 6));
  EXPECT_EQ(bitmap, hCurrentBitmap);
  EXPECT_EQ(palette, hCurrentPalette);
  // The cut file fails after its palette was made, so equal counts mean that the reader gave back
  // what it had created by then.
  EXPECT_EQ(objects, Live("bitmap") + Live("palette") + Live("global"));
}

}  // namespace
}  // namespace picture_test
