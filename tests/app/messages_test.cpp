// Message boxes from the string table, the wait cursor and the system menu's
// About item, on a headless run with the program's resources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "win16/run.h"

namespace {

// Each test gets a fresh run whose event lines collect in events_. SetUp starts the run first,
// then sets the sink, loads the resources and fills the caption buffer, because the functions
// under test read strings and handles from the program's globals. The tests then compare either
// the logged lines or the cursor and menu state.
class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run::Start(run::Settings{});
    run::SetEventSink([this](const std::string& line) { events_.push_back(line); });
    hInstance = run::LoadModule(&kDorvikResources);
    LoadString(hInstance, IDS_APP_CAPTION, szAppCaption, APP_CAPTION_SIZE);
  }
  void TearDown() override { run::Finish(); }
  std::vector<std::string> events_;
};

TEST_F(MessagesTest, TextsStylesAndBeeps) {
  using V = std::vector<std::string>;
  struct Case {
    UINT id;
    // Fills the placeholder in the message text, so it is either a string pointer or a number:
    // "TimerProc" shows up as a name, FATAL_SCREEN_WINDOW as 9996.
    LONG_PTR arg;
    WORD beep;
    UINT style;
    V expected;
  } cases[] = {
      {IDS_CALLBACK_FAILED, (LONG_PTR) "TimerProc", 1, MB_ICONHAND,
       V{"beep 0",
         "messagebox owner=none style=0x0010 caption=\"Dorvik\" text=\"コールバック関数 TimerProc "
         "の設定に失敗しちゃった...\\rどうしてかしら...\"",
         "answer 1"}},
      {IDS_FATAL_ERROR, FATAL_SCREEN_WINDOW, 1, MB_ICONHAND,
       V{"beep 0",
         "messagebox owner=none style=0x0010 caption=\"Dorvik\" "
         "text=\"プログラムを異常終了しちゃいます。（Error = 9996）\"",
         "answer 1"}},
      {27, 0, 2, MB_ICONASTERISK,  // only a flag of 1 beeps
       V{"messagebox owner=none style=0x0040 caption=\"Dorvik\" "
         "text=\"タイマは停止しちゃいました...\"",
         "answer 1"}},
  };
  for (const Case& c : cases) {
    // The whole log is compared, so lines from the previous case must go first.
    events_.clear();
    EXPECT_EQ(ShowMessageBox1(0, c.id, c.arg, c.beep, c.style), IDOK);
    EXPECT_EQ(events_, c.expected) << c.id;
  }
  events_.clear();
  EXPECT_EQ(ShowMessageBox(0, 27, 0, MB_ICONASTERISK), IDOK);
  // The same message logged two lines in the table above, the box and its answer; a third would be
  // a beep.
  EXPECT_EQ(events_.size(), 2u);
}

TEST_F(MessagesTest, WaitCursorDoesNotNest) {
  HCURSOR hWait = LoadCursor(0, IDC_WAIT);
  HCURSOR hArrow = LoadCursor(0, IDC_ARROW);
  SetCursor(hArrow);
  SetWaitCursor(1);
  // SetCursor returns the cursor it replaces, so setting the expected cursor again reads the
  // current one without changing it.
  EXPECT_EQ(SetCursor(hWait), hWait);
  SetWaitCursor(0);
  EXPECT_EQ(SetCursor(hArrow), hArrow);
  SetWaitCursor(1);
  SetWaitCursor(1);
  SetWaitCursor(0);
  // The second SetWaitCursor(1) found the wait cursor already showing, so a single
  // SetWaitCursor(0) brings back hWait and not hArrow. Callers must pair the calls without nesting
  // them.
  EXPECT_EQ(SetCursor(hArrow), hWait);
}

TEST_F(MessagesTest, SystemMenuGetsSeparatorAndAboutItem) {
  WNDCLASS wc = {};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = hInstance;
  wc.lpszClassName = "MenuTest";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND hwnd = CreateWindow("MenuTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, hInstance, 0);
  HMENU hMenu = GetSystemMenu(hwnd, FALSE);
  int nBefore = GetMenuItemCount(hMenu);
  AddSystemMenuItems(hwnd);
  ASSERT_EQ(GetMenuItemCount(hMenu), nBefore + 2);
  char text[64];
  GetMenuString(hMenu, IDM_ABOUT, text, sizeof text, MF_BYCOMMAND);
  EXPECT_EQ(run::Cp932ToUtf8(text), "あたしについて(&A)...");
  // Positions count from 0, so the separator is at nBefore and the About item at nBefore + 1.
  EXPECT_EQ(GetMenuItemID(hMenu, nBefore + 1), IDM_ABOUT);
  DestroyWindow(hwnd);
}

}  // namespace
