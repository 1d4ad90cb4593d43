// The script loader: statements and their token rules, shared frames, the end
// marker, the limits of the tables, failures and the progress caption.
#include <functional>

#include "tests/anim/harness.h"

namespace {

using animtest::Folder;
using animtest::Placed;
using animtest::Plain;

// The settings of a record of a sequence, named as the script gives them.
struct Settings {
  int loop = 0;  // 1 for LP_LOOP
  int countMax = 0;
  int interval = 0;
  int mode = MM_NONE;
  // The lower play count given by min in a NOL_OFF statement, but the first number after the mode
  // word in a NOL_MOV statement.
  int countMinOrX0 = 0;
  // 1 for DBL in a NOL_OFF statement, but the second number after the mode word in a NOL_MOV
  // statement.
  int dblOrY0 = 0;
  int dx = 0, dy = 0;
  // The comparison covers every field, so a setting left out of an expected value is checked to be
  // 0, or MM_NONE for the mode.
  bool operator==(const Settings&) const = default;
  // GoogleTest finds this by argument-dependent lookup and uses it to show both values when a
  // comparison fails.
  friend void PrintTo(const Settings& s, std::ostream* out) {
    *out << "{loop " << s.loop << ", countMax " << s.countMax << ", interval " << s.interval
         << ", mode " << s.mode << ", countMinOrX0 " << s.countMinOrX0 << ", dblOrY0 " << s.dblOrY0
         << ", dx " << s.dx << ", dy " << s.dy << "}";
  }
};

// The values are matched to the members by position, so their order here must follow the
// declaration of Settings.
Settings SettingsOf(const AnimFrame& f) {
  return {f.loop, f.countMax, f.interval, f.mode, f.countMinOrX0, f.dblOrY0, f.dx, f.dy};
}

// Runs each test against the one program instance that StartProgram keeps. The loader's results
// lie in the program's globals, which outlive a test, while the folder with its files is new for
// each test.
class Script : public ::testing::Test {
 protected:
  void SetUp() override {
    animtest::StartProgram(24);
    folder_.Write("room.bmp", Plain(64, 48, RGB(0, 0, 128)));
    folder_.Write("a.bmp", Plain(8, 8, RGB(255, 0, 0)));
    folder_.Write("b.bmp", Plain(8, 8, RGB(0, 255, 0)));
    folder_.Write("cat1.bmp", Plain(8, 8, RGB(200, 200, 0)));
    folder_.Write("cat2.bmp", Plain(8, 8, RGB(0, 200, 200)));
    // Placed gives the picture its own position, which the loader is expected to hand on to the
    // frame: x 10 and y 12 here.
    folder_.Write("eye1.bmp", Placed(Plain(6, 4, RGB(255, 255, 255)), 10, 12));
    folder_.Write("eye2.bmp", Placed(Plain(6, 4, RGB(0, 0, 0)), 20, 12));
    folder_.Write("x.bmp", Placed(Plain(4, 4, RGB(9, 9, 9)), 3, 5));
    // Named like a keyword in other case, so that one token can be both a file name and the start
    // of a statement.
    folder_.Write("nol_off", Plain(4, 4, RGB(1, 2, 3)));
    folder_.Write("averyverylongname.bmp", Plain(4, 4, RGB(4, 5, 6)));
    // A valid script whose one frame exists. It serves as the wrong kind of file where a picture
    // is expected, and as the second script of a nested load.
    folder_.Script("other.rud", {"Rud Data", "NOL_OFF b.bmp LP_LOOP 1 100"});
  }
  // Loading a script with nothing but its header replaces the animation a test left running. The
  // folder is still there, because members are destroyed only after TearDown.
  void TearDown() override { Load({"Rud Data"}); }

  // Writes the lines over the previous test.rud and loads it. The result is 0 on success and 1 on
  // failure. The caller supplies the header line, so that tests can also spoil it.
  int16_t Load(const std::vector<std::string>& lines) {
    folder_.Script("test.rud", lines);
    return LoadAnimationScript(hMainWnd, folder_.dos(), "test.rud");
  }
  static std::string Caption() {
    char text[256];
    GetWindowText(hMainWnd, text, sizeof text);
    return text;
  }
  // Takes the last index, not a count, so -1 gives an empty text. A space follows each name, the
  // last one included.
  static std::string Names(int16_t last) {
    std::string out;
    for (int i = 0; i <= last; i++) out += std::string(FrameTable[i].name) + " ";
    return out;
  }

