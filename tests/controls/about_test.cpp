// The About box: its template, its texts, the bevel subclass installed while
// it runs, its colours, the ways it ends, and a template without its notice
// control.
#include <deque>
#include <functional>

#include "support.h"

namespace controls_test {
namespace {

using Action = std::function<void(HWND dialog)>;

// The About template as the resource script gives it.
const RESOURCE_DIALOG* AboutTemplate() {
  for (WORD i = 0; i < kDorvikResources.dialogCount; i++)
    if (lstrcmpi(kDorvikResources.dialogs[i].name, ABOUT_DIALOG_NAME) == 0)
      return &kDorvikResources.dialogs[i];
  return nullptr;
}

// Runs the About box as the shell does, doing one action at each idle step
// of its modal loop. An idle step after the last action means the box did
// not end: that fails the test and ends the box with 99.
int RunAboutBox(HWND owner, std::deque<Action> actions) {
  run::SetIdleHandler([&actions]() {
    HWND dialog = GetActiveWindow();
    if (actions.empty()) {
      ADD_FAILURE() << "the About box did not end";
      EndDialog(dialog, 99);
      return true;
    }
    Action action = actions.front();
    actions.pop_front();
    action(dialog);
    return true;
  });
  SetAboutTexts(ABOUT_VERSION, DORVIK_NOTICE_TEXT);
  FARPROC proc = MakeProcInstance((FARPROC)ABOUTPROC, hInstance);
  int result = DialogBox(hInstance, ABOUT_DIALOG_NAME, owner, (DLGPROC)proc);
  FreeProcInstance(proc);
  run::SetIdleHandler(nullptr);
  EXPECT_TRUE(actions.empty());
  return result;
}

std::string DialogText(HWND dialog, int id) {
  char buffer[256];
  GetDlgItemText(dialog, id, buffer, sizeof buffer);
  return buffer;
}

void Key(int vk) {
  run::KeyEvent(vk, true);
  run::KeyEvent(vk, false);
}

struct Ending {
  const char* what;
  Action end;
  int result;
};

class AboutEndings : public ::testing::TestWithParam<Ending> {};

// While the box runs: its texts, the focus on OK and the bevel subclass.
// After it ends: the subclass removed and nothing left behind.
TEST_P(AboutEndings, EndsAndLeavesNothing) {
  const Ending& e = GetParam();
  Pump();
  auto before = testing_controls::LiveObjects();
  int result = RunAboutBox(hParent, {[](HWND dialog) {
                                       char caption[64];
                                       GetWindowText(dialog, caption, sizeof caption);
                                       EXPECT_STREQ(caption, "About Dorvik");
                                       EXPECT_EQ(DialogText(dialog, 999), "Dorvik version 1.00");
                                       EXPECT_EQ(DialogText(dialog, 998), DORVIK_NOTICE_TEXT);
                                       EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDOK);
                                       ASSERT_NE(lpfnDlgFrameProc, nullptr);
                                       ASSERT_NE(lpfnSavedDlgProc, nullptr);
                                       EXPECT_EQ(GetWindowLong(dialog, GWL_WNDPROC),
                                                 (LONG_PTR)lpfnDlgFrameProc);
                                     },
                                     e.end});
  EXPECT_EQ(result, e.result) << e.what;
  EXPECT_EQ(lpfnDlgFrameProc, nullptr);
  EXPECT_EQ(lpfnSavedDlgProc, nullptr);
  Pump();
  EXPECT_EQ(testing_controls::LiveObjects(), before) << e.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AboutEndings,
    ::testing::Values(Ending{"Escape", [](HWND) { Key(VK_ESCAPE); }, IDCANCEL},
                      Ending{"Enter", [](HWND) { Key(VK_RETURN); }, IDOK},
                      Ending{"Close",
                             [](HWND dialog) { PostMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); },
                             IDCANCEL},
                      Ending{"OK button",
                             [](HWND dialog) {
                               HWND ok = GetDlgItem(dialog, IDOK);
                               RECT rc;
                               GetClientRect(ok, &rc);
                               POINT pt = ScreenPoint(ok, rc.right / 2, rc.bottom / 2);
                               run::MouseButtonEvent(run::MouseButton::Left, true, pt.x, pt.y);
                               run::MouseButtonEvent(run::MouseButton::Left, false, pt.x, pt.y);
                             },
                             IDOK}));

