// Mouse and keyboard input: hit testing, activation, WM_SETCURSOR, double
// clicks, capture, focus and key state.
#include "runtime/clock.h"
#include "user_fixture.h"

namespace usertest {
namespace {

using Input = UserTest;

// Tests look at sent messages such as WM_ACTIVATE right after this call, but run Pump before they
// count the button messages, which wait in the queue. Two calls without a clock step between them
// can make a double click.
void Click(int x, int y) {
  user::InjectMouseButton(run::MouseButton::Left, true, x, y);
  user::InjectMouseButton(run::MouseButton::Left, false, x, y);
}

std::vector<CWPSTRUCT> g_sent;
HHOOK g_hook;
// The structure behind lParam belongs to the sender and lasts only for the call, so it is copied.
// CallNextHookEx keeps any older hook working.
LRESULT WatchHook(int code, WPARAM wParam, LPARAM lParam) {
  g_sent.push_back(*(const CWPSTRUCT*)lParam);
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

TEST_F(Input, AHookSeesTheSetCursorOfAClickWithTheButtonMessageInTheHighWord) {
  HWND top = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE);
  HWND child = Child(top, 10, 10, 50, 50);
  HWND other = Top(300, 0, 100, 100, WS_POPUP | WS_VISIBLE);  // active now
  Pump();
  // Cleared after Pump, so that the messages of creating and showing the windows are not in the
  // record.
  g_sent.clear();
  g_hook = SetWindowsHookEx(WH_CALLWNDPROC, WatchHook, kInstance, 0);
  user::InjectMouseButton(run::MouseButton::Left, true, 20, 20);
  // Removed before Pump: the record holds just what was sent while the press was being injected.
  UnhookWindowsHookEx(g_hook);
  // 513 is WM_LBUTTONDOWN. Both WM_MOUSEACTIVATE and WM_SETCURSOR carry the mouse message in the
  // high word of lParam, so one test picks out both.
  std::vector<std::pair<HWND, UINT>> with513;
  for (const CWPSTRUCT& c : g_sent)
    if (HIWORD(c.lParam) == WM_LBUTTONDOWN) with513.push_back({c.hwnd, c.message});
  // The press on an inactive window: WM_MOUSEACTIVATE, then WM_SETCURSOR to
  // the window under the cursor and, through DefWindowProc, its parent.
  std::vector<std::pair<HWND, UINT>> expected{{child, WM_MOUSEACTIVATE},
                                              {top, WM_MOUSEACTIVATE},
                                              {child, WM_SETCURSOR},
                                              {top, WM_SETCURSOR}};
  EXPECT_EQ(with513, expected);
  EXPECT_EQ(GetActiveWindow(), top);
  Pump();
  ASSERT_EQ(Count(child, WM_LBUTTONDOWN), 1);
  for (const Seen& s : Log()) {
    if (s.hwnd == child && s.message == WM_LBUTTONDOWN) {
      // Client coordinates of the child: 20 - 10 = 10 both ways.
      EXPECT_EQ(s.lParam, MAKELPARAM(10, 10));
      EXPECT_TRUE(s.wParam & MK_LBUTTON);
    }
  }
  (void)other;
}

TEST_F(Input, APressOnTheBareDesktopReachesTheHookToo) {
  Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  Pump();
  g_sent.clear();
  g_hook = SetWindowsHookEx(WH_CALLWNDPROC, WatchHook, kInstance, 0);
  // The point lies outside the only window, which ends at 100, so the desktop window is the one
  // hit.
  Click(400, 300);
  UnhookWindowsHookEx(g_hook);
  ASSERT_FALSE(g_sent.empty());
  EXPECT_EQ(g_sent[0].hwnd, GetDesktopWindow());
  EXPECT_EQ(g_sent[0].message, WM_SETCURSOR);
  EXPECT_EQ(HIWORD(g_sent[0].lParam), WM_LBUTTONDOWN);
  Pump();
}

TEST_F(Input, AClickOnATransparentChildReachesTheWindowBelow) {
  HWND dialog = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE);
  // A STATIC without SS_NOTIFY answers HTTRANSPARENT to the hit test, and the search goes on to
  // the window behind it.
  HWND label = CreateWindow("STATIC", "label", WS_CHILD | WS_VISIBLE, 20, 20, 80, 20, dialog,
                            (HMENU)3, kInstance, nullptr);
  ASSERT_NE(label, 0);
  Pump();
  Log().clear();
  Click(30, 25);
  Pump();
  ASSERT_EQ(Count(dialog, WM_LBUTTONDOWN), 1);
  for (const Seen& s : Log()) {
    if (s.hwnd == dialog && s.message == WM_LBUTTONDOWN) {
      // Relative to the dialog. Had the label taken the click, the position would be (10, 5).
      EXPECT_EQ(s.lParam, MAKELPARAM(30, 25));
    }
  }
  // A top-level window that answers HTTRANSPARENT passes the click on too.
  HWND glass = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  // The answer function sees a message before its usual handling. False leaves the message alone;
  // true makes *r the result.
  Answer() = [glass](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (h != glass || m != WM_NCHITTEST) return false;
    *r = HTTRANSPARENT;
    return true;
  };
  Pump();
  Log().clear();
  // The first click meets only the dialog and the second lies under the glass, so both count for
  // the dialog. They are too far apart to join into a double click, which would not be counted as
  // WM_LBUTTONDOWN.
  Click(150, 150);
  Click(50, 50);
  Pump();
  EXPECT_EQ(Count(dialog, WM_LBUTTONDOWN), 2);
  EXPECT_EQ(Count(glass, WM_LBUTTONDOWN), 0);
}

TEST_F(Input, DoubleClicksOnlyForClassesThatAskForThem) {
  // The zeroed style has no CS_DBLCLKS, which makes "Single" the class that does not ask.
  WNDCLASS wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.hInstance = kInstance;
  wc.lpszClassName = "Single";
  ASSERT_NE(RegisterClass(&wc), 0);
  // A gap of 100 ms is within the double-click time and 600 ms is beyond it. When a double click
  // is made, WM_LBUTTONDBLCLK takes the place of the second WM_LBUTTONDOWN, hence 1 and 1 against
  // 2 and 0.
  struct Case {
    const char* cls;
    uint32_t gapMs;
    int downs, doubles;
  } const cases[] = {{kClass, 100, 1, 1}, {kClass, 600, 2, 0}, {"Single", 100, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cls << " " << c.gapMs);
    HWND w =
        CreateWindow(c.cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, kInstance, nullptr);
    Pump();
    Log().clear();
    Click(10, 10);
    runtime::AdvanceClock(c.gapMs);
    // One pixel away from the first click, which is still near enough for a double click.
    Click(11, 11);
    Pump();
    EXPECT_EQ(Count(w, WM_LBUTTONDOWN), c.downs);
    EXPECT_EQ(Count(w, WM_LBUTTONDBLCLK), c.doubles);
    DestroyWindow(w);
  }
}

TEST_F(Input, CaptureTakesTheMouseWhereverItIs) {
  HWND w = Top(100, 100, 50, 50, WS_POPUP | WS_VISIBLE);
  HWND other = Top(300, 300, 50, 50, WS_POPUP | WS_VISIBLE);
  Pump();
  // SetCapture returns the window that had the capture before, here none.
  EXPECT_EQ(SetCapture(w), 0);
  EXPECT_EQ(GetCapture(), w);
  Log().clear();
  // This point is inside the other window, so without capture the messages would go there.
  user::InjectMouseMove(310, 320);
  Click(310, 320);
  Pump();
  EXPECT_EQ(MessagesOf(w, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}),
            (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  // While the mouse is captured no WM_SETCURSOR is sent.
  EXPECT_EQ(Count(w, WM_SETCURSOR), 0);
  for (const Seen& s : Log()) {
    if (s.hwnd == w && s.message == WM_LBUTTONUP) {
      // Still relative to the capturing window, even outside it: 310 - 100 = 210 and 320 - 100 =
      // 220, though the window is only 50 wide and high.
      EXPECT_EQ(s.lParam, MAKELPARAM(210, 220));
    }
  }
  EXPECT_EQ(Count(other, WM_LBUTTONDOWN), 0);
  ReleaseCapture();
  Click(310, 320);
  Pump();
  // The second click follows at the same place and time, but it hits a different window from the
  // first, so it is a single press.
  EXPECT_EQ(Count(other, WM_LBUTTONDOWN), 1);
}

TEST_F(Input, FocusAndKeys) {
  HWND top = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE);
  HWND a = Child(top, 0, 0, 10, 10, 1);
  HWND b = Child(top, 20, 0, 10, 10, 2);
  Pump();
  SetFocus(a);
  Log().clear();
  EXPECT_EQ(SetFocus(b), a);
  std::vector<std::pair<HWND, UINT>> order;
  for (const Seen& s : Log())
    if (s.message == WM_KILLFOCUS || s.message == WM_SETFOCUS) {
      order.push_back({s.hwnd, s.message});
      // Each message names the other window: WM_KILLFOCUS the one that gains the focus,
      // WM_SETFOCUS the one that loses it.
      EXPECT_EQ(s.wParam, s.hwnd == a ? b : a);
    }
  EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{{a, WM_KILLFOCUS}, {b, WM_SETFOCUS}}));
  EXPECT_EQ(GetFocus(), b);
  Log().clear();
  user::InjectKey(VK_DOWN, true);
  // The top bit of the 16-bit result means down, so a held key reads as negative. The state
  // changes with the injection, before any message is read.
  EXPECT_LT(GetAsyncKeyState(VK_DOWN), 0);
  user::InjectKey(VK_DOWN, false);
  EXPECT_GE(GetAsyncKeyState(VK_DOWN), 0);
  Pump();
  EXPECT_EQ(MessagesOf(b, {WM_KEYDOWN, WM_KEYUP}), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
  EXPECT_EQ(Count(a, WM_KEYDOWN), 0);
  // Character keys become WM_CHAR through TranslateMessage.
  user::InjectKey('A', true);
  user::InjectKey('A', false);
  Pump();
  // Only the press makes a character; the release adds none.
  ASSERT_EQ(Count(b, WM_CHAR), 1);
}

