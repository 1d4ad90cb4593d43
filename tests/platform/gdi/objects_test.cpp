// The object table, stock objects, selection and saved context states.
#include "gdi/objects.h"
#include "gdi_fixture.h"

namespace {

// Each test makes GDI objects on a fresh screen, calls the API and checks both the return values
// and which objects are still held. Objects are held by contexts, in their current and saved
// states, and a held object refuses deletion. So a test first selects the earlier object back,
// restores the state or deletes the context, and only then deletes the object. The inherited
// TearDown expects an empty table of live objects, so a skipped deletion fails the test even when
// its own checks pass.
class ObjectsTest : public GdiTest {};

// Gives a context the brush and other values than the defaults in every
// attribute that SaveDC keeps.
void ChangeAttributes(HDC dc, HBRUSH brush) {
  SelectObject(dc, brush);
  SetBkColor(dc, RGB(2, 2, 2));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(3, 3, 3));
  SetWindowOrg(dc, 5, 6);
  // Clip rectangles are in logical units, so this comes after the origin is moved: with (5, 6) as
  // origin, logical (0, 0) lies at device (-5, -6).
  IntersectClipRect(dc, 0, 0, 1, 1);
}

TEST_F(ObjectsTest, StockObjectsAreSharedAndNeverDeleted) {
  for (int i : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH,
                WHITE_PEN, BLACK_PEN, NULL_PEN, OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT,
                SYSTEM_FONT, DEVICE_DEFAULT_FONT, DEFAULT_PALETTE, SYSTEM_FIXED_FONT}) {
    HGDIOBJ h = GetStockObject(i);
    EXPECT_NE(h, 0) << i;
    EXPECT_EQ(GetStockObject(i), h) << i;
    EXPECT_FALSE(DeleteObject(h)) << i;
  }
  // The stock indexes have a hole at 9, between NULL_PEN (8) and OEM_FIXED_FONT (10), and end at
  // SYSTEM_FIXED_FONT (16).
  EXPECT_EQ(GetStockObject(9), 0);
  EXPECT_EQ(GetStockObject(17), 0);
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  RECT r{0, 0, 2, 1};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  // The right edge is exclusive, so x = 1 is the last pixel the 2 x 1 rectangle fills.
  EXPECT_EQ(ScreenAt(1, 0), RGB(192, 192, 192));
  DeleteDC(dc);
}

TEST_F(ObjectsTest, SelectedObjectsAreNotDeletedAndCountsFollowTheTable) {
  HDC dc = CreateCompatibleDC(0);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, nullptr);
  // Only the objects made here count: the memory context's own initial bitmap does not appear, or
  // the bitmap count would be 2.
  EXPECT_EQ(testing_controls::LiveObjects(),
            (std::map<std::string, int>{{"dc", 1}, {"pen", 1}, {"brush", 1}, {"bitmap", 1}}));
  // SelectObject returns the object it replaces, which shows here what a new context holds.
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  HGDIOBJ firstBitmap = SelectObject(dc, bitmap);
  EXPECT_NE(firstBitmap, 0);  // the 1 x 1 monochrome bitmap of a new memory context
  BITMAP bm{};
  GetObject(firstBitmap, sizeof bm, &bm);
  EXPECT_EQ((std::vector<int>{bm.bmWidth, bm.bmHeight, bm.bmBitsPixel}),
            (std::vector<int>{1, 1, 1}));
  for (HGDIOBJ h :
       {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(bitmap)})
    EXPECT_FALSE(DeleteObject(h));
  // A bitmap goes into one memory context at a time, never a screen one.
  HDC other = CreateCompatibleDC(0);
  // The bitmap is still selected in dc, so a second memory context must refuse it.
  EXPECT_EQ(SelectObject(other, bitmap), 0);
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(SelectObject(screen, bitmap), 0);
  // Selecting the pen already in place returns the pen itself and must not hold it twice: the
  // single replacement on the next line has to be enough for its deletion below.
  EXPECT_EQ(SelectObject(dc, pen), pen);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SelectObject(dc, firstBitmap);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen));  // gone
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_EQ(SelectObject(dc, bitmap), 0);  // a stale handle names nothing
  EXPECT_TRUE(DeleteDC(other));
  EXPECT_TRUE(DeleteDC(screen));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
}

