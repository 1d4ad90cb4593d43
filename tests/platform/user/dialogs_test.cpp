// Modal dialogs from templates and message boxes: their keys, buttons and
// headless answers, the event log, and timers that go on inside them.
#include <memory>

#include "user_fixture.h"

namespace usertest {
namespace {

// Runs modal dialogs and message boxes in their own message loops and checks results, focus,
// window state and logged events. A modal call returns only once something ends it, so a test that
// needs a user first installs an idle handler to play that part and then makes the blocking call;
// keys and clicks injected there go to the innermost loop. Globals carry state between
// TestDlgProc, the handler and the test body. The tables here form a module in memory from whose
// template the dialogs are built.
const RESOURCE_CONTROL kControls[] = {
    {"STATIC", "A text", 0xFFFF, 8, 8, 100, 8, SS_LEFT | WS_CHILD | WS_VISIBLE},
    {"BUTTON", "OK", IDOK, 8, 30, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE},
    {"BUTTON", "Cancel", IDCANCEL, 60, 30, 40, 14,
     BS_PUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE},
    {"DlgCustom", "", 7, 110, 8, 20, 20, WS_CHILD | WS_VISIBLE},
};
// The last number counts the entries of kControls and has to follow them; kModule ends with the
// same kind of count.
const RESOURCE_DIALOG kDialogs[] = {{"TESTDLG", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                     10, 10, 140, 60, "Test", 0, nullptr, kControls, 4}};
const RESOURCE_MODULE kModule = {"UserTestModule", nullptr, 0, nullptr, 0, nullptr, 0, kDialogs, 1};

int g_ticks;
HWND g_dialog;
bool g_boxFromTimer;
int g_boxResult;
// The button's id becomes the result of DialogBox, so a test can tell how the dialog ended. The 10
// ms timer started with the dialog feeds g_ticks, which shows that messages are still dispatched
// while the modal loop runs.
BOOL TestDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      g_dialog = dlg;
      SetTimer(dlg, 1, 10, nullptr);
      return TRUE;
    case WM_TIMER:
      ++g_ticks;
      if (g_boxFromTimer) {
        // Cleared before the box opens: MessageBox runs a loop in which this timer goes on firing,
        // and a flag still set would open a further box at the next tick.
        g_boxFromTimer = false;
        g_boxResult = MessageBox(dlg, "inner", "Box", MB_OKCANCEL);
      }
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK || wParam == IDCANCEL) {
        KillTimer(dlg, 1);
        EndDialog(dlg, wParam);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

void Key(int vk) {
  user::InjectKey(vk, true);
  user::InjectKey(vk, false);
}

void ClickOn(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  user::InjectMouseButton(run::MouseButton::Left, true, x, y);
  user::InjectMouseButton(run::MouseButton::Left, false, x, y);
}

// Lets the run's own idle work advance the clock until `ms` have gone by,
// then does what the user does, once.
void AfterTime(DWORD ms, std::function<void()> act) {
  DWORD start = GetCurrentTime();
  // On the heap because the handler outlives this function and changes the flag through a captured
  // copy of the pointer.
  auto done = std::make_shared<bool>(false);
  run::SetIdleHandler([=] {
    if (*done || GetCurrentTime() - start < ms) return false;
    *done = true;
    // The flag is already set here, since act may lead to idle work again and must not run a
    // second time.
    act();
    return true;
  });
}

class Dialogs : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    module_ = run::LoadModule(&kModule);
    // Custom controls of a template are classes of the dialog's module.
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = module_;
    wc.lpszClassName = "DlgCustom";
    ASSERT_NE(RegisterClass(&wc), 0);
    owner_ = Top(0, 0, 300, 200, WS_POPUP | WS_VISIBLE);
    Pump();
    // Handlers and checks read these globals, so nothing of an earlier test may be left in them.
    g_ticks = 0;
    g_dialog = 0;
  }
  void TearDown() override {
    run::FreeModule(module_);
    UserTest::TearDown();
  }
  HINSTANCE module_ = 0;
  HWND owner_ = 0;
};