// Keys pressed and released before their messages are read: each message is
// handled with the key state of its own moment, GetAsyncKeyState gives now.
TEST_F(Input, GetKeyStateIsTheStateAsOfTheMessageBeingHandled) {
  HWND w = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  Pump();
  SetFocus(w);
  // Hides the fixture's type of the same name inside this test, because the key states must be
  // taken while the message is handled.
  struct Seen {
    UINT message;
    WPARAM key;
    int ctrl, end, asyncCtrl;
  };
  std::vector<Seen> seen;
  Answer() = [&](HWND, UINT m, WPARAM wParam, LPARAM, LRESULT*) {
    if (m == WM_KEYDOWN || m == WM_KEYUP)
      seen.push_back(
          {m, wParam, GetKeyState(VK_CONTROL), GetKeyState(VK_END), GetAsyncKeyState(VK_CONTROL)});
    return false;
  };
  user::InjectKey(VK_CONTROL, true);
  user::InjectKey(VK_END, true);
  user::InjectKey(VK_END, false);
  user::InjectKey(VK_CONTROL, false);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);  // nothing read yet
  Pump();
  // In order: Ctrl down, End down, End up, Ctrl up.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].message, (UINT)WM_KEYDOWN);
  EXPECT_EQ(seen[1].key, (WPARAM)VK_END);
  EXPECT_LT(seen[1].ctrl, 0);
  // The top bit is "down"; the lowest bit flips with each press, so after the first press both are
  // set.
  EXPECT_EQ(seen[1].end & 0x8001, 0x8001);  // down, toggled by the press
  // All four events were injected before Pump, so Ctrl is already up by now, although the
  // message's own state has it down.
  EXPECT_GE(seen[1].asyncCtrl, 0);
  EXPECT_LT(seen[2].ctrl, 0);  // End up, Ctrl still down
  EXPECT_EQ(seen[2].end & 0x8000, 0);
  EXPECT_GE(seen[3].ctrl, 0);  // Ctrl up
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