TEST_F(ObjectsTest, HandlesAreNotReusedSoon) {
  HBRUSH first = CreateSolidBrush(0);
  DeleteObject(first);
  HBRUSH second = CreateSolidBrush(0);
  // Nothing is created between the deletion and the second brush, so the freed handle would be the
  // easiest one to give out again.
  EXPECT_NE(first, second);
  DeleteObject(second);
}

// Creates and deletes brushes until the handles have wrapped and climbed past the one still in
// use. If kept were 10, the loop would see 11 and up, then a lower handle such as 3, and end at
// the first one above 10.
TEST_F(ObjectsTest, HandlesGoRoundTheRangeAndSkipLiveObjects) {
  HBRUSH kept = CreateSolidBrush(RGB(1, 2, 3));
  HDC first = CreateCompatibleDC(0), second = CreateCompatibleDC(0);
  HBITMAP b = CreateCompatibleBitmap(second, 2, 2);
  SelectObject(second, b);
  DeleteDC(first);  // the other context still holds the bitmap
  EXPECT_FALSE(DeleteObject(b));
  HBRUSH previous = kept;
  bool wrapped = false, passedKept = false;
  while (!passedKept) {
    HBRUSH h = CreateSolidBrush(0);
    // This must stop the test, not just record a failure: a handle of 0 never exceeds kept, so the
    // loop would not end.
    ASSERT_NE(h, 0);
    ASSERT_NE(h, kept);
    wrapped = wrapped || h < previous;
    // The wrap has to come first, because the handles given out right after kept are already
    // greater than it.
    passedKept = wrapped && h > kept;
    previous = h;
    DeleteObject(h);
  }
  // The live brush still resolves to its own colour after the whole range has gone by.
  EXPECT_EQ(gdi::Find<gdi::Brush>(kept)->color, RGB(1, 2, 3));
  DeleteDC(second);
  EXPECT_TRUE(DeleteObject(b));
  DeleteObject(kept);
}

TEST_F(ObjectsTest, DeletingAContextReleasesWhatItHeld) {
  HDC dc = CreateCompatibleDC(0);
  HBITMAP b = CreateCompatibleBitmap(dc, 4, 4);  // like its monochrome bitmap
  BITMAP bm{};
  GetObject(b, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  SelectObject(dc, b);
  DeleteDC(dc);
  // The bitmap was never selected out, so only the deletion of the context can have released it.
  EXPECT_TRUE(DeleteObject(b));
}

TEST_F(ObjectsTest, SaveAndRestoreContextStates) {
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  SetBkColor(dc, RGB(1, 1, 1));
  int level = SaveDC(dc);
  // SaveDC returns the depth of the stack after the save, so the levels count from 1.
  EXPECT_EQ(level, 1);
  ChangeAttributes(dc, brush);
  EXPECT_EQ(SaveDC(dc), 2);
  EXPECT_FALSE(DeleteObject(brush));  // held by the current and saved states
  // A level of -1 pops the newest state. It was saved after the changes, so the colour stays
  // RGB(2, 2, 2) while the depth falls from 2 to 1.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetBkColor(dc), RGB(2, 2, 2));
  // A positive level names the state to go back to, here the one saved before ChangeAttributes
  // ran.
  EXPECT_TRUE(RestoreDC(dc, level));
  EXPECT_EQ(GetBkColor(dc), RGB(1, 1, 1));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetWindowOrg(dc), 0u);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  // The narrow clip is gone and the box is the whole 64 x 48 screen again.
  EXPECT_EQ((std::vector<int>{box.right, box.bottom}), (std::vector<int>{64, 48}));
  EXPECT_FALSE(RestoreDC(dc, 1));  // no level left
  // Neither the current state nor a saved one holds the brush any more.
  EXPECT_TRUE(DeleteObject(brush));
  DeleteDC(dc);
}