  Folder folder_;
};

TEST_F(Script, WorkedExample) {
  // The loader shows its progress in the caption, so a known text is set first to prove that a
  // successful load puts it back.
  SetWindowText(hMainWnd, "Dorvik- room");
  ASSERT_EQ(
      0,
      Load({"Rud Data", "NOL_SET room.bmp", "NOL_OFF eye1.bmp eye2.bmp LP_LOOP min 1 max 3 150",
            "NOL_MOV cat1.bmp cat2.bmp NO_LOOP 10 100 mov_clr 0 200 6 0", "TIM_SET min 2 max 6"}));
  EXPECT_EQ("Dorvik- room", Caption());
  BITMAP bm;
  GetObject(hCurrentBitmap, sizeof bm, &bm);
  EXPECT_EQ(64, bm.bmWidth);
  // Two statements with two files each fill frames 0 to 3 and sequences 0 and 1; the second
  // sequence therefore starts at frame 2.
  EXPECT_EQ(3, nLastFrame);
  EXPECT_EQ(1, nLastSequence);
  EXPECT_EQ(0, SequenceStart[0]);
  EXPECT_EQ(2, SequenceStart[1]);
  EXPECT_EQ("eye1.bmp eye2.bmp cat1.bmp cat2.bmp ", Names(3));
  Settings eyes{.loop = 1, .countMax = 3, .interval = 150, .mode = MM_NONE, .countMinOrX0 = 1};
  Settings cat{.countMax = 10, .interval = 100, .mode = MM_MOV_CLR, .dblOrY0 = 200, .dx = 6};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(i < 2 ? 0 : 1, FrameTable[i].sequence) << i;
    EXPECT_EQ(i < 2 ? eyes : cat, SettingsOf(FrameTable[i])) << i;
    EXPECT_EQ(0, FrameTable[i].shared) << i;
  }
  EXPECT_EQ(10, FrameTable[0].x);
  EXPECT_EQ(12, FrameTable[0].y);
  EXPECT_EQ(20, FrameTable[1].x);
  // The entry after the last frame carries a sequence number one above the last, here 1 + 1 = 2.
  EXPECT_EQ(2, FrameTable[4].sequence) << "end marker";
  EXPECT_EQ(2, nPauseMin);
  EXPECT_EQ(6, nPauseMax);
  // Either sequence may be the one that starts, so the check of the saved background depends on
  // which it was: it exists only while the moving sequence, number 1, is current.
  EXPECT_TRUE(nCurrentSequence == 0 || nCurrentSequence == 1);
  EXPECT_NE(0, idAnimTimer);
  EXPECT_EQ(nCurrentSequence == 1, hSavedBackground != 0);
  EXPECT_EQ(0, hClickHook);
}

