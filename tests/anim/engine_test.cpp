// The timer engine, tick by tick: pass order, moving positions, DBL pairs,
// pauses, switching, restoring the background, the overlay order, the click
// hook and the scheduled next script.
#include <algorithm>

#include "tests/anim/harness.h"

namespace {

using animtest::Folder;
using animtest::Pixels;
using animtest::Placed;
using animtest::Plain;

// Tests call the timer procedures themselves and read the engine's globals between ticks. The
// program starts once and outlives the fixture, so TearDown loads an empty script to end what a
// test left running.
class Engine : public ::testing::Test {
 protected:
  void SetUp() override {
    animtest::StartProgram(24);
    folder_.Write("room.bmp", Plain(64, 48, RGB(0, 0, 128)));
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
    // Frames lie 8 pixels apart and are 4 wide, so one pixel's colour tells which frame was drawn
    // there.
    for (int i = 0; i < 4; i++)
      folder_.Write("f" + std::to_string(i + 1) + ".bmp",
                    Placed(Plain(4, 4, colours[i]), 8 * i, 2));
  }
  void TearDown() override {
    folder_.Script("empty.rud", {"Rud Data"});
    LoadAnimationScript(hMainWnd, folder_.dos(), "empty.rud");
  }
  void Load(const std::vector<std::string>& lines) {
    std::vector<std::string> script = {"Rud Data", "NOL_SET room.bmp"};
    script.insert(script.end(), lines.begin(), lines.end());
    folder_.Script("test.rud", script);
    ASSERT_EQ(0, LoadAnimationScript(hMainWnd, folder_.dos(), "test.rud"));
  }
  static AnimFrame& First() { return FrameTable[SequenceStart[nCurrentSequence]]; }
  // The frame index each of n ticks shows.
  static std::vector<int> Shown(int n) {
    std::vector<int> out;
    for (int i = 0; i < n; i++) {
      // Read before the tick, which draws the frame at nStep and then moves nStep on.
      out.push_back(SequenceStart[nCurrentSequence] + nStep);
      AnimationTick(hMainWnd);
    }
    return out;
  }
  // Milliseconds until timer 1 is due.
  static long Due() { return static_cast<long>(*run::NextTimerDue() - GetCurrentTime()); }