// The bevel after the dialog's own paint, again after a resize; the patterned
// background; static texts black on the light gray of their brush.
TEST(AboutBox, BevelBackgroundAndTexts) {
  RunAboutBox(
      hParent,
      {[](HWND dialog) {
         RECT rc;
         GetClientRect(dialog, &rc);
         int r = rc.right, b = rc.bottom;
         struct Case {
           int x, y;
           COLORREF colour;
         };
         for (const Case& c : {Case{0, 0, kWhite}, Case{0, b - 1, kWhite}, Case{r - 1, 0, kWhite},
                               Case{1, 5, kWhite}, Case{5, 1, kWhite}, Case{r - 1, 1, kShadow},
                               Case{r - 1, b - 1, kShadow}, Case{5, b - 1, kShadow},
                               Case{5, b - 2, kShadow}, Case{r - 2, 5, kShadow}}) {
           EXPECT_EQ(PixelOf(dialog, c.x, c.y), c.colour) << c.x << "," << c.y;
         }

         // Between the sentence frame (ends at 160) and the line (176).
         int white = 0, gray = 0;
         for (int y = 166; y < 168; y++)
           for (int x = 100; x < 102; x++) {
             COLORREF c = PixelOf(dialog, x, y);
             white += c == kWhite;
             gray += c == kLtGray;
           }
         EXPECT_EQ(white, 1);
         EXPECT_EQ(gray, 3);

         // The title: black text on light gray, nothing else.
         HWND title = GetWindow(dialog, GW_CHILD);
         while (title && WindowTextOf(title) != "Dorvik") title = GetWindow(title, GW_HWNDNEXT);
         ASSERT_NE(title, 0);
         RECT trc;
         GetClientRect(title, &trc);
         int black = 0, other = 0;
         for (int y = 0; y < trc.bottom; y++)
           for (int x = 0; x < trc.right; x++) {
             COLORREF c = PixelOf(title, x, y);
             black += c == kBlack;
             other += c != kBlack && c != kLtGray;
           }
         EXPECT_GT(black, 20);
         EXPECT_EQ(other, 0);

         RECT wrc;
         GetWindowRect(dialog, &wrc);
         MoveWindow(dialog, wrc.left, wrc.top, wrc.right - wrc.left + 20, wrc.bottom - wrc.top,
                    TRUE);
         GetClientRect(dialog, &rc);
         EXPECT_EQ(rc.right, r + 20);
         EXPECT_EQ(PixelOf(dialog, rc.right - 1, 4), kShadow);
         EXPECT_EQ(PixelOf(dialog, rc.right - 2, 4), kShadow);
         EXPECT_EQ(PixelOf(dialog, rc.right - 3, 4), kLtGray);  // an even row has no dots
       },
       [](HWND) { Key(VK_ESCAPE); }});
}

// Without a procedure instance for the bevel the box keeps its own procedure
// and works; ending it twice frees nothing twice; a box whose owner goes away
// takes its subclass with it. Each leaves nothing behind.
TEST(AboutBox, SafeEndings) {
  Pump();
  auto before = testing_controls::LiveObjects();

  // The second MakeProcInstance of the showing is the bevel's.
  testing_controls::FailCall(testing_controls::Fault::MakeProcInstance, 2);
  EXPECT_EQ(RunAboutBox(hParent, {[](HWND dialog) {
                          EXPECT_EQ(lpfnDlgFrameProc, nullptr);
                          EXPECT_EQ(GetWindowLong(dialog, GWL_WNDPROC), (LONG_PTR)lpfnSavedDlgProc);
                          Key(VK_RETURN);
                        }}),
            IDOK);
  testing_controls::ClearFaults();
  EXPECT_EQ(testing_controls::LiveObjects(), before);

  RunAboutBox(hParent, {[](HWND dialog) {
                SendMessage(dialog, WM_COMMAND, IDOK, 0);
                SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
              }});
  Pump();
  EXPECT_EQ(testing_controls::LiveObjects(), before);

  HWND owner = CreateWindow(PARENT_CLASS, "Owner", WS_POPUP | WS_VISIBLE, 300, 300, 50, 50, 0, 0,
                            hProgram, nullptr);
  RunAboutBox(owner, {[owner](HWND) { DestroyWindow(owner); }});
  Pump();
  EXPECT_EQ(lpfnDlgFrameProc, nullptr);
  EXPECT_EQ(testing_controls::LiveObjects(), before);
}

TEST(AboutBox, ControlColours) {
  HBRUSH hLtGray = (HBRUSH)GetStockObject(LTGRAY_BRUSH);
  struct Case {
    int16_t type;
    HBRUSH brush;
  };
  HDC hdc = CreateCompatibleDC(0);
  for (const Case& c :
       {Case{CTLCOLOR_MSGBOX, 0}, Case{CTLCOLOR_EDIT, 0}, Case{CTLCOLOR_LISTBOX, hLtGray},
        Case{CTLCOLOR_BTN, hLtGray}, Case{CTLCOLOR_DLG, hbrPattern},
        Case{CTLCOLOR_SCROLLBAR, hLtGray}, Case{CTLCOLOR_STATIC, hLtGray}}) {
    SetBkMode(hdc, OPAQUE);
    SetBkColor(hdc, kWhite);
    SetTextColor(hdc, kWhite);
    EXPECT_EQ(AboutCtlColor(hdc, c.type), c.brush) << c.type;
    bool system = c.brush == 0;
    EXPECT_EQ(GetBkMode(hdc), system ? OPAQUE : TRANSPARENT) << c.type;
    EXPECT_EQ(GetBkColor(hdc), system ? kWhite : kLtGray) << c.type;
    EXPECT_EQ(GetTextColor(hdc), system ? kWhite : kBlack) << c.type;
  }
  DeleteDC(hdc);
  ASSERT_NE(hbrPattern, 0);
}

