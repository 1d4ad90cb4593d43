// The queue, sent messages and hooks, timers on the virtual clock, and the
// stalled run.
#include "runtime/clock.h"
#include "user_fixture.h"

namespace usertest {
namespace {

using Messages = UserTest;

TEST_F(Messages, PostedMessagesComeFirstThenQuitThenPaintsThenTimers) {
  HWND w = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  // Everything is ready before the first read, and the timer and the paint are set up before the
  // posts. The order read is therefore one of rank, not of arrival.
  SetTimer(w, 1, 1, nullptr);
  runtime::AdvanceClock(5);
  InvalidateRect(w, nullptr, TRUE);
  PostMessage(w, WM_USER, 1, 0);
  PostMessage(w, WM_USER, 2, 0);
  PostQuitMessage(7);
  std::vector<std::pair<UINT, WPARAM>> got;
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    got.push_back({m.message, m.message == WM_TIMER ? 0 : m.wParam});
    // The dispatch lets the window validate itself; otherwise WM_PAINT would come back for ever
    // and the timer never get its turn.
    DispatchMessage(&m);
    // The timer repeats, so its first message ends the loop.
    if (m.message == WM_TIMER) break;
  }
  std::vector<std::pair<UINT, WPARAM>> expected{
      {WM_USER, 1}, {WM_USER, 2}, {WM_QUIT, 7}, {WM_PAINT, 0}, {WM_TIMER, 0}};
  EXPECT_EQ(got, expected);
  EXPECT_FALSE(PostMessage(0x7777, WM_USER, 0, 0));  // no such window
}

TEST_F(Messages, TheQueueHoldsAHundredAndTwentyPostedMessages) {
  // Not visible, so no paint mixes with the posted messages.
  HWND w = Top(0, 0, 10, 10, WS_POPUP);
  for (int i = 0; i < 120; ++i) ASSERT_TRUE(PostMessage(w, WM_USER, i, 0));
  EXPECT_FALSE(PostMessage(w, WM_USER, 120, 0));
  Pump();
  EXPECT_EQ(Count(w, WM_USER), 120);
  EXPECT_TRUE(PostMessage(w, WM_USER, 0, 0));
  DestroyWindow(w);  // its posted messages go with it
  EXPECT_FALSE(user::HasReadyWork());
}

TEST_F(Messages, GetMessageAnswersFalseForQuit) {
  PostQuitMessage(3);
  MSG m;
  EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3);
}

std::vector<CWPSTRUCT> g_hooked;
HHOOK g_first, g_second;
std::vector<int> g_hookOrder;
LRESULT FirstHook(int code, WPARAM wParam, LPARAM lParam) {
  g_hooked.push_back(*(const CWPSTRUCT*)lParam);
  g_hookOrder.push_back(1);
  return CallNextHookEx(g_first, code, wParam, lParam);
}
LRESULT SecondHook(int code, WPARAM wParam, LPARAM lParam) {
  g_hookOrder.push_back(2);
  return CallNextHookEx(g_second, code, wParam, lParam);
}

TEST_F(Messages, HooksSeeEverySentMessageBeforeTheWindowNewestFirst) {
  HWND w = Top(0, 0, 50, 50);
  Pump();
  g_hooked.clear();
  g_hookOrder.clear();
  // One hook is set through a procedure instance and the other directly; both forms must work.
  FARPROC instance = MakeProcInstance((FARPROC)FirstHook, kInstance);
  g_first = SetWindowsHookEx(WH_CALLWNDPROC, (HOOKPROC)instance, kInstance, 0);
  g_second = SetWindowsHookEx(WH_CALLWNDPROC, SecondHook, kInstance, 0);
  ASSERT_NE(g_first, 0u);
  ASSERT_NE(g_second, 0u);
  Log().clear();
  SendMessage(w, WM_USER + 1, 0x1234, MAKELPARAM(5, 513));
  // A WH_CALLWNDPROC hook sees sent messages only, so this one must not add to g_hooked.
  PostMessage(w, WM_USER + 2, 0, 0);
  Pump();
  ASSERT_EQ(g_hooked.size(), 1u);
  EXPECT_EQ(g_hooked[0].hwnd, w);
  EXPECT_EQ(g_hooked[0].message, WM_USER + 1);
  EXPECT_EQ(g_hooked[0].wParam, 0x1234);
  EXPECT_EQ(HIWORD(g_hooked[0].lParam), 513);
  // SecondHook was set last and runs first; FirstHook is reached only through its CallNextHookEx.
  EXPECT_EQ(g_hookOrder, (std::vector<int>{2, 1}));
  EXPECT_EQ(Count(w, WM_USER + 1), 1);
  EXPECT_TRUE(UnhookWindowsHookEx(g_first));
  EXPECT_FALSE(UnhookWindowsHookEx(g_first));
  EXPECT_TRUE(UnhookWindowsHookEx(g_second));
  FreeProcInstance(instance);
  SendMessage(w, WM_USER + 1, 0, 0);
  EXPECT_EQ(g_hooked.size(), 1u);
  testing_controls::FailCall(testing_controls::Fault::SetWindowsHookEx);
  EXPECT_EQ(SetWindowsHookEx(WH_CALLWNDPROC, SecondHook, kInstance, 0), 0u);
}

// Milliseconds since g_start and the timer's id, with 0 standing for the callback timer.
std::vector<std::pair<DWORD, int>> g_fired;
DWORD g_start;
void TimerCallback(HWND, UINT, UINT, DWORD) { g_fired.push_back({GetCurrentTime() - g_start, 0}); }