// Each row ends the same dialog in another way. The owner has to be disabled while the dialog runs
// and enabled afterwards, and the log must hold one start and one end line, the latter with the
// result.
TEST_F(Dialogs, AModalDialogEndsByItsKeysAndButtonsWhileTimersGoOn) {
  struct Case {
    const char* what;
    std::function<void()> act;
    int result;
  } const cases[] = {
      {"Enter", [] { Key(VK_RETURN); }, IDOK},
      {"Escape", [] { Key(VK_ESCAPE); }, IDCANCEL},
      {"OK button", [] { ClickOn(GetDlgItem(g_dialog, IDOK)); }, IDOK},
      {"Cancel button", [] { ClickOn(GetDlgItem(g_dialog, IDCANCEL)); }, IDCANCEL},
      {"Close", [] { SendMessage(g_dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
      {"Tab then Enter",
       [] {
         // Tab moves the focus from OK to Cancel, and Enter then presses the focused button, not
         // the template's default one.
         Key(VK_TAB);
         Key(VK_RETURN);
       },
       IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events_.clear();
    g_ticks = 0;
    // By 55 ms the timer has come due at 10, 20, 30, 40 and 50, hence the 5 ticks expected below.
    AfterTime(55, [&] {
      EXPECT_FALSE(IsWindowEnabled(owner_));
      EXPECT_EQ(GetFocus(), GetDlgItem(g_dialog, IDOK));  // the first tab stop
      c.act();
    });
    EXPECT_EQ(DialogBox(module_, "TESTDLG", owner_, TestDlgProc), c.result);
    EXPECT_GE(g_ticks, 5);
    EXPECT_FALSE(IsWindow(g_dialog));
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_EQ(events_, (std::vector<std::string>{
                           "dialog \"Test\"", "dialog-end \"Test\" " + std::to_string(c.result)}));
  }
  EXPECT_EQ(testing_controls::LiveObjects()["window"], 1);  // the owner only
}

TEST_F(Dialogs, ControlsFollowTheTemplate) {
  AfterTime(0, [&] {
    HWND custom = GetDlgItem(g_dialog, 7);
    ASSERT_NE(custom, 0);
    RECT r;
    GetWindowRect(custom, &r);
    POINT origin{0, 0};
    ClientToScreen(g_dialog, &origin);
    // Dialog units of the 8 x 16 system font: x * 2 and y * 2 pixels.
    EXPECT_EQ(r.left - origin.x, 220);
    EXPECT_EQ(r.top - origin.y, 16);
    EXPECT_EQ(r.right - r.left, 40);
    RECT client;
    // The template's 140 x 60 units measure the client area, which gives 280 x 120 pixels without
    // caption and frame.
    GetClientRect(g_dialog, &client);
    EXPECT_EQ(client.right, 280);
    EXPECT_EQ(client.bottom, 120);
    std::vector<int> ids;
    // The order of the siblings has to be that of the template, on which the tab order rests.
    for (HWND h = GetWindow(g_dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
      ids.push_back(GetDlgCtrlID(h));
    EXPECT_EQ(ids, (std::vector<int>{0xFFFF, IDOK, IDCANCEL, 7}));
    EXPECT_EQ(LOWORD(SendMessage(g_dialog, DM_GETDEFID, 0, 0)), IDOK);
    Key(VK_ESCAPE);
  });
  EXPECT_EQ(DialogBox(module_, "TESTDLG", owner_, TestDlgProc), IDCANCEL);
}

TEST_F(Dialogs, DialogBoxFailsForAMissingTemplateOrControlClassOrOnDemand) {
  EXPECT_EQ(DialogBox(module_, "NOSUCH", owner_, TestDlgProc), -1);
  // Without its class the last control cannot be created, and whatever of the dialog was already
  // made has to be destroyed again.
  UnregisterClass("DlgCustom", module_);
  EXPECT_EQ(DialogBox(module_, "TESTDLG", owner_, TestDlgProc), -1);
  EXPECT_EQ(testing_controls::LiveObjects()["window"], 1);  // nothing of it is left
  testing_controls::FailCall(testing_controls::Fault::DialogBox);
  EXPECT_EQ(DialogBox(module_, "TESTDLG", owner_, TestDlgProc), -1);
  EXPECT_TRUE(events_.empty());
}

int g_shown;
// No button here has the id 42, so that result can only come from this EndDialog. A nonzero wParam
// of WM_SHOWWINDOW means showing; hiding is not counted.
BOOL EndAtOnceProc(HWND dlg, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) EndDialog(dlg, 42);
  if (message == WM_SHOWWINDOW && wParam) ++g_shown;
  return message == WM_INITDIALOG;
}

TEST_F(Dialogs, EndedDuringInitialisationItIsNeverShown) {
  g_shown = 0;
  EXPECT_EQ(DialogBox(module_, "TESTDLG", owner_, EndAtOnceProc), 42);
  EXPECT_EQ(g_shown, 0);
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(Dialogs, QuitInsideTheLoopEndsTheDialogAndReachesTheOuterLoop) {
  // The dialog's loop consumes WM_QUIT and so has to post it again for its caller: DialogBox
  // answers 0, and the GetMessage below still returns FALSE with the exit code 5.
  AfterTime(20, [] { PostQuitMessage(5); });
  EXPECT_EQ(DialogBox(module_, "TESTDLG", owner_, TestDlgProc), 0);
  EXPECT_FALSE(IsWindow(g_dialog));
  MSG m;
  EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.wParam, 5);
}

TEST_F(Dialogs, MessageBoxesAnswerToKeysAndButtons) {
  struct Case {
    UINT style;
    std::function<void()> act;
    int result;
  } const cases[] = {
      {MB_OK, [] { Key(VK_RETURN); }, IDOK},
      {MB_OK | MB_ICONHAND, [] { Key(VK_ESCAPE); }, IDOK},
      {MB_RETRYCANCEL | MB_ICONQUESTION, [] { Key(VK_RETURN); }, IDRETRY},
      {MB_RETRYCANCEL, [] { Key(VK_ESCAPE); }, IDCANCEL},
      {MB_RETRYCANCEL | MB_DEFBUTTON2, [] { Key(VK_RETURN); }, IDCANCEL},
      {MB_RETRYCANCEL, [] { ClickOn(GetDlgItem(GetActiveWindow(), IDCANCEL)); }, IDCANCEL},
      {MB_RETRYCANCEL, [] { ClickOn(GetDlgItem(GetActiveWindow(), IDRETRY)); }, IDRETRY},
      {MB_YESNO,
       [] {
         // Had Escape closed the box, the result could not be IDYES; Enter then presses Yes, the
         // default.
         Key(VK_ESCAPE);
         Key(VK_RETURN);
       },
       IDYES},  // no Cancel: Escape does nothing
  };
  // The owner has to go on receiving its timer while a box is open. At 10 ms a tick, the 50 ms
  // before the answer have room for about 5; the check asks for 4.
  SetTimer(owner_, 5, 10, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    events_.clear();
    Log().clear();
    AfterTime(50, c.act);
    EXPECT_EQ(MessageBox(owner_, "first\rsecond", "Caption", c.style), c.result);
    char style[16];
    std::snprintf(style, sizeof style, "0x%04X", c.style);
    EXPECT_EQ(events_,
              (std::vector<std::string>{std::string("messagebox owner=other style=") + style +
                                            " caption=\"Caption\" text=\"first\\rsecond\"",
                                        "answer " + std::to_string(c.result)}));
    EXPECT_GE(Count(owner_, WM_TIMER), 4);
    EXPECT_TRUE(IsWindowEnabled(owner_));
  }
  KillTimer(owner_, 5);
}

// No idle handler plays the user here, so the policy must answer by itself. Default is not simply
// the default button: a plain MB_RETRYCANCEL gives IDCANCEL under Default, but IDRETRY under Ok.
// The Retry row makes Cancel the default button to show that the policy wins over it.
TEST_F(Dialogs, HeadlessPoliciesAnswerTheBoxOrItsDefaultButton) {
  struct Case {
    run::AnswerPolicy policy;
    UINT style;
    int result;
  } const cases[] = {
      {run::AnswerPolicy::Ok, MB_OK, IDOK},
      {run::AnswerPolicy::Ok, MB_RETRYCANCEL, IDRETRY},  // no OK: the default button
      {run::AnswerPolicy::Cancel, MB_RETRYCANCEL, IDCANCEL},
      {run::AnswerPolicy::Cancel, MB_OK, IDOK},
      {run::AnswerPolicy::Retry, MB_RETRYCANCEL | MB_DEFBUTTON2, IDRETRY},
      {run::AnswerPolicy::Default, MB_RETRYCANCEL, IDCANCEL},
      {run::AnswerPolicy::Default, MB_OK | MB_ICONEXCLAMATION, IDOK},
      {run::AnswerPolicy::Default, MB_YESNO | MB_DEFBUTTON2, IDNO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    run::SetAnswerPolicy(c.policy);
    events_.clear();
    EXPECT_EQ(MessageBox(0, "text", nullptr, c.style), c.result);
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[1], "answer " + std::to_string(c.result));
    EXPECT_FALSE(user::MessageBoxOpen());
  }
  run::SetAnswerPolicy(run::AnswerPolicy::Manual);
  EXPECT_FALSE(user::AnswerOpenMessageBox(run::AnswerPolicy::Ok));  // none open
}

TEST_F(Dialogs, ABoxInsideADialogIsAnsweredFirst) {
  g_boxFromTimer = true;
  g_boxResult = 0;
  bool answered = false, escaped = false;
  run::SetIdleHandler([&] {
    if (!answered && user::MessageBoxOpen()) {
      answered = true;
      Key(VK_RETURN);  // the box has the focus, not the dialog
      return true;
    }
    // The first tick opened the box, so waiting for three makes sure that the timer runs on before
    // Escape ends the dialog.
    if (answered && !escaped && !user::MessageBoxOpen() && g_ticks >= 3) {
      escaped = true;
      Key(VK_ESCAPE);
      return true;
    }
    return false;
  });
  EXPECT_EQ(DialogBox(module_, "TESTDLG", owner_, TestDlgProc), IDCANCEL);
  EXPECT_EQ(g_boxResult, IDOK);
  EXPECT_EQ(events_, (std::vector<std::string>{
                         "dialog \"Test\"",
                         "messagebox owner=other style=0x0001 caption=\"Box\" text=\"inner\"",
                         "answer 1", "dialog-end \"Test\" 2"}));
  MessageBeep(MB_ICONEXCLAMATION);
  EXPECT_EQ(events_.back(), "beep 48");
}

// A dialog owned by another window, opened over an open box, ends: the box,
// whose loop still runs, becomes active again and has the keys, although the
// dialog's owner is enabled and would otherwise take the activation.
TEST_F(Dialogs, TheBoxBeneathADialogThatEndsHasTheKeysAgain) {
  HWND boxOwner = Top(0, 0, 100, 100, WS_POPUP);  // hidden, as a program's main window can be
  HWND box = 0;
  int dialogResult = 0;
  // The handler is re-entered: DialogBox blocks inside the kOpenDialog call, and its loop calls
  // the same handler for kEndDialog. The next step is therefore set before anything that can lead
  // to idle work.
  enum { kOpenDialog, kEndDialog, kAnswerBox, kGiveUp, kDone } step = kOpenDialog;
  run::SetIdleHandler([&] {
    switch (step) {
      case kOpenDialog:
        if (!user::MessageBoxOpen()) return false;
        box = GetActiveWindow();
        step = kEndDialog;
        dialogResult = DialogBox(module_, "TESTDLG", owner_, TestDlgProc);
        EXPECT_EQ(GetActiveWindow(), box);
        EXPECT_TRUE(IsChild(box, GetFocus()));
        step = kAnswerBox;
        Key(VK_RETURN);
        return true;
      case kEndDialog:
        // WM_INITDIALOG sets g_dialog before the window is shown, so the handle alone does not
        // tell that the dialog is ready for Escape.
        if (!g_dialog || !IsWindowVisible(g_dialog)) return false;
        step = kDone;
        Key(VK_ESCAPE);
        return true;
      case kAnswerBox:
        step = kGiveUp;  // the box has had its Enter; one that is still open is cancelled
        return true;
      // If the Enter went elsewhere the box is still open; cancelling it makes the test fail on
      // its result instead of waiting for ever.
      case kGiveUp:
        step = kDone;
        return user::AnswerOpenMessageBox(run::AnswerPolicy::Cancel);
      case kDone:
        return false;
    }
    return false;
  });
  EXPECT_EQ(MessageBox(boxOwner, "beneath", "Box", MB_OKCANCEL), IDOK);
  EXPECT_EQ(dialogResult, IDCANCEL);
  DestroyWindow(boxOwner);
}

}  // namespace
}  // namespace usertest
