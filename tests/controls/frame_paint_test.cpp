// The frame control's paint: decoration kinds to the pixel, picture frames
// that centre or cut their bitmap, icon mode, buttons and their indicator.
#include "support.h"

namespace controls_test {
namespace {

// Creates real frame controls and reads single pixels back through PixelOf, at positions relative
// to the window's own corner. The decoration kinds run as a table: a KindCase carries a kind, a
// size and the colours expected, and FrameKinds paints one window for it. The picture and button
// tests steer the same control through its text and its window words, from which it takes the
// bitmap, the state, the icon and the indicator's colour. After setting a window word a test
// invalidates and updates the window before it reads pixels.
struct Pixel {
  int x, y;
  COLORREF colour;
};

// The table fills this by position, so the order of the members matters. The text in what serves
// to name the case in a failure message.
struct KindCase {
  const char* what;
  int kind;
  int cx, cy;
  std::vector<Pixel> pixels;
};

class FrameKinds : public ::testing::TestWithParam<KindCase> {};

// Failed pixels are reported with EXPECT, so the loop goes on to the other pixels and still
// reaches DestroyWindow.
TEST_P(FrameKinds, DrawsItsLines) {
  const KindCase& c = GetParam();
  HWND hwnd = MakeFrame(c.kind, "", 20, 20, c.cx, c.cy);
  for (const Pixel& p : c.pixels)
    EXPECT_EQ(PixelOf(hwnd, p.x, p.y), p.colour) << c.what << " at " << p.x << "," << p.y;
  DestroyWindow(hwnd);
}

// Fill of the green panel, and of a button's indicator while its toggle word is 1.
const COLORREF kGreen = RGB(0, 255, 0);

// The corner pixels show which line wins where two meet. In the sunken 10x10 case the gray lines
// stop at (8, 0) and (0, 8), and white owns (9, 0), (0, 9) and (9, 9). In kind 2 the gray top line
// runs the full width instead, so (9, 0) is gray although (9, 5) below it is plain background.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameKinds,
    ::testing::Values(
        KindCase{"sunken 10x10",
                 1,
                 10,
                 10,
                 {{0, 0, kShadow},
                  {5, 0, kShadow},
                  {8, 0, kShadow},
                  {0, 5, kShadow},
                  {0, 8, kShadow},
                  {9, 0, kWhite},
                  {0, 9, kWhite},
                  {9, 9, kWhite},
                  {9, 5, kWhite},
                  {5, 9, kWhite},
                  {1, 1, kLtGray},
                  {8, 8, kLtGray}}},
        KindCase{
            "gray top and left, white bottom",
            2,
            10,
            10,
            {{5, 0, kShadow}, {0, 5, kShadow}, {5, 9, kWhite}, {9, 5, kLtGray}, {9, 0, kShadow}}},
        KindCase{"gray top, white right and bottom",
                 3,
                 10,
                 10,
                 {{5, 0, kShadow}, {0, 5, kLtGray}, {9, 5, kWhite}, {5, 9, kWhite}}},
        KindCase{
            "gray top only",
            4,
            10,
            10,
            {{0, 0, kShadow}, {9, 0, kShadow}, {0, 5, kLtGray}, {9, 5, kLtGray}, {5, 9, kLtGray}}},
        KindCase{
            "white bottom only",
            5,
            10,
            10,
            {{5, 0, kLtGray}, {0, 5, kLtGray}, {9, 5, kLtGray}, {0, 9, kWhite}, {9, 9, kWhite}}},
        KindCase{"black right",
                 6,
                 10,
                 10,
                 {{5, 0, kShadow},
                  {0, 5, kShadow},
                  {5, 9, kWhite},
                  {9, 0, kBlack},
                  {9, 5, kBlack},
                  {9, 9, kBlack}}},
        KindCase{"black left",
                 7,
                 10,
                 10,
                 {{5, 0, kShadow},
                  {0, 0, kBlack},
                  {0, 5, kBlack},
                  {0, 9, kBlack},
                  {9, 5, kWhite},
                  {5, 9, kWhite}}},
        KindCase{
            "black bottom",
            8,
            10,
            10,
            {{5, 0, kShadow}, {0, 9, kBlack}, {5, 9, kBlack}, {9, 9, kBlack}, {0, 5, kLtGray}}},
        KindCase{"black top",
                 9,
                 10,
                 10,
                 {{0, 0, kBlack}, {9, 0, kBlack}, {5, 9, kWhite}, {0, 5, kLtGray}}},
        KindCase{
            "etched column",
            10,
            10,
            10,
            {{0, 0, kShadow}, {0, 9, kShadow}, {1, 0, kWhite}, {1, 9, kWhite}, {2, 5, kLtGray}}},
        KindCase{"etched row one pixel high",
                 11,
                 20,
                 1,
                 {{0, 0, kShadow}, {10, 0, kShadow}, {19, 0, kShadow}}},
        KindCase{
            "etched row",
            11,
            20,
            4,
            {{0, 0, kShadow}, {19, 0, kShadow}, {0, 1, kWhite}, {19, 1, kWhite}, {5, 2, kLtGray}}},
        KindCase{"green panel",
                 12,
                 10,
                 10,
                 {{0, 0, kShadow},
                  {0, 8, kShadow},
                  {1, 1, kGreen},
                  {8, 8, kGreen},
                  {9, 5, kWhite},
                  {5, 9, kWhite}}},
        KindCase{"red panel",
                 13,
                 10,
                 10,
                 {{0, 0, kShadow}, {1, 1, RGB(255, 0, 0)}, {8, 8, RGB(255, 0, 0)}, {9, 9, kWhite}}},
        KindCase{
            "cyan panel",
            14,
            10,
            10,
            {{0, 0, kShadow}, {1, 1, RGB(0, 255, 255)}, {8, 8, RGB(0, 255, 255)}, {9, 9, kWhite}}},
        KindCase{"kind without meaning",
                 40,
                 10,
                 10,
                 {{0, 0, kLtGray}, {9, 9, kLtGray}, {5, 5, kLtGray}}}));

// A picture frame copies its bitmap inside a one-pixel margin: centred when
// it fits, cut around its centre when it does not.
TEST(PictureFrame, CentresOrCutsItsBitmap) {
  TestPictures pictures;
  struct Case {
    const char* name;
    int firstColumn, lastColumn, firstSource;
  };
  // The 40x12 frame leaves 38x10 inside its margin. COLS64 is too wide, so (64 - 38) / 2 = 13
  // source columns are skipped and columns 1 to 38 show sources 13 to 50. COLS20 fits and starts
  // at (40 - 20) / 2 = 10, so columns 10 to 29 show sources 0 to 19.
  for (const Case& c : {Case{"COLS64", 1, 38, 13}, Case{"COLS20", 10, 29, 0}}) {
    HWND hwnd = MakeFrame(KC_PICTURE, c.name, 20, 20, 40, 12);
    for (int x = c.firstColumn; x <= c.lastColumn; x++) {
      // Rows 2 to 9 hold the 8 rows of the bitmap.
      EXPECT_EQ(PixelOf(hwnd, x, 2), ColumnColour(c.firstSource + x - c.firstColumn))
          << c.name << " column " << x;
      EXPECT_EQ(PixelOf(hwnd, x, 9), ColumnColour(c.firstSource + x - c.firstColumn))
          << c.name << " column " << x;
    }
    // Row 1 lies inside the edge but above the bitmap, which starts at (12 - 8) / 2 = 2. Columns 0
    // and 39 prove that the copy leaves the frame's lines alone.
    EXPECT_EQ(PixelOf(hwnd, 5, 1), kLtGray) << c.name;
    EXPECT_EQ(PixelOf(hwnd, 0, 5), kShadow) << c.name;
    EXPECT_EQ(PixelOf(hwnd, 39, 5), kWhite) << c.name;
    // The cut bitmap fills the inside from edge to edge, so just the centred one has background
    // beside it to check.
    if (c.firstColumn > 1) {
      EXPECT_EQ(PixelOf(hwnd, c.firstColumn - 1, 5), kLtGray) << c.name;
      EXPECT_EQ(PixelOf(hwnd, c.lastColumn + 1, 5), kLtGray) << c.name;
    }
    DestroyWindow(hwnd);
  }
}

TEST(PictureFrame, MissingBitmapOrNoRoomDrawsOnlyTheFrame) {
  TestPictures pictures;
  // Counted after the pictures object exists, so that it is part of both counts, and compared
  // again once both windows are gone. Equal counts mean that neither early way out of the paint
  // leaves an object behind.
  auto before = testing_controls::LiveObjects();
  HWND missing = MakeFrame(KC_PICTURE, "NO_SUCH_PICTURE", 20, 20, 40, 12);
  EXPECT_EQ(PixelOf(missing, 20, 6), kLtGray);
  // A width of 2 minus the two margin columns leaves 0 columns for the bitmap; the gray and white
  // edges take up the whole window.
  HWND narrow = MakeFrame(KC_PICTURE, "COLS64", 80, 20, 2, 12);
  EXPECT_EQ(PixelOf(narrow, 0, 5), kShadow);
  EXPECT_EQ(PixelOf(narrow, 1, 5), kWhite);
  DestroyWindow(missing);
  DestroyWindow(narrow);
  EXPECT_EQ(testing_controls::LiveObjects(), before);
}

// Icon mode: window word 2 indexes the icon table; the icon sits at (3, 3),
// or at (4, 4) while the text's state is "DOWN".
TEST(PictureFrame, IconModeDrawsTheTableEntry) {
  HICON hIcon = LoadIcon(hInstance, "ICON_1");
  // Without a real icon the first cases would be the same as the one with an empty table entry, so
  // the test stops here.
  ASSERT_NE(hIcon, 0);
  // Icon pixel (1, 3) is the frame's black edge, (2, 4) its dark yellow wood.
  const COLORREF kWood = RGB(128, 128, 0);
  struct Case {
    const char* text;
    WORD index;
    HICON entry;
    COLORREF at5x7;
  };
  // Client pixel (5, 7) tells the two positions apart: with the icon at (3, 3) it shows icon pixel
  // (2, 4), wood, and at (4, 4) it shows (1, 3), black. The lower-case text shows that the state
  // is compared without regard to case. An empty entry and index 150 both leave the background,
  // the latter although entry 3 is filled.
  for (const Case& c : {Case{"ICON_UP", 3, hIcon, kWood}, Case{"icon_down", 3, hIcon, kBlack},
                        Case{"ICON_UP", 3, 0, kLtGray}, Case{"ICON_UP", 150, hIcon, kLtGray}}) {
    ASSERT_EQ(SetControlIcon(3, c.entry), 0);
    HWND hwnd = MakeFrame(KC_PICTURE, c.text, 20, 20, 48, 48);
    // The index can be set once the window exists, and setting a window word repaints nothing,
    // hence the forced paint below.
    SetWindowWord(hwnd, KCW_ICON_INDEX, c.index);
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    EXPECT_EQ(PixelOf(hwnd, 5, 7), c.at5x7) << c.text << " index " << c.index;
    DestroyWindow(hwnd);
  }
  // The icon table outlives the window, so the entry is emptied for the tests that follow.
  SetControlIcon(3, 0);
}

// Buttons: black outline without its corners, raised or pressed edges, and
// the indicator's fill that follows the toggle word.
TEST(Buttons, RaisedPressedAndIndicator) {
  HWND hwnd = MakeFrame(KC_GREEN_BUTTON, "B_UP", 20, 20, 24, 20, 5);
  EXPECT_EQ(PixelOf(hwnd, 0, 0), kLtGray);
  EXPECT_EQ(PixelOf(hwnd, 23, 19), kLtGray);
  EXPECT_EQ(PixelOf(hwnd, 1, 0), kBlack);
  // In a 24x20 button the outline takes column 23 and row 19. Inside it the raised look has one
  // white column on the left, 1, and two gray ones on the right, 21 and 22.
  EXPECT_EQ(PixelOf(hwnd, 23, 10), kBlack);
  EXPECT_EQ(PixelOf(hwnd, 10, 19), kBlack);
  EXPECT_EQ(PixelOf(hwnd, 1, 10), kWhite);
  EXPECT_EQ(PixelOf(hwnd, 22, 10), kShadow);
  EXPECT_EQ(PixelOf(hwnd, 21, 10), kShadow);
  EXPECT_EQ(PixelOf(hwnd, 10, 18), kShadow);
  EXPECT_EQ(PixelOf(hwnd, 5, 5), RGB(0, 128, 0));  // toggle word 0: dark green

  // Toggle and state are set by hand, without a click, so that one paint shows the pressed edges
  // together with the changed indicator.
  SetWindowWord(hwnd, KCW_TOGGLE, 1);
  SetWindowText(hwnd, "B_DOWN");
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
  // Pressed, the dark edge moves to the left and top, and column 22 turns to the plain face
  // colour.
  EXPECT_EQ(PixelOf(hwnd, 1, 10), kShadow);
  EXPECT_EQ(PixelOf(hwnd, 10, 1), kShadow);
  EXPECT_EQ(PixelOf(hwnd, 22, 10), kLtGray);
  EXPECT_EQ(PixelOf(hwnd, 6, 6), kGreen);  // pressed: the triangle moves to (4, 4)
  EXPECT_EQ(PixelOf(hwnd, 4, 8), kShadow);
  DestroyWindow(hwnd);
}

// A button shows the bitmap its whole text names, so each state has its own
// picture; a state without one shows none.
TEST(Buttons, BitmapFollowsTheState) {
  TestPictures pictures;
  // The bitmap is centred in the 24 columns: PIC_UP starts at (24 - 8) / 2 = 8, so column 10 shows
  // its column 2; PIC_DOWN starts at (24 - 16) / 2 = 4, so the same pixel shows column 6.
  HWND hwnd = MakeFrame(KC_BUTTON, "PIC_UP", 20, 20, 24, 20, 6);
  // 8 wide at column 8 when up, 16 wide at column 4 when pressed.
  EXPECT_EQ(PixelOf(hwnd, 10, 8), ColumnColour(2));
  SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(PixelOf(hwnd, 10, 8), ColumnColour(6));
  SendMessage(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(PixelOf(hwnd, 10, 8), ColumnColour(2));
  // Disabling turns the text into PIC_GRAY, a name the test pictures do not have.
  EnableWindow(hwnd, FALSE);
  EXPECT_EQ(PixelOf(hwnd, 10, 8), kLtGray);
  DestroyWindow(hwnd);
  // The click above posted a command for id 6; it is dispatched here rather than left in the queue
  // for a later test.
  Pump();
}

}  // namespace
}  // namespace controls_test