TEST_F(Input, ActivationMovesBetweenTopLevelWindows) {
  HWND first = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND second = Top(200, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(GetActiveWindow(), second);
  Pump();
  Log().clear();
  Click(10, 10);
  std::vector<std::pair<HWND, WPARAM>> activations;
  // The low word is the kind of activation; the high word tells whether the window is minimized.
  for (const Seen& s : Log())
    if (s.message == WM_ACTIVATE) activations.push_back({s.hwnd, LOWORD(s.wParam)});
  EXPECT_EQ(activations,
            (std::vector<std::pair<HWND, WPARAM>>{{second, WA_INACTIVE}, {first, WA_CLICKACTIVE}}));
  EXPECT_EQ(GetFocus(), first);  // DefWindowProc gives the focus on activation
  DestroyWindow(first);
  EXPECT_EQ(GetActiveWindow(), second);
}

TEST_F(Input, ADisabledWindowGetsNoClicksButABeep) {
  HWND w = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  Pump();
  EnableWindow(w, FALSE);
  Log().clear();
  Click(10, 10);
  Pump();
  EXPECT_EQ(Count(w, WM_LBUTTONDOWN), 0);
  // One for the press and one for the release, but only the press beeps, so a single beep is
  // expected below.
  ASSERT_EQ(Count(w, WM_SETCURSOR), 2);
  for (const Seen& s : Log()) {
    if (s.message == WM_SETCURSOR) {
      // HTERROR is -2, while LOWORD is unsigned and gives 65534; the cast brings the sign back.
      EXPECT_EQ((int16_t)LOWORD(s.lParam), HTERROR);
    }
  }
  EXPECT_EQ(events_, (std::vector<std::string>{"beep 0"}));
}

TEST_F(Input, CursorsAndIcons) {
  HCURSOR arrow = LoadCursor(0, IDC_ARROW), wait = LoadCursor(0, IDC_WAIT);
  EXPECT_NE(arrow, 0);
  EXPECT_NE(wait, 0);
  EXPECT_NE(arrow, wait);
  SetCursor(arrow);
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(SetCursor(arrow), wait);
  for (LPCSTR id : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK}) {
    HICON icon = LoadIcon(0, id);
    EXPECT_NE(icon, 0);
    EXPECT_EQ(LoadIcon(0, id), icon);  // loaded once
  }
  EXPECT_EQ(LoadIcon(kInstance, "NOSUCHICON"), 0);
}

}  // namespace
}  // namespace usertest

