// The run: event-log texts and window names, the headless idle step and its
// virtual clock, and the exit handler.
#include <gtest/gtest.h>

#include "runtime/clock.h"
#include "run/idle.h"
#include "windows.h"
#include "win16/run.h"

namespace {

TEST(EventLog, QuotesTextsAsUtf8) {
  struct {
    const char* cp932;
    const char* quoted;
  } const cases[] = {
      {"", "\"\""},
      {"Dorvik", "\"Dorvik\""},
      {"c:\\pics\\a.bmp", "\"c:\\\\pics\\\\a.bmp\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"one\rtwo\r\nthree", "\"one\\rtwo\\r\\nthree\""},
      {"\x89\xE6\x91\x9C", "\"\xE7\x94\xBB\xE5\x83\x8F\""},  // 画像
      {"\x83\x5C\\", "\"\xE3\x82\xBD\\\\\""},                // ソ: its second byte is a backslash
  };
  for (const auto& c : cases) EXPECT_EQ(run::QuoteText(c.cp932), c.quoted) << c.cp932;
}

// A host's text is escaped as the program's texts are, and whatever could
// break the line or its UTF-8 is written as \xHH: valid characters stay.
TEST(EventLog, EscapesEverythingThatCannotStandInALine) {
  using namespace std::string_literals;
  struct {
    std::string utf8;
    const char* escaped;
  } const cases[] = {
      {"", ""},
      {"a\\b \"c\"", "a\\\\b \\\"c\\\""},
      {"one\rtwo\nthree", "one\\rtwo\\nthree"},
      {"a\0b"s, "a\\x00b"},
      {"ma\xc3\xb1" "ana \xe7\x94\xbb \xf0\x9f\x98\x80",
       "ma\xc3\xb1" "ana \xe7\x94\xbb \xf0\x9f\x98\x80"},
      {"jump\xe9", "jump\\xe9"},                     // Latin-1
      {"\x80\xbf", "\\x80\\xbf"},                    // continuation bytes alone
      {"\xc3", "\\xc3"},                             // cut at the end
      {"\xe7\x94(", "\\xe7\\x94("},                  // cut before another character
      {"\xc0\xaf", "\\xc0\\xaf"},                    // an overlong slash
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"\xff\xfe", "\\xff\\xfe"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run::EscapeText(c.utf8), c.escaped) << c.utf8;
    EXPECT_EQ(run::QuoteUtf8(c.utf8), "\"" + std::string(c.escaped) + "\"") << c.utf8;
  }
}

TEST(EventLog, LinesGoToTheSinkAndWindowsAreNamed) {
  std::vector<std::string> lines;
  run::LogEvent("before any sink");
  run::SetEventSink([&](const std::string& line) { lines.push_back(line); });
  run::LogEvent("beep 0");
  run::SetEventSink(nullptr);
  run::LogEvent("after");
  EXPECT_EQ(lines, std::vector<std::string>{"beep 0"});

  EXPECT_EQ(run::WindowName(0), "none");
  EXPECT_EQ(run::WindowName(0x1234), "other");
  run::SetWindowNamer([](HWND hwnd) { return hwnd == 7 ? std::string("main") : "host"; });
  EXPECT_EQ(run::WindowName(7), "main");
  EXPECT_EQ(run::WindowName(8), "host");
  EXPECT_EQ(run::WindowName(0), "none");
  run::SetWindowNamer(nullptr);
}

class HeadlessRun : public testing::Test {
 protected:
  void SetUp() override { run::Start(run::Settings{}); }
  void TearDown() override {
    run::SetIdleHandler(nullptr);
    run::Finish();
  }
};

TEST_F(HeadlessRun, TimeMovesOnlyWhenIdleAndOnlyToWhatIsDue) {
  DWORD start = GetCurrentTime();
  EXPECT_EQ(run::GetAnswerPolicy(), run::AnswerPolicy::Default);
  EXPECT_FALSE(run::NextTimerDue());
  EXPECT_FALSE(run::DefaultIdle());  // nothing can ever happen
  EXPECT_EQ(GetCurrentTime(), start);
  EXPECT_TRUE(run::IdleUntil(start + 500));
  EXPECT_EQ(GetCurrentTime(), start + 500);
  EXPECT_FALSE(run::IdleUntil(start + 100));  // never back
  EXPECT_EQ(GetCurrentTime(), start + 500);

  UINT timer = SetTimer(0, 0, 250, nullptr);
  ASSERT_NE(timer, 0u);
  ASSERT_TRUE(run::NextTimerDue());
  EXPECT_EQ(*run::NextTimerDue(), start + 750);
  EXPECT_TRUE(run::IdleUntil(start + 10000));  // stops at the timer
  EXPECT_EQ(GetCurrentTime(), start + 750);
  KillTimer(0, timer);
  EXPECT_FALSE(run::NextTimerDue());
}

TEST_F(HeadlessRun, IdleStepAsksTheHandlerFirst) {
  int calls = 0;
  run::SetIdleHandler([&] { return ++calls <= 2; });
  EXPECT_TRUE(run::IdleStep());
  EXPECT_TRUE(run::IdleStep());
  EXPECT_FALSE(run::IdleStep());  // handler idle, no timer: the run is over
  EXPECT_EQ(calls, 3);

  // The next run starts without the handler of the last one.
  calls = 0;
  run::SetIdleHandler([&] { return ++calls > 0; });
  run::Finish();
  run::Start(run::Settings{});
  EXPECT_FALSE(run::IdleStep());
  EXPECT_EQ(calls, 0);
}

// A Retry policy against a question that is asked again at once would answer
// for ever; boxes with idle work between them are no such loop.
TEST(StalledRun, EndlessAnswersEndTheRun) {
  auto ask = [](int times) {
    for (int i = 0; i < times; ++i)
      if (MessageBox(0, "again?", "Dorvik", MB_RETRYCANCEL) != IDRETRY) std::_Exit(1);
  };
  EXPECT_EXIT(
      {
        run::Start(run::Settings{});
        run::SetAnswerPolicy(run::AnswerPolicy::Retry);
        ask(600);
        run::IdleStep();
        ask(600);
        std::fprintf(stderr, "went on\n");
        ask(100000);
        std::_Exit(0);
      },
      testing::ExitedWithCode(3), "went on\n.*1000 message boxes answered in a row");
}

TEST(ExitHandler, EndsTheRunWithItsStatus) {
  EXPECT_EXIT(
      {
        run::SetExitHandler([](int status) {
          std::fprintf(stderr, "exit %d\n", status);
          std::_Exit(status & 0xFF);
        });
        rtl_exit(9996);
      },
      testing::ExitedWithCode(9996 & 0xFF), "exit 9996");
  EXPECT_EXIT(rtl_exit(3), testing::ExitedWithCode(3), "");
}

}  // namespace