TEST_F(Script, Statements) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::function<void()> check;
  } cases[] = {
      {"a file named twice is read once",
       {"NOL_OFF a.bmp b.bmp a.bmp LP_LOOP 3 100"},
       [] {
         // The frame list has three entries, but only two bitmaps are read: entry 2 takes the
         // handle of entry 0 and is marked as shared.
         EXPECT_EQ(2, nLastFrame);
         EXPECT_EQ(1, FrameTable[2].shared);
         EXPECT_EQ(FrameTable[0].hBitmap, FrameTable[2].hBitmap);
         EXPECT_EQ(0, FrameTable[1].shared);
         EXPECT_EQ((Settings{.loop = 1, .countMax = 3, .interval = 100}),
                   SettingsOf(FrameTable[2]));
       }},
      {"names are compared without regard to case",
       {"NOL_OFF a.bmp A.BMP NO_LOOP 1 100"},
       [] { EXPECT_EQ(1, FrameTable[1].shared); }},
      {"the overlay leaves the frame table alone",
       {"NOL_OF2 x.bmp DBL NO_LOOP 150"},
       [] {
         EXPECT_EQ(0, nLastOverlay);
         EXPECT_EQ(-1, nLastFrame);
         EXPECT_EQ(-1, nLastSequence);
         // DBL is accepted in an overlay statement but leaves no trace in the settings, unlike in
         // NOL_OFF, where it sets dblOrY0 to 1.
         EXPECT_EQ((Settings{.interval = 150}), SettingsOf(OverlayTable[0]));
         EXPECT_EQ(3, OverlayTable[0].x);
         EXPECT_EQ(1, bOverlayTimerOn);
         // With no sequence in the script only the overlay's timer runs.
         EXPECT_EQ(0, idAnimTimer);
       }},
      {"a second overlay replaces the first",
       {"NOL_OF2 a.bmp b.bmp LP_LOOP 100 NOL_OF2 x.bmp NO_LOOP 70"},
       [] {
         EXPECT_EQ(0, nLastOverlay);
         EXPECT_STREQ("x.bmp", OverlayTable[0].name);
         // The first overlay had two frames, so the handle of its second one must be cleared when
         // a shorter overlay takes its place.
         EXPECT_EQ(0, OverlayTable[1].hBitmap);
       }},
      {"DBL flips and moving modes",
       {"NOL_OFF a.bmp b.bmp DBL NO_LOOP 2 90", "NOL_MOV a.bmp NO_LOOP 4 50 mov 1 2 3 4",
        "NOL_MOV a.bmp LP_LOOP 4 50 clr 1 2 -3 -4 NOL_MOV a.bmp NO_LOOP 4 50 walk 0 0 1 1"},
       [] {
         EXPECT_EQ((Settings{.countMax = 2, .interval = 90, .mode = MM_NONE, .dblOrY0 = 1}),
                   SettingsOf(FrameTable[1]));
         EXPECT_EQ((Settings{.countMax = 4,
                             .interval = 50,
                             .mode = MM_MOV,
                             .countMinOrX0 = 1,
                             .dblOrY0 = 2,
                             .dx = 3,
                             .dy = 4}),
                   SettingsOf(FrameTable[2]));
         EXPECT_EQ((Settings{.loop = 1,
                             .countMax = 4,
                             .interval = 50,
                             .mode = MM_CLR,
                             .countMinOrX0 = 1,
                             .dblOrY0 = 2,
                             .dx = -3,
                             .dy = -4}),
                   SettingsOf(FrameTable[3]));
         // The word walk is none of mov, clr and mov_clr, and gives the plain mode instead of a
         // failure.
         EXPECT_EQ(MM_PLAIN, FrameTable[4].mode);
         EXPECT_EQ(3, nLastSequence);
         // Five frames in four sequences: the end marker in entry 5 holds 3 + 1 = 4.
         EXPECT_EQ(4, FrameTable[5].sequence);
       }},
      {"statements span lines and share them",
       {"NOL_OFF", "a.bmp", "LP_LOOP max", "2 100 TIM_SET", "no_auto 3"},
       [] {
         // A line end separates tokens just as a blank does: max and its 2 stand on different
         // lines, and so do TIM_SET and its operands.
         EXPECT_EQ(2, FrameTable[0].countMax);
         EXPECT_EQ(3, nPauseMax);
       }},
      {"an operand equal to a later keyword starts that statement",
       {"NXT_SET next.rud TIM_SET 7"},
       [] {
         EXPECT_STREQ("next.rud", szNextScript);
         EXPECT_EQ(7, nPauseMax);
         // TIM_SET stands where the delay was due, so the delay is 0 and the next script is due at
         // once. The exact comparison needs the clock to read the same here as during the load.
         EXPECT_EQ((int32_t)GetCurrentTime(), dwNextScriptTime);
       }},
      {"a base picture named like a later keyword starts that statement",
       {"NOL_SET nol_off a.bmp LP_LOOP 2 100"},
       [] {
         BITMAP bm;
         GetObject(hCurrentBitmap, sizeof bm, &bm);
         // The token nol_off is used twice: as the file of the base picture, whose width is 4, and
         // as the keyword that makes a.bmp a frame.
         EXPECT_EQ(4, bm.bmWidth);
         EXPECT_EQ(0, nLastSequence);
         EXPECT_STREQ("a.bmp", FrameTable[0].name);
         EXPECT_EQ(2, FrameTable[0].countMax);
       }},
      {"MSK_MAG tests later keywords on its file name",
       {"NOL_SET room.bmp", "MSK_MAG NOL_OFF 255 0 255 a.bmp LP_LOOP 2 100"},
       [] {
         EXPECT_EQ(0, nLastFrame);
         EXPECT_STREQ("a.bmp", FrameTable[0].name);
         // Without the word range the key range is 5; the next case sets it to 0.
         EXPECT_EQ(5, nKeyRange);
       }},
      {"MSK_MAG with a range",
       {"NOL_SET room.bmp", "MSK_MAG a.bmp range 0 255 0 254"},
       [] {
         EXPECT_EQ(0, nKeyRange);
         EXPECT_EQ((std::vector<int>{255, 0, 254}),
                   (std::vector<int>{nKeyRed, nKeyGreen, nKeyBlue}));
       }},
      {"NXT_SET in half seconds",
       {"CHG_SET c.bmp 3 NXT_SET b.rud 10"},
       [] {
         EXPECT_STREQ("b.rud", szNextScript);
         EXPECT_EQ(1, bSeamlessNext);
         // The delay counts half seconds: 10 * 500 = 5000 milliseconds. No file c.bmp exists in
         // the folder, so the load succeeds without it.
         EXPECT_EQ((int32_t)(GetCurrentTime() + 5000), dwNextScriptTime);
       }},
      {"CHG_SET", {"CHG_SET c.bmp 3"}, [] { EXPECT_EQ(0, bSeamlessNext); }},
      {"no next script",
       {"NOL_SET room.bmp"},
       [] {
         EXPECT_STREQ("\x82\xC8\x82\xB5", szNextScript);  // なし
         // -1 stands for no time at all, whereas a delay of 0 gives the current time.
         EXPECT_EQ(-1, dwNextScriptTime);
         EXPECT_EQ(-1, nCurrentSequence);
         EXPECT_EQ(0, idAnimTimer);
       }},
      {"an empty quoted token ends the script",
       {"NOL_OFF a.bmp LP_LOOP 1 100 \"\" NOL_OFF b.bmp LP_LOOP 1 100"},
       [] { EXPECT_EQ(0, nLastSequence); }},
      {"a long frame name is read but never shared",
       {"NOL_OFF averyverylongname.bmp averyverylongname.bmp LP_LOOP 1 100"},
       [] {
         // The long name is kept as an empty text, so the second mention finds no match and the
         // file is read again into a bitmap of its own.
         EXPECT_EQ(0, FrameTable[1].shared);
         EXPECT_NE(FrameTable[0].hBitmap, FrameTable[1].hBitmap);
         EXPECT_STREQ("", FrameTable[0].name);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = {"Rud Data"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    // A case that fails to load ends the whole test here, since its check would read the globals
    // of a broken load. Failed expectations inside a check let the later cases run.
    ASSERT_EQ(0, Load(lines));
    c.check();
  }
}

// A single number is the upper bound, with 0 as the lower one: TIM_SET 5 gives 0 to 5. An upper
// bound of 2 is replaced by the range 1 to 4 unless no_auto stands before it, while the 3 in the
// case with three sequences is kept.
TEST_F(Script, PauseRange) {
  struct Case {
    const char* statements;
    int16_t min, max;
  } cases[] = {
      {"TIM_SET 5", 0, 5},
      {"TIM_SET min 2 max 6", 2, 6},
      {"TIM_SET 2", 1, 4},
      {"TIM_SET no_auto 2", 0, 2},
      {"TIM_SET no_auto min 0 max 1", 0, 1},
      {"TIM_SET 3 NOL_OFF a.bmp LP_LOOP 1 100 NOL_OFF b.bmp LP_LOOP 1 100", 0, 3},
      {"", 1, 4},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(0, Load({"Rud Data", "NOL_OFF a.bmp LP_LOOP 1 100", c.statements}));
    EXPECT_EQ(c.min, nPauseMin) << c.statements;
    EXPECT_EQ(c.max, nPauseMax) << c.statements;
  }
}

TEST_F(Script, MouseModeInstallsTheHookOnlyWithSequences) {
  ASSERT_EQ(0,
            Load({"Rud Data", "TIM_SET mouse no_auto min 1 max 2", "NOL_OFF a.bmp LP_LOOP 1 100"}));
  EXPECT_EQ(1, bMouseMode);
  EXPECT_NE(0u, hClickHook);
  // In mouse mode the click hook takes the place of the timer, so the two are not set together.
  EXPECT_EQ(0, idAnimTimer);
  EXPECT_EQ(1, nPauseMin);
  // Another load removes the hook before it reads, and sets it anew at its end.
  EXPECT_EQ(1, Load({"Rud Data", "TIM_SET mouse 1", "NOL_OFF missing.bmp LP_LOOP 1 100"}));
  // The failed load had already removed the old hook and never reached the point where a new one
  // is set.
  EXPECT_EQ(0u, hClickHook);
  ASSERT_EQ(0, Load({"Rud Data", "TIM_SET mouse 1", "NOL_OFF a.bmp LP_LOOP 1 100"}));
  ASSERT_EQ(0, Load({"Rud Data", "TIM_SET mouse 1", "NOL_OFF b.bmp LP_LOOP 1 100"}));
  EXPECT_NE(0u, hClickHook);
  // Two successful loads in a row leave one hook, which shows that the second load released the
  // first one's.
  EXPECT_EQ(1, testing_controls::LiveObjects()["hook"]);
  ASSERT_EQ(0, Load({"Rud Data", "TIM_SET mouse 3"}));
  EXPECT_EQ(0u, hClickHook);
  EXPECT_EQ(0, testing_controls::LiveObjects().count("hook"));
}

TEST_F(Script, FailuresLeaveNothingRunning) {
  // 145 characters are the longest token that fits a FILE_TEXT_SIZE destination uncut, with the
  // 146th byte for the terminator. The name is thus refused for its length, not shortened by the
  // reader.
  std::string longName(145, 'n');
  struct Case {
    const char* what;
    std::vector<std::string> lines;
  } cases[] = {
      {"cut short", {"NOL_OFF a.bmp LP_LOOP 3"}},
      {"cut short in TIM_SET", {"TIM_SET min"}},
      {"cut short in NOL_MOV", {"NOL_MOV a.bmp NO_LOOP 1 2 mov 3 4 5"}},
      {"no file names", {"NOL_OFF LP_LOOP 3 100"}},
      {"no file names before DBL", {"NOL_OF2 DBL LP_LOOP 100"}},
      {"no moving file names", {"NOL_MOV NO_LOOP 1 2 mov 3 4 5 6"}},
      {"missing base picture", {"NOL_SET missing.bmp"}},
      {"missing frame", {"NOL_OFF a.bmp missing.bmp LP_LOOP 3 100"}},
      {"a script as base picture", {"NOL_SET other.rud"}},
      {"a script drawn on", {"NOL_SET room.bmp", "NOL_MAG other.rud"}},
      {"a next name too long", {"NXT_SET " + longName + " 1"}},
  };
  for (const Case& c : cases) {
    // A complete sequence precedes each fault, so there is something that could wrongly be started
    // or changed when the load fails.
    std::vector<std::string> lines = {"Rud Data", "NOL_OFF b.bmp NO_LOOP 1 100"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(1, Load(lines)) << c.what;
    EXPECT_EQ(-1, nCurrentSequence) << c.what;
    EXPECT_EQ(0, idAnimTimer) << c.what;
    EXPECT_EQ((Settings{.countMax = 1, .interval = 100}), SettingsOf(FrameTable[0]))
        << c.what << ": the sequence before is not written";
    // Finding the text at position 0 makes this a prefix test, as the number of dots varies. A
    // failed load leaves the progress text standing, unlike a successful one.
    EXPECT_EQ(0, Caption().rfind("Rud loading...", 0)) << c.what;
    // Slot 0 is the first to be handed out, so getting it back means that no lower slot stayed
    // open.
    EXPECT_EQ(0, FindFreeFileSlot()) << c.what << ": the script's slot is closed";
  }
}

TEST_F(Script, ALoadFromInsideAnotherLoadsMessageBoxIsRefused) {
  // The missing frame's message box stays open until the idle step has
  // tried a second load; only then is the box answered.
  int16_t nested = -1;
  // Without this the box would be answered by itself and the idle step might never see the outer
  // load in progress.
  run::SetAnswerPolicy(run::AnswerPolicy::Manual);
  run::SetIdleHandler([&] {
    // One attempt is enough; later idle steps report that they did nothing.
    if (nested != -1) return false;
    // The script and its picture exist, so a result of 1 can come only from the refusal.
    nested = LoadAnimationScript(hMainWnd, folder_.dos(), "other.rud");
    // Restoring the default policy gets the box answered, which lets the outer load go on to its
    // end.
    run::SetAnswerPolicy(run::AnswerPolicy::Default);
    return true;
  });
  EXPECT_EQ(1, Load({"Rud Data", "NOL_OFF a.bmp missing.bmp LP_LOOP 1 100"}));
  // The handler refers to local variables of this test, so it must be gone before the test
  // returns.
  run::SetIdleHandler(nullptr);
  EXPECT_EQ(1, nested);
  // The outer script names two files, giving a last index of 1 even though the second is missing.
  // The nested script would have left 0 and b.bmp.
  EXPECT_EQ(1, nLastFrame) << "the outer load went on undisturbed";
  EXPECT_STREQ("a.bmp", FrameTable[0].name);
  EXPECT_EQ(0, Load({"Rud Data", "NOL_OFF b.bmp LP_LOOP 1 100"})) << "later loads work";
}

TEST_F(Script, TableLimits) {
  // Repeating one name costs a single bitmap, yet each mention takes up a table entry, which is
  // what the limits count.
  auto list = [](int count) {
    std::string names;
    for (int i = 0; i < count; i++) names += "a.bmp ";
    return names;
  };
  EXPECT_EQ(0, Load({"Rud Data", "NOL_OFF " + list(100) + "NO_LOOP 1 10"}));
  EXPECT_EQ(99, nLastFrame);
  // The end marker needs an entry beyond the 100 frames, so the table must hold at least 101.
  EXPECT_EQ(1, FrameTable[100].sequence);
  EXPECT_EQ(1, Load({"Rud Data", "NOL_OFF " + list(101) + "NO_LOOP 1 10"}));
  EXPECT_EQ(99, nLastFrame);
  EXPECT_EQ(0, Load({"Rud Data", "NOL_OF2 " + list(20) + "NO_LOOP 10"}));
  EXPECT_EQ(19, nLastOverlay);
  EXPECT_EQ(1, Load({"Rud Data", "NOL_OF2 " + list(21) + "NO_LOOP 10"}));

  std::vector<std::string> sequences = {"Rud Data"};
  // One frame in each sequence fills both counts together: the last sequence is 99 and the marker
  // in entry 100 holds 100.
  for (int i = 0; i < 100; i++) sequences.push_back("NOL_OFF a.bmp NO_LOOP 1 10");
  EXPECT_EQ(0, Load(sequences));
  EXPECT_EQ(99, nLastSequence);
  EXPECT_EQ(100, FrameTable[100].sequence);
  sequences.push_back("NOL_OFF a.bmp NO_LOOP 1 10");
  EXPECT_EQ(1, Load(sequences));
  EXPECT_EQ(99, nLastSequence);
}

TEST_F(Script, HeaderIsFoundOrTheRunningAnimationStays) {
  // The header may follow other lines, may be in any case and may have blanks or tabs around it.
  ASSERT_EQ(0, Load({"a comment", "   rUD dATA\t ", "NOL_OFF a.bmp b.bmp LP_LOOP 1 100"}));
  SetWindowText(hMainWnd, "kept");
  int16_t sequence = nCurrentSequence, last = nLastFrame;
  UINT timer = idAnimTimer;
  // Without a header the load fails before it touches the running animation. A failure after the
  // header stops it, as FailuresLeaveNothingRunning shows.
  EXPECT_EQ(1, Load({"Rud Dat", "NOL_OFF a.bmp LP_LOOP 1 100"}));
  EXPECT_EQ(1, LoadAnimationScript(hMainWnd, folder_.dos(), "missing.rud"));
  EXPECT_EQ(sequence, nCurrentSequence);
  EXPECT_EQ(last, nLastFrame);
  EXPECT_EQ(timer, idAnimTimer);
  // Keeps the comparison above from passing with two timers of 0.
  EXPECT_NE(0, idAnimTimer);
  EXPECT_EQ("kept", Caption());
}

TEST_F(Script, ProgressTextStopsAtItsBuffer) {
  std::vector<std::string> lines = {"Rud Data", "NOL_SET room.bmp"};
  for (int i = 0; i < 150; i++) lines.push_back("NOL_MAG a.bmp");
  // The load has to fail at the end, because a successful one would put the old caption back and
  // hide the progress text.
  lines.push_back("NOL_MAG missing.bmp");
  EXPECT_EQ(1, Load(lines));
  // The text stops at 145 characters: 14 for the opening words with their three dots, then 131
  // more dots, although the script has statements left.
  EXPECT_EQ("Rud loading..." + std::string(145 - 14, '.'), Caption());
}

}  // namespace