  Folder folder_;
};

// min 2 max 2 takes chance out of the pass count. An LP_LOOP pass goes up and back, so three
// frames take five ticks, 0 1 2 1 0, and the next pass starts with 0 again. DBL steps by two; an
// odd last frame is shown without a partner.
TEST_F(Engine, PassOrder) {
  struct Case {
    const char* statement;
    std::vector<int> shown;
  } cases[] = {
      {"NOL_OFF f1.bmp f2.bmp f3.bmp NO_LOOP min 2 max 2 50", {0, 1, 2, 0, 1, 2, 0, 1, 2}},
      {"NOL_OFF f1.bmp f2.bmp f3.bmp LP_LOOP min 2 max 2 50", {0, 1, 2, 1, 0, 0, 1, 2, 1, 0, 0, 1}},
      {"NOL_OFF f1.bmp f2.bmp f3.bmp f4.bmp DBL NO_LOOP 1 50", {0, 2, 0, 2, 0}},
      {"NOL_OFF f1.bmp f2.bmp f3.bmp f4.bmp DBL LP_LOOP 1 50", {0, 2, 0, 0, 2, 0}},
      {"NOL_OFF f1.bmp f2.bmp f3.bmp DBL NO_LOOP 1 50", {0, 2, 0, 2}},
      {"NOL_OFF f1.bmp LP_LOOP 1 50", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Load({c.statement});
    EXPECT_EQ(c.shown, Shown(static_cast<int>(c.shown.size()))) << c.statement;
  }
}

// A pass is three ticks: two followed by the 70 ms interval, the third by a pause of 0 * 500 + 1 =
// 1 or 1 * 500 + 1 = 501 ms.
TEST_F(Engine, FlipOfOneFrameShowsItsCountThenPauses) {
  Load({"NOL_OFF f1.bmp NO_LOOP min 3 max 3 70", "TIM_SET no_auto min 0 max 1"});
  std::vector<long> pauses;
  for (int pass = 0; pass < 12; pass++) {
    for (int tick = 0; tick < 3; tick++) {
      AnimationTick(hMainWnd);
      if (tick < 2) {
        EXPECT_EQ(70, Due());
      }
    }
    pauses.push_back(Due());
  }
  for (long pause : pauses) EXPECT_TRUE(pause == 1 || pause == 501) << pause;
  EXPECT_NE(std::count(pauses.begin(), pauses.end(), 1), 0);
  EXPECT_NE(std::count(pauses.begin(), pauses.end(), 501), 0);
}

// 131 * 500 + 1 = 65501 fits in 16 bits; 132 * 500 + 1 = 66001 doesn't, and 465 ms remain after
// wrapping. The count of 1 makes the first tick end the pass.
TEST_F(Engine, PauseIsHalfSecondsPlusOneIn16Bits) {
  struct Case {
    const char* range;
    long due;
  } cases[] = {
      {"min 0 max 0", 1},
      {"min 131 max 131", 65501},
      {"min 132 max 132", 66001 - 65536},
  };
  for (const Case& c : cases) {
    Load({"NOL_OFF f1.bmp NO_LOOP 1 70", std::string("TIM_SET no_auto ") + c.range});
    AnimationTick(hMainWnd);
    EXPECT_EQ(c.due, Due()) << c.range;
  }
}

// First case: tick 1 moves x from 10 to 14, tick 2 ends the pass without moving, and tick 6 uses
// up the third pass, so x is reset to 10. With one frame each tick ends a pass and x stays. In
// LP_LOOP the turn at the last frame doesn't move either, so -6 appears twice.
TEST_F(Engine, MovingPositions) {
  struct Case {
    const char* statement;
    std::vector<int> x;
  } cases[] = {
      // The tick that ends a pass does not move; a new start resets.
      {"NOL_MOV f1.bmp f2.bmp NO_LOOP 3 40 mov 10 5 4 0", {10, 14, 14, 18, 18, 22, 10, 14}},
      {"NOL_MOV f1.bmp NO_LOOP 3 40 mov 10 5 4 0", {10, 10, 10, 10}},
      {"NOL_MOV f1.bmp f2.bmp f3.bmp LP_LOOP 1 40 plain 0 0 -3 0", {0, -3, -6, -6, -9, 0}},
  };
  for (const Case& c : cases) {
    Load({c.statement});
    std::vector<int> x;
    for (size_t i = 0; i < c.x.size(); i++) {
      x.push_back(First().x);
      AnimationTick(hMainWnd);
    }
    EXPECT_EQ(c.x, x) << c.statement;
  }
}

TEST_F(Engine, TwoSequencesAlternate) {
  Load({"NOL_OFF f1.bmp NO_LOOP 1 40", "NOL_OFF f2.bmp NO_LOOP 1 40"});
  std::vector<int> order;
  for (int i = 0; i < 8; i++) {
    order.push_back(nCurrentSequence);
    AnimationTick(hMainWnd);
  }
  // The first sequence is picked by chance, so neighbours are compared instead of a fixed list.
  for (size_t i = 1; i < order.size(); i++) EXPECT_NE(order[i - 1], order[i]);
}

TEST_F(Engine, FramesAreDrawnIntoThePicture) {
  // f2 comes first so that the first record's placement, (8, 2), differs from f4's own, (24, 2).
  Load({"NOL_OFF f2.bmp f3.bmp f4.bmp f1.bmp DBL NO_LOOP 1 40"});
  AnimationTick(hMainWnd);
  std::vector<COLORREF> px = Pixels(hCurrentBitmap);
  // f2 at its own placement (8, 2) as the first frame, f3 at its own (16, 2).
  EXPECT_EQ(RGB(0, 255, 0), px[2 * 64 + 8]);
  EXPECT_EQ(RGB(0, 0, 255), px[2 * 64 + 16]);
  AnimationTick(hMainWnd);
  px = Pixels(hCurrentBitmap);
  // f4 at the first frame's placement, f1 at its own (0, 2).
  EXPECT_EQ(RGB(255, 255, 0), px[2 * 64 + 8]);
  EXPECT_EQ(RGB(255, 0, 0), px[2 * 64 + 0]);
}

TEST_F(Engine, ClearingModesRestoreThePicture) {
  for (const char* mode : {"clr", "mov_clr"}) {
    Load({std::string("NOL_MOV f1.bmp f2.bmp NO_LOOP 4 40 ") + mode + " 2 3 5 1"});
    std::vector<COLORREF> before = Pixels(hCurrentBitmap);
    AnimationTick(hMainWnd);
    AnimationTick(hMainWnd);
    // Proves that something was drawn; otherwise the comparison after the eighth and last tick
    // would hold trivially.
    EXPECT_NE(before, Pixels(hCurrentBitmap)) << mode;
    for (int i = 0; i < 6; i++) AnimationTick(hMainWnd);
    EXPECT_EQ(before, Pixels(hCurrentBitmap)) << mode;
  }
  // mov restores behind the frame as it goes but not at the end.
  Load({"NOL_MOV f1.bmp f2.bmp NO_LOOP 2 40 mov 2 3 6 0"});
  std::vector<COLORREF> before = Pixels(hCurrentBitmap);
  // Draws f1 at x 2, f2 at 8, f1 at 8 and f2 at 14.
  for (int i = 0; i < 4; i++) AnimationTick(hMainWnd);
  std::vector<COLORREF> after = Pixels(hCurrentBitmap);
  EXPECT_EQ(before[3 * 64 + 2], after[3 * 64 + 2]) << "restored behind";
  EXPECT_EQ(before[3 * 64 + 8], after[3 * 64 + 8]) << "restored behind";
  EXPECT_EQ(RGB(0, 255, 0), after[3 * 64 + 14]) << "the last frame stays";
}

TEST_F(Engine, WithoutSavedBackgroundMovingFramesStillDraw) {
  Load({"NOL_MOV f1.bmp f2.bmp NO_LOOP 1 40 mov_clr 2 3 6 0"});
  // The sequence starts again at the second tick, and its copy is refused.
  AnimationTick(hMainWnd);
  // The fault covers just the tick that ends the first run and copies the background for the next.
  testing_controls::FailCall(testing_controls::Fault::GlobalAlloc, 1, 0);
  run::SetAnswerPolicy(run::AnswerPolicy::Cancel);
  AnimationTick(hMainWnd);
  testing_controls::ClearFaults();
  run::SetAnswerPolicy(run::AnswerPolicy::Default);
  EXPECT_EQ(0, hSavedBackground);
  // Draws f1 at x 2 and f2 at 8. A saved background would have wiped both by the end of mov_clr.
  for (int i = 0; i < 2; i++) AnimationTick(hMainWnd);
  std::vector<COLORREF> px = Pixels(hCurrentBitmap);
  EXPECT_EQ(RGB(255, 0, 0), px[3 * 64 + 2]) << "nothing restored behind";
  EXPECT_EQ(RGB(0, 255, 0), px[3 * 64 + 8]);
}

// The overlay's LP_LOOP shows each end once, 0 1 2 1 0 1, while a sequence on timer 1 shows frame
// 0 twice between passes.
TEST_F(Engine, OverlayOrder) {
  struct Case {
    const char* statement;
    std::vector<int> shown;
  } cases[] = {
      {"NOL_OF2 f1.bmp f2.bmp f3.bmp NO_LOOP 30", {0, 1, 2, 0, 1, 2, 0}},
      {"NOL_OF2 f1.bmp f2.bmp f3.bmp LP_LOOP 30", {0, 1, 2, 1, 0, 1, 2, 1, 0}},
      {"NOL_OF2 f1.bmp LP_LOOP 30", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Load({c.statement});
    std::vector<int> shown;
    for (size_t i = 0; i < c.shown.size(); i++) {
      shown.push_back(nOverlayIndex);
      OnOverlayTimer(hMainWnd);
    }
    EXPECT_EQ(c.shown, shown) << c.statement;
  }
  // Every overlay frame is drawn at the first one's placement (0, 2).
  EXPECT_EQ(RGB(255, 0, 0), Pixels(hCurrentBitmap)[2 * 64]);
}

TEST_F(Engine, ClickHookRestartsTimer1) {
  Load({"TIM_SET mouse no_auto 1", "NOL_OFF f1.bmp f2.bmp f3.bmp NO_LOOP 1 80"});
  EXPECT_EQ(0, idAnimTimer) << "mouse mode waits for a press";
  // 513 is WM_LBUTTONDOWN: the hook goes by the high word of lParam, whatever the message.
  struct Case {
    const char* what;
    UINT message;
    LPARAM lParam;
    bool restarts;
  } cases[] = {
      {"WM_SETCURSOR of a left press", WM_SETCURSOR, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN), true},
      {"WM_MOUSEACTIVATE of a left press", WM_MOUSEACTIVATE, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN),
       true},
      {"any message with 513 in the high word", WM_NULL, MAKELPARAM(10, 513), true},
      {"a right press", WM_SETCURSOR, MAKELPARAM(HTCLIENT, WM_RBUTTONDOWN), false},
  };
  for (const Case& c : cases) {
    StopAnimationTimer(hMainWnd);
    // Put in mid-pass and going backward, so that the reset by a press can be seen.
    nStep = 1;
    bBackward = 1;
    SendMessage(hMainWnd, c.message, hMainWnd, c.lParam);
    EXPECT_EQ(c.restarts, idAnimTimer != 0) << c.what;
    if (c.restarts) {
      EXPECT_EQ(CLICK_RESTART_MS, Due()) << c.what;
      EXPECT_EQ(0, nStep) << c.what;
      EXPECT_EQ(0, bBackward) << c.what;
    }
  }
  // After its pass the sequence stops timer 1 and waits again.
  SendMessage(hMainWnd, WM_SETCURSOR, hMainWnd, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  // A pass is three ticks, so the timer outlasts two and stops at the third; the hook stays for
  // the next press.
  AnimationTick(hMainWnd);
  AnimationTick(hMainWnd);
  EXPECT_NE(0, idAnimTimer);
  AnimationTick(hMainWnd);
  EXPECT_EQ(0, idAnimTimer);
  EXPECT_NE(0u, hClickHook);
}

TEST_F(Engine, PressesRestartThePassWithoutUsingItUp) {
  Load({"TIM_SET mouse no_auto 1", "NOL_OFF f1.bmp f2.bmp f3.bmp LP_LOOP min 2 max 2 60"});
  SendMessage(hMainWnd, WM_SETCURSOR, hMainWnd, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  // Four of a pass's five ticks: the sequence is going back and hasn't counted the pass yet, so
  // nRepeatLeft is still 2.
  EXPECT_EQ((std::vector<int>{0, 1, 2, 1}), Shown(4));
  for (int press = 0; press < 2; press++)
    SendMessage(hMainWnd, WM_SETCURSOR, hMainWnd, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  EXPECT_EQ(2, nRepeatLeft);
  EXPECT_EQ(CLICK_RESTART_MS, Due());
  // Two whole passes from the first frame going forward, then the wait.
  EXPECT_EQ((std::vector<int>{0, 1, 2, 1, 0, 0, 1, 2, 1, 0}), Shown(10));
  EXPECT_EQ(0, idAnimTimer);
}

TEST_F(Engine, NextScriptIsLoadedByTheFirstTickAfterItsTime) {
  // The next script is looked up in szWorkDir, which the whole program shares, so the test puts it
  // back at the end.
  char savedWorkDir[WORK_DIR_SIZE];
  lstrcpy(savedWorkDir, szWorkDir);
  lstrcpy(szWorkDir, folder_.dos());
  folder_.Script("next.rud", {"Rud Data", "NOL_OFF f1.bmp f2.bmp f3.bmp f4.bmp NO_LOOP 1 40"});
  Load({"NOL_OFF f1.bmp NO_LOOP 9 40", "NXT_SET next.rud 1"});
  DWORD due = (DWORD)dwNextScriptTime;
  // Due 500 ms after loading, but a tick at exactly that time still keeps the old script, hence <=
  // and due + 1. The guard ends the loop should the clock not get there.
  for (int guard = 0; guard < 100 && GetCurrentTime() <= due; guard++) {
    AnimationTick(hMainWnd);
    EXPECT_EQ(0, nLastFrame);
    run::IdleUntil(due + 1);
  }
  AnimationTick(hMainWnd);
  EXPECT_EQ(3, nLastFrame) << "the next script is loaded";
  EXPECT_STREQ("\x82\xC8\x82\xB5", szNextScript);
  lstrcpy(szWorkDir, savedWorkDir);
}

}  // namespace