TEST_F(Messages, TimersFireInVirtualTimeInDeadlineOrder) {
  HWND w = Top(0, 0, 50, 50);
  g_fired.clear();
  g_start = GetCurrentTime();
  ASSERT_EQ(SetTimer(w, 1, 30, nullptr), 1);
  ASSERT_EQ(SetTimer(w, 2, 20, nullptr), 2);
  FARPROC cb = MakeProcInstance((FARPROC)TimerCallback, kInstance);
  // Without a window the id passed in is ignored and a new one is returned, so only failure, 0, is
  // ruled out.
  ASSERT_NE(SetTimer(0, 0, 25, (TIMERPROC)cb), 0);
  Answer() = [](HWND, UINT m, WPARAM wParam, LPARAM, LRESULT*) {
    if (m == WM_TIMER) g_fired.push_back({GetCurrentTime() - g_start, wParam});
    return false;
  };
  MSG m;
  while (g_fired.size() < 12 && GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
  // Periods are 30, 20 and 25 ms. Where two deadlines meet, the timer that last fired longer ago
  // comes first: at 60 timer 1 (last at 30) precedes timer 2 (last at 40), and at 100 the callback
  // (75) precedes timer 2 (80).
  std::vector<std::pair<DWORD, int>> expected{{20, 2}, {25, 0}, {30, 1},  {40, 2},
                                              {50, 0}, {60, 1}, {60, 2},  {75, 0},
                                              {80, 2}, {90, 1}, {100, 0}, {100, 2}};
  EXPECT_EQ(g_fired, expected);
  FreeProcInstance(cb);
  KillTimer(0, 0x7F00);
}

TEST_F(Messages, AtMostOneTimerMessageIsPendingPerTimer) {
  HWND w = Top(0, 0, 50, 50);
  SetTimer(w, 9, 10, nullptr);
  runtime::AdvanceClock(55);  // five periods go by unseen
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(m.wParam, 9);
  EXPECT_FALSE(PeekMessage(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
  runtime::AdvanceClock(10);
  // PM_NOREMOVE leaves the message pending, so the next call finds the same one.
  EXPECT_TRUE(PeekMessage(&m, 0, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  EXPECT_TRUE(PeekMessage(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_FALSE(PeekMessage(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(Messages, SetTimerWithTheSameIdRearmsWithTheNewPeriod) {
  HWND w = Top(0, 0, 50, 50);
  Pump();
  DWORD start = GetCurrentTime();
  SetTimer(w, 1, 100, nullptr);
  runtime::AdvanceClock(50);
  EXPECT_EQ(SetTimer(w, 1, 20, nullptr), 1);
  EXPECT_EQ(testing_controls::LiveObjects()["timer"], 1);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_TIMER);
  // The new period counts from the second SetTimer: 50 + 20 = 70, not the 100 of the first.
  EXPECT_EQ(GetCurrentTime() - start, 70u);
  EXPECT_TRUE(KillTimer(w, 1));
  EXPECT_FALSE(KillTimer(w, 1));
  EXPECT_FALSE(user::HasReadyWork());
}

TEST_F(Messages, TimersAreLimitedAndCanFailOnDemand) {
  HWND w = Top(0, 0, 50, 50);
  for (UINT id = 1; id <= 32; ++id) ASSERT_EQ(SetTimer(w, id, 10, nullptr), id);
  EXPECT_EQ(SetTimer(w, 33, 10, nullptr), 0);
  EXPECT_EQ(SetTimer(w, 5, 20, nullptr), 5);  // re-arming needs no new timer
  // Frees a place, so that the next failure comes from FailCall and not from the limit. The same
  // call then succeeds, as the failure is used up by one call.
  KillTimer(w, 1);
  testing_controls::FailCall(testing_controls::Fault::SetTimer);
  EXPECT_EQ(SetTimer(w, 40, 10, nullptr), 0);
  EXPECT_EQ(SetTimer(w, 40, 10, nullptr), 40);
  DestroyWindow(w);  // its timers go with it
  EXPECT_EQ(testing_controls::LiveObjects().count("timer"), 0u);
}

int g_forged;
void ForgedCallback(HWND, UINT, UINT, DWORD) { ++g_forged; }

TEST_F(Messages, DispatchCallsOnlyALiveTimersOwnCallback) {
  HWND w = Top(0, 0, 50, 50);
  g_forged = 0;
  SetTimer(w, 4, 10, ForgedCallback);
  runtime::AdvanceClock(10);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
  DispatchMessage(&m);
  EXPECT_EQ(g_forged, 1);
  KillTimer(w, 4);
  // m still carries the callback's address, but the address alone is not enough for a call.
  DispatchMessage(&m);  // the timer is gone
  // Same callback, but no timer has the id 5, so the count stays at 1.
  PostMessage(w, WM_TIMER, 5, (LPARAM)ForgedCallback);
  Pump();
  EXPECT_EQ(g_forged, 1);
}

// Thrown by the exit handler to carry the status out of GetMessage, which has no way to return
// here.
struct Ended {
  int status;
};

TEST_F(Messages, ARunThatCanNeverGoOnIsReportedAndEnded) {
  run::SetExitHandler([](int status) { throw Ended{status}; });
  testing::internal::CaptureStderr();
  MSG m;
  int status = -1;
  try {
    // No message is posted and no timer is set, so nothing could ever end this wait.
    GetMessage(&m, 0, 0, 0);
  } catch (const Ended& e) {
    status = e.status;
  }
  std::string err = testing::internal::GetCapturedStderr();
  // Taken off before the checks, so that later code does not run into the throwing handler.
  run::SetExitHandler(nullptr);
  EXPECT_EQ(status, 3);
  EXPECT_NE(err.find("the run is stalled"), std::string::npos);
}

}  // namespace
}  // namespace usertest