TEST(AboutBox, LongTextsAreCutToTheirBuffers) {
  // "ああああああああああああああああああああ" (20 double-byte characters, 40 bytes).
  std::string wide;
  for (int i = 0; i < 20; i++) wide += "\x82\xA0";
  SetAboutTexts("1.00.1234", wide.c_str());
  EXPECT_STREQ(szVersionText, "1.00.");
  EXPECT_EQ(std::string(szNoticeText), wide.substr(0, 38));  // no half character
  SetAboutTexts(ABOUT_VERSION, DORVIK_NOTICE_TEXT);
  EXPECT_STREQ(szNoticeText, DORVIK_NOTICE_TEXT);
}

// The template as the resource script gives it.
TEST(AboutBox, Template) {
  const RESOURCE_DIALOG* d = AboutTemplate();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->style, (DWORD)(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME));
  EXPECT_EQ(d->x, 18);
  EXPECT_EQ(d->y, 28);
  EXPECT_EQ(d->cx, 192);
  EXPECT_EQ(d->cy, 124);
  EXPECT_STREQ(d->caption, "About Dorvik");
  EXPECT_EQ(d->pointSize, 0);

  const std::string sentence =
      run::Utf8ToCp932("あたしは、Morlan ver 8.01 の一部機能を提供するサブルーチンです。").value();
  const DWORD kChild = WS_CHILD | WS_VISIBLE;
  struct Control {
    const char* className;
    std::string text;
    WORD id;
    int16_t x, y, cx, cy;
    DWORD style;
  };
  const Control expected[] = {
      {"KelCustom", "", 0xFFFF, 8, 8, 176, 40, kChild | 1},
      {"KelCustom", "", 0xFFFF, 8, 56, 176, 24, kChild | 1},
      {"KelCustom", "", 0xFFFF, 0, 88, 192, 1, kChild | 0x0B},
      {"STATIC", "ICON_1", 0xFFFF, 12, 12, 18, 18, kChild | SS_ICON},
      {"STATIC", "Dorvik", 0xFFFF, 36, 12, 120, 8, kChild | SS_CENTER},
      {"STATIC", "Dorvik version 1.00", 999, 36, 24, 120, 8, kChild | SS_CENTER},
      {"STATIC", DORVIK_NOTICE_TEXT, 998, 36, 36, 120, 8, kChild | SS_CENTER},
      {"STATIC", sentence, 0xFFFF, 12, 60, 168, 16, kChild | SS_LEFT},
      {"KelCustom", "", 0xFFFF, 144, 96, 40, 4, kChild | 0x0C},
      {"BUTTON", "OK", IDOK, 144, 100, 40, 16, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
      {"KelCustom", "KEL_LOGO", 0xFFFF, 8, 96, 128, 20, kChild},
  };
  ASSERT_EQ(d->controlCount, 11);
  for (int i = 0; i < 11; i++) {
    const RESOURCE_CONTROL& c = d->controls[i];
    const Control& e = expected[i];
    EXPECT_EQ(lstrcmpi(c.className, e.className), 0) << i << " " << c.className;
    EXPECT_EQ(std::string(c.text), e.text) << i;
    EXPECT_EQ(c.id, e.id) << i;
    EXPECT_EQ(c.x, e.x) << i;
    EXPECT_EQ(c.y, e.y) << i;
    EXPECT_EQ(c.cx, e.cx) << i;
    EXPECT_EQ(c.cy, e.cy) << i;
    EXPECT_EQ(c.style, e.style) << i;
  }
  EXPECT_LE(sizeof(DORVIK_NOTICE_TEXT) - 1, 39u);
}

// Without control 998 the box reports message 15 naming the template and the
// process ends with 9999, of which the system keeps 15.
TEST(AboutBoxDeathTest, TemplateWithoutNoticeControl) {
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        const RESOURCE_DIALOG* d = AboutTemplate();
        static std::vector<RESOURCE_CONTROL> controls;
        for (int i = 0; i < d->controlCount; i++)
          if (d->controls[i].id != IDC_ABOUT_NOTICE) controls.push_back(d->controls[i]);
        static RESOURCE_DIALOG broken = *d;
        broken.controls = controls.data();
        broken.controlCount = static_cast<WORD>(controls.size());
        testing_controls::OverrideDialogResource(hInstance, &broken);
        run::SetEventSink([](const std::string& line) { fprintf(stderr, "%s\n", line.c_str()); });
        SetAboutTexts(ABOUT_VERSION, DORVIK_NOTICE_TEXT);
        DialogBox(hInstance, ABOUT_DIALOG_NAME, hParent, (DLGPROC)ABOUTPROC);
      },
      ::testing::ExitedWithCode(15),
      "beep 0.*messagebox owner=other style=0x0010 .*text=\"リソース DLG_ABOUT の定義が不正だわ");
}

}  // namespace
}  // namespace controls_test