// A context made in the storage of a deleted one starts as any new context.
TEST_F(ObjectsTest, AContextInTheStorageOfADeletedOneStartsAsNew) {
  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  HDC old = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  ChangeAttributes(old, brush);
  SaveDC(old);
  // The brush is held twice at this point, by the current state and by the saved one, and deleting
  // the context has to release both.
  DeleteDC(old);
  EXPECT_TRUE(DeleteObject(brush));  // held by nothing
  HDC dc = CreateCompatibleDC(0);
  // The brush returned is the one the new context started with, so this would reveal a brush left
  // over from the old one.
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetWindowOrg(dc), 0u);
  EXPECT_FALSE(RestoreDC(dc, -1));               // no saved state
  HBITMAP b = CreateCompatibleBitmap(dc, 4, 4);  // like its monochrome bitmap
  BITMAP bm{};
  GetObject(b, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HGDIOBJ first = SelectObject(dc, b);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  // The clip box follows the selected 4 x 4 bitmap, not the narrow clip set in the old context.
  EXPECT_EQ((std::vector<int>{box.right, box.bottom}), (std::vector<int>{4, 4}));
  SelectObject(dc, first);
  DeleteObject(b);
  DeleteDC(dc);
}

TEST_F(ObjectsTest, DeviceCapsOfEachDisplay) {
  struct Case {
    // NUMCOLORS is -1 above 8 bits, while the 8-bit display reports its 20 static colours and a
    // palette of 256 entries.
    int depth;
    int bits, colors, palette, rasterPalette;
  } cases[] = {{24, 24, -1, 0, 0}, {16, 16, -1, 0, 0}, {8, 8, 20, 256, RC_PALETTE}};
  for (const Case& c : cases) {
    StartScreen(320, 200, c.depth);
    // The device name matches in mixed case too.
    HDC dc = CreateDC("Display", nullptr, nullptr, nullptr);
    EXPECT_EQ(
        (std::vector<int>{
            GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, BITSPIXEL),
            GetDeviceCaps(dc, PLANES), GetDeviceCaps(dc, NUMCOLORS), GetDeviceCaps(dc, SIZEPALETTE),
            GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, GetDeviceCaps(dc, LOGPIXELSY)}),
        (std::vector<int>{320, 200, c.bits, 1, c.colors, c.palette, c.rasterPalette, 96}));
    // The buffer has no row padding at this width: 320 x 200 pixels take 192000 bytes at 24 bits,
    // 128000 at 16 and 64000 at 8.
    EXPECT_EQ(gdi::Screen().pixels.size(), 320u * 200 * (c.depth / 8));
    DeleteDC(dc);
  }
  EXPECT_EQ(CreateDC("PRINTER", nullptr, nullptr, nullptr), 0);
}

TEST_F(ObjectsTest, CreationFailsOnDemand) {
  using testing_controls::Fault;
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  // A requested fault hits the next call of that kind only: below, the second CreateBitmap and the
  // second CreatePatternBrush succeed.
  testing_controls::FailCall(Fault::CreateCompatibleDC);
  EXPECT_EQ(CreateCompatibleDC(screen), 0);
  testing_controls::FailCall(Fault::CreateBitmap);
  EXPECT_EQ(CreateBitmap(8, 8, 1, 1, nullptr), 0);
  HBITMAP b = CreateBitmap(8, 8, 1, 1, nullptr);
  testing_controls::FailCall(Fault::CreatePatternBrush);
  EXPECT_EQ(CreatePatternBrush(b), 0);
  HBRUSH brush = CreatePatternBrush(b);
  EXPECT_NE(brush, 0);
  // Formats other than monochrome and the display's are refused.
  EXPECT_EQ(CreateBitmap(8, 8, 1, 8, nullptr), 0);
  DeleteObject(brush);
  DeleteObject(b);
  DeleteDC(screen);
}

}  // namespace