namespace usertest {
namespace {

// The popup is the topmost window while it is open.
HWND OpenPopup() {
  HWND top = GetWindow(GetDesktopWindow(), GW_CHILD);
  char name[16] = "";
  GetClassName(top, name, sizeof name);
  return std::string(name) == "#32768" ? top : 0;
}

TEST_F(Input, TheSystemMenuPopupSendsTheChosenItemsCommand) {
  HWND w = Top(0, 0, 300, 200, WS_OVERLAPPED | WS_SYSMENU | WS_VISIBLE);
  HMENU menu = GetSystemMenu(w, FALSE);
  int standard = GetMenuItemCount(menu);
  ASSERT_TRUE(AppendMenu(menu, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenu(menu, MF_STRING, 999, "About"));
  EXPECT_EQ(GetMenuItemCount(menu), standard + 2);
  // Positions count from 0: the separator is at `standard` and "About" right after it.
  EXPECT_EQ(GetMenuItemID(menu, standard + 1), 999);
  char text[16];
  EXPECT_EQ(GetMenuString(menu, 999, text, sizeof text, MF_BYCOMMAND), 5);
  EXPECT_STREQ(text, "About");
  // The window keeps one menu of its own, so the added items are still there at the next call.
  EXPECT_EQ(GetSystemMenu(w, FALSE), menu);
  Pump();
  RECT wr;
  GetWindowRect(w, &wr);
  // Empties the log as it reads, so each call gives only the commands since the one before.
  auto commands = [&] {
    std::vector<WPARAM> out;
    for (const Seen& s : Log())
      if (s.hwnd == w && s.message == WM_SYSCOMMAND) out.push_back(s.wParam);
    Log().clear();
    return out;
  };

  // Space is pressed while Alt is down, which makes it a system key. Pump returns with the popup
  // still open, so the test can go on and work it.
  auto altSpace = [&] {
    SetFocus(w);
    user::InjectKey(VK_MENU, true);
    user::InjectKey(VK_SPACE, true);
    user::InjectKey(VK_SPACE, false);
    user::InjectKey(VK_MENU, false);
    Pump();
  };

  // Headless, a press on the box opens nothing; Alt+Space does.
  Click(wr.left + 8, wr.top + 8);
  Pump();
  EXPECT_EQ(OpenPopup(), 0);
  altSpace();
  HWND popup = OpenPopup();
  ASSERT_NE(popup, 0);
  RECT pr;
  GetWindowRect(popup, &pr);
  // Cleared after opening, so that a WM_SYSCOMMAND used to open the menu is not taken for a chosen
  // item.
  Log().clear();
  Click(pr.left + 20, pr.bottom - 10);  // the last item
  Pump();
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_EQ(commands(), (std::vector<WPARAM>{999}));

  // A press elsewhere closes it and is a press as any other.
  altSpace();
  ASSERT_NE(OpenPopup(), 0);
  // Puts the next press well beyond the double-click time of the last one, so that it arrives as a
  // plain WM_LBUTTONDOWN.
  runtime::AdvanceClock(1000);
  Log().clear();
  Click(150, 150);
  Pump();
  EXPECT_EQ(OpenPopup(), 0);
  EXPECT_EQ(Count(w, WM_LBUTTONDOWN), 1);
  EXPECT_TRUE(commands().empty());

  // The keyboard: Up from nothing is the last item.
  altSpace();
  ASSERT_NE(OpenPopup(), 0);
  Log().clear();
  user::InjectKey(VK_UP, true);
  user::InjectKey(VK_RETURN, true);
  Pump();
  EXPECT_EQ(OpenPopup(), 0);
  EXPECT_EQ(commands(), (std::vector<WPARAM>{999}));

  // Escape closes it without a command; a double click on the box closes the window.
  altSpace();
  ASSERT_NE(OpenPopup(), 0);
  user::InjectKey(VK_ESCAPE, true);
  user::InjectKey(VK_ESCAPE, false);
  // No Pump comes before this check: the popup has to be gone when the injection returns.
  EXPECT_EQ(OpenPopup(), 0);
  runtime::AdvanceClock(1000);
  Click(wr.left + 8, wr.top + 8);
  Click(wr.left + 8, wr.top + 8);
  Pump();
  EXPECT_FALSE(IsWindow(w));
  // The window's menu goes with it; a kind of object with none alive has no entry in the map.
  EXPECT_EQ(testing_controls::LiveObjects().count("menu"), 0u);
}

}  // namespace
}  // namespace usertest

namespace usertest {
namespace {

TEST_F(Input, TheMaximizeBoxTogglesBetweenTheWholeScreenAndTheWindowsPlace) {
  HWND w = Top(40, 30, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  Pump();
  RECT r;
  GetWindowRect(w, &r);
  // Eight pixels in from the top right corner, which falls on the maximize box.
  POINT box{r.right - 8, r.top + 8};
  Click(box.x, box.y);
  Pump();
  RECT full, screen{0, 0, 640, 480};
  GetWindowRect(w, &full);
  EXPECT_TRUE(EqualRect(&full, &screen));
  EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_MAXIMIZE);
  runtime::AdvanceClock(1000);
  // The maximized window's right edge is at 640, so the same box is now at x = 632.
  Click(640 - 8, 8);
  Pump();
  RECT back;
  GetWindowRect(w, &back);
  EXPECT_TRUE(EqualRect(&back, &r));
  SendMessage(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);  // no icons here: the window stays
  EXPECT_TRUE(IsWindowVisible(w));
}

}  // namespace
}  // namespace usertest
