// The host script language: what each command line becomes, and the errors
// that stop a script before anything runs.
#include <gtest/gtest.h>

#include "host/script.h"
#include "windows.h"

namespace {

using namespace host;

// Feeds script texts to ParseScript and compares what comes back: the list of Steps when it
// returns true, the error text when it returns false. No step is run here. A Step carries its
// command, the number of its source line and a variant of arguments, so the tests either compare
// whole variants or take one alternative out with std::get. The table tests start each case with
// an empty list and error, and trace its text so that a failure names it.
struct Good {
  const char* line;
  Command command;
  Arguments arguments;
};

// Every row goes through the same three-line script, so the line under test always becomes the
// last of three steps.
TEST(ScriptParser, ReadsEachCommand) {
  // The rows also fix what left-out words mean: a window without a size is 640 by 480, attach and
  // a two-number resize mean the window "host", and "send 1029" has zero for both parameters.
  // Blanks around a command do not count.
  const Good cases[] = {
      {"window view 320 200", Command::Window, WindowSizeArguments{"view", 320, 200}},
      {"window side", Command::Window, WindowSizeArguments{"side", 640, 480}},
      {"attach", Command::Attach, WindowArguments{"host"}},
      {"show pics/room one.bmp", Command::Show, ShowArguments{"pics/room one.bmp", false}},
      {"show-raw room.bmp", Command::ShowRaw, ShowArguments{"room.bmp", true}},
      {"width", Command::Width, NoArguments{}},
      {"send 0x403 7 -1", Command::Send, SendArguments{0x403, 7, -1}},
      {"send 0x401 0 0", Command::Send, SendArguments{0x401, 0, 0}},
      {"send 1029", Command::Send, SendArguments{1029, 0, 0}},
      // 0xFFFFFFFF is the 32-bit LPARAM -1.
      {"send 0x402 0 0xFFFFFFFF", Command::Send, SendArguments{0x402, 0, -1}},
      {"resize 800 600", Command::Resize, WindowSizeArguments{"host", 800, 600}},
      {"click -5 12", Command::Click, PointArguments{-5, 12}},
      {"dblclick 10 20", Command::DoubleClick, PointArguments{10, 20}},
      {"wait 2000", Command::Wait, WaitArguments{2000}},
      {"answer manual", Command::Answer, AnswerArguments{run::AnswerPolicy::Manual}},
      {"snapshot out/view.png", Command::Snapshot, SnapshotArguments{"out/view.png"}},
      {"snapshot-screen all.png", Command::SnapshotScreen, SnapshotArguments{"all.png"}},
      {"  title  ", Command::Title, NoArguments{}},
      {"record out/demo.webp", Command::Record, RecordArguments{"out/demo.webp", std::nullopt}},
      {"record frames/", Command::Record, RecordArguments{"frames/", std::nullopt}},
      {"record-stop", Command::RecordStop, NoArguments{}},
  };
  for (const Good& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<Step> steps;
    std::string error;
    ASSERT_TRUE(ParseScript(std::string("window view\nwindow side\n") + c.line, &steps, &error))
        << error;
    ASSERT_EQ(steps.size(), 3u);
    const Step& s = steps[2];
    EXPECT_EQ(s.command, c.command);
    EXPECT_EQ(s.line, 3);
    // Variants are equal only if they hold the same alternative with equal fields, so the right
    // values under the wrong argument type fail too.
    EXPECT_TRUE(s.arguments == c.arguments);
  }
}

// One script of ten lines, whose steps are then picked out by index; adding or moving a line
// shifts the indexes below.
TEST(ScriptParser, KeepsTextsNumbersAndDefaults) {
  std::vector<Step> steps;
  std::string error;
  ASSERT_TRUE(
      ParseScript("# comment\n\nwindow side\nshow  dir/two words.bmp \r\nsend 0x403 7 -1\n"
                  "resize side 10 20\nwindow plain\nshow c:\\pics\\a.bmp\nanswer retry\nshow-raw "
                  "\xE7\x94\xBB.bmp\n",
                  &steps, &error))
      << error;
  ASSERT_EQ(steps.size(), 8u);
  EXPECT_EQ(steps[0].line, 3);
  // This line has two blanks before the path and a blank with a carriage return after it; those
  // go, while the blank inside the name stays.
  const auto& hostPath = std::get<ShowArguments>(steps[1].arguments);
  EXPECT_EQ(hostPath.path, "dir/two words.bmp");  // the rest of the line, trimmed
  EXPECT_FALSE(hostPath.dosText);                 // a host path
  EXPECT_EQ(std::get<SendArguments>(steps[2].arguments).code, 0x403);
  EXPECT_EQ(std::get<SendArguments>(steps[2].arguments).lParam, -1);
  EXPECT_EQ(std::get<WindowSizeArguments>(steps[3].arguments).name, "side");
  EXPECT_EQ(std::get<WindowSizeArguments>(steps[3].arguments).height, 20);
  EXPECT_EQ(std::get<WindowSizeArguments>(steps[4].arguments).width, 640);  // default client area
  EXPECT_EQ(std::get<WindowSizeArguments>(steps[4].arguments).height, 480);
  // The same command as for the host path above: the form of the text, with its drive letter and
  // backslashes, sets dosText.
  const auto& dosText = std::get<ShowArguments>(steps[5].arguments);
  EXPECT_EQ(dosText.path, "c:\\pics\\a.bmp");
  EXPECT_TRUE(dosText.dosText);  // a DOS text, sent unchanged
  EXPECT_EQ(std::get<AnswerArguments>(steps[6].arguments).policy, run::AnswerPolicy::Retry);
  // The three UTF-8 bytes E7 94 BB of the script become the two bytes 89 E6; the ASCII rest stays
  // as it was.
  EXPECT_EQ(std::get<ShowArguments>(steps[7].arguments).path, "\x89\xE6.bmp");  // code page 932
}

// Key names are read without regard to case, and a letter gives its capital's code, so "a" is 'A'.
// The ctrl+ prefix sets only the flag and leaves the key code alone.
TEST(ScriptParser, Keys) {
  struct {
    const char* word;
    bool ctrl;
    int key;
  } const cases[] = {
      {"Left", false, VK_LEFT},
      {"PageDown", false, VK_NEXT},
      {"ctrl+Home", true, VK_HOME},
      {"F1", false, VK_F1},
      {"a", false, 'A'},
      {"7", false, '7'},
      {"Escape", false, VK_ESCAPE},
      {"ctrl+x", true, 'X'},
      {"Space", false, VK_SPACE},
      {"pagedown", false, VK_NEXT},
      {"ctrl+END", true, VK_END},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    std::vector<Step> steps;
    std::string error;
    ASSERT_TRUE(ParseScript(std::string("key ") + c.word, &steps, &error)) << error;
    EXPECT_EQ(std::get<KeyArguments>(steps[0].arguments), (KeyArguments{c.key, c.ctrl}));
  }
}

TEST(ScriptParser, RejectsBadLinesWithTheirNumber) {
  // Some rows fix limits: 0x10000 and 70000 exceed 65535, and 0x1FFFFFFFF needs 33 bits. Others
  // fix the order of checks: "send 1 0 4" breaks two rules and reports the pointer, while "send
  // 1", whose LPARAM is 0, reports the system-only message. In "key ctrl+" the prefix is taken off
  // first, so the unknown key is empty.
  struct {
    const char* script;
    const char* error;
  } const cases[] = {
      {"jump 3", "line 1: unknown command \"jump\""},
      {"width\n\nwidth 3", "line 3: width takes no arguments"},
      {"window a 10", "line 1: window: NAME [W H]"},
      {"window a 0 10", "line 1: bad size \"0\""},
      {"window 5", "line 1: a window name cannot be a number"},
      {"resize 10", "line 1: resize: wrong number of arguments"},
      {"resize other 10 10", "line 1: no window \"other\" was made before"},
      {"click 1", "line 1: click: wrong number of arguments"},
      {"click 1 y", "line 1: bad coordinate \"y\""},
      {"wait -1", "line 1: bad time \"-1\""},
      {"wait 010x", "line 1: bad time \"010x\""},
      {"send 0x10000", "line 1: CODE is 16 bits"},
      {"send 1024 70000", "line 1: WPARAM is 16 bits"},
      {"send 1024 1 0x1FFFFFFFF", "line 1: bad number \"0x1FFFFFFFF\""},
      {"width\nsend 0x401 0 1",
       "line 2: send: the LPARAM of HM_SHOWFILE is a pointer and can only be 0 (show-raw sends a "
       "path)"},
      {"send 12 0 -1", "line 1: send: the LPARAM of WM_SETTEXT is a pointer and can only be 0"},
      {"send 0x0D 64 0x2000",
       "line 1: send: the LPARAM of WM_GETTEXT is a pointer and can only be 0"},
      {"send 0x83 1 8", "line 1: send: the LPARAM of WM_NCCALCSIZE is a pointer and can only be 0"},
      {"send 1 0 4", "line 1: send: the LPARAM of WM_CREATE is a pointer and can only be 0"},
      {"send 1",
       "line 1: send: WM_CREATE is sent only by the system, as it makes or destroys a "
       "window"},
      {"send 2 0 0",
       "line 1: send: WM_DESTROY is sent only by the system, as it makes or destroys a window"},
      {"send 0x81",
       "line 1: send: WM_NCCREATE is sent only by the system, as it makes or "
       "destroys a window"},
      {"send 0x82 1",
       "line 1: send: WM_NCDESTROY is sent only by the system, as it makes or destroys a window"},
      {"key F13", "line 1: unknown key \"F13\""},
      {"key ctrl+", "line 1: unknown key \"\""},
      {"answer yes", "line 1: answer: ok, cancel, retry, default or manual"},
      {"show", "line 1: show needs a text"},
      {"snapshot", "line 1: snapshot needs a text"},
      {"record demo.avi", "line 1: a recording is a .webp or .gif file, or a folder ending in /"},
      {"record-stop now", "line 1: record-stop takes no arguments"},
      {"show \xF0\x9F\x98\x80.bmp",
       "line 1: \"\xF0\x9F\x98\x80.bmp\" cannot be written in code page 932"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    std::vector<Step> steps;
    std::string error;
    EXPECT_FALSE(ParseScript(c.script, &steps, &error));
    // The whole text is compared, so rewording a message in the parser means changing its row
    // here.
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
