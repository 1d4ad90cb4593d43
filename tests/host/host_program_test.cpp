// The host program's windows: found by name, forgotten when destroyed, and
// named in the event log by whose they are.
#include <gtest/gtest.h>

#include "host/host_program.h"
#include "win16/run.h"
#include "win16/testing.h"

namespace {

// Checks how a HostProgram keeps track of the windows it opens, by name, by handle and by age. The
// run is started before the program and finished after it; in between, TearDown ends the program
// and expects no live object to be left, so a test must destroy what it creates by itself.
class HostWindows : public testing::Test {
 protected:
  void SetUp() override {
    run::Start(run::Settings{});
    ASSERT_TRUE(program_.Start());
  }
  void TearDown() override {
    program_.End();
    EXPECT_TRUE(testing_controls::LiveObjects().empty());
    run::Finish();
  }
  host::HostProgram program_;
};

TEST_F(HostWindows, ADestroyedWindowIsForgotten) {
  HWND first = program_.OpenWindow("first", 200, 100);
  HWND second = program_.OpenWindow("second", 200, 100);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(program_.AnyWindow(), first);
  DestroyWindow(first);
  EXPECT_EQ(program_.Window("first"), 0);
  EXPECT_FALSE(program_.Owns(first));
  EXPECT_EQ(program_.AnyWindow(), second);
  // The name can be used again.
  HWND again = program_.OpenWindow("first", 200, 100);
  EXPECT_EQ(program_.Window("first"), again);
  // NameOf tells whose the window is, not what it was opened as: this one was opened as "first".
  EXPECT_EQ(program_.NameOf(again), "host");
}

TEST_F(HostWindows, AnyWindowIsTheOneNamedHostElseTheOldest) {
  EXPECT_EQ(program_.AnyWindow(), 0);
  // Opened before "host", so age alone would keep choosing it below.
  HWND side = program_.OpenWindow("side", 200, 100);
  EXPECT_EQ(program_.AnyWindow(), side);
  HWND host = program_.OpenWindow("host", 200, 100);
  EXPECT_EQ(program_.AnyWindow(), host);
}

TEST_F(HostWindows, EachHasTheClientAreaAskedForAtItsOwnPlace) {
  HWND first = program_.OpenWindow("first", 200, 100);
  HWND second = program_.OpenWindow("second", 150, 90);
  // A single place serves for left and top: 0,0 for the first window, 32,32 for the second.
  for (auto [hwnd, width, height, place] :
       {std::tuple{first, 200, 100, 0}, {second, 150, 90, 32}}) {
    RECT client, outer;
    GetClientRect(hwnd, &client);
    GetWindowRect(hwnd, &outer);
    EXPECT_EQ(client.right, width);
    EXPECT_EQ(client.bottom, height);
    EXPECT_EQ(outer.left, place);
    EXPECT_EQ(outer.top, place);
  }
}

TEST_F(HostWindows, OthersWindowsAreNotTheHosts) {
  EXPECT_EQ(program_.NameOf(0), "none");
  // Made without the program, hence "other"; handle 0 is "none".
  HWND button = CreateWindow("BUTTON", "x", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
  ASSERT_TRUE(button);
  EXPECT_EQ(program_.NameOf(button), "other");
  EXPECT_FALSE(program_.Owns(button));
  DestroyWindow(button);
}

}  // namespace
