// `dorvik --control -` and `--control SOCKET` driven step by step headless;
// bad lines, a host that stops reading, and the socket's life.
#include <gtest/gtest.h>

#include "tests/host/control/controlled_run.h"
#include "tools/common/child_process.h"

namespace {

using namespace controltest;

// The standard error of a run at socket path that is refused with status 2.
std::string RefusedAt(const ScratchDir& dir, const std::string& path) {
  std::string errors = (dir.path() / "refused.err").string();
  tools::ChildProcess refused({kDorvik, "--control", path, "--headless"}, {.err = errors});
  EXPECT_EQ(refused.WaitFor(std::chrono::seconds(30)).value_or(-1), 2);
  return ReadFile(errors);
}

// The host attaches and ends its input: the run ends normally.
void AttachAndEnd(ControlledRun& run) {
  EXPECT_EQ(run.Command("attach"), (Lines{"result attach 0", "ok 1"}));
  int status = -1;
  EXPECT_EQ(run.End(&status), (Lines{"exit 0"}));
  EXPECT_EQ(status, 0) << run.Errors();
}

TEST(LiveControl, StepByStepOnStandardStreams) { StepByStep(false, {"--headless"}, true); }

TEST(LiveControl, StepByStepOnASocket) { StepByStep(true, {"--headless"}, false); }

// The About box opened over a message box that is still open ends: the box
// has the keys again, and Enter answers it.
TEST(LiveControl, TheBoxBeneathTheAboutBoxHasTheKeysAgain) {
  for (bool socket : {false, true}) {
    SCOPED_TRACE(socket ? "socket" : "standard streams");
    ScratchDir dir;
    ControlledRun run(dir, {"--headless", "--workdir", dir.path().string()},
                      socket ? (dir.path() / "control.sock").string() : "");
    ASSERT_TRUE(run.Connected());
    EXPECT_EQ(run.Command("attach"), (Lines{"result attach 0", "ok 1"}));
    EXPECT_EQ(run.Command("answer manual"), (Lines{"ok 2"}));
    ExpectMessageBox(run.Command("show missing.bmp"), 3);
    EXPECT_EQ(run.Command("about"), (Lines{"dialog \"About Dorvik\"", "ok 4"}));
    EXPECT_EQ(run.Command("key Escape"),
              (Lines{"dialog-end \"About Dorvik\" 2", "result about 0", "ok 5"}));
    EXPECT_EQ(run.Command("key Enter"), (Lines{"answer 1", "result show 0", "ok 6"}));
    int status = -1;
    EXPECT_EQ(run.End(&status), (Lines{"exit 0"}));
    EXPECT_EQ(status, 0) << run.Errors();
  }
}

// A bad line is an error of that line, and so is a step that cannot be
// carried out; the run goes on and ends normally.
TEST(LiveControlErrors, BadLinesAreAnsweredAndTheRunGoesOn) {
  ScratchDir dir;
  ControlledRun run(dir, {"--headless"}, "");
  ASSERT_TRUE(run.Connected());
  EXPECT_EQ(run.Command("attach"), (Lines{"result attach 0", "ok 1"}));
  EXPECT_EQ(run.Command("jump 3"), (Lines{"error 2 unknown command \"jump\""}));
  run.Send("");
  run.Send("# a comment is not answered");
  EXPECT_EQ(run.Command("width 5"), (Lines{"error 5 width takes no arguments"}));
  EXPECT_EQ(run.Command("resize other 10 10"),
            (Lines{"error 6 no window \"other\" was made before"}));
  EXPECT_EQ(run.Command("snapshot /no/such/dir/x.png"),
            (Lines{"error 7 /no/such/dir/x.png: No such file or directory"}));
  // A line longer than any command needs is refused whole, however long.
  EXPECT_EQ(run.Command("title " + std::string(1 << 20, 'x')),
            (Lines{"error 8 line longer than 65536 bytes"}));
  EXPECT_EQ(run.Command("width"), (Lines{"result width 0", "ok 9"}));
  int status = -1;
  EXPECT_EQ(run.End(&status), (Lines{"exit 0"}));
  EXPECT_EQ(status, 0) << run.Errors();
}

// An error echoes the host's text escaped as the event log's texts are, so
// that each answer is one line of valid UTF-8 whatever the host sent.
TEST(LiveControlErrors, AnswersEchoTheHostsTextEscaped) {
  using namespace std::string_literals;
  struct {
    std::string line;
    Lines answer;
  } const cases[] = {
      {"jump\xff", {"error 1 unknown command \"jump\\xff\""}},
      {"ju\rmp", {"error 2 unknown command \"ju\\rmp\""}},
      {"key a\0b"s, {"error 3 unknown key \"a\\x00b\""}},
      {"key \"x\\", {"error 4 unknown key \"\\\"x\\\\\""}},
      {"wait 1\x80", {"error 5 bad time \"1\\x80\""}},
      {"show-raw caf\xe9", {"error 6 \"caf\\xe9\" cannot be written in code page 932"}},
      {"resize na\xc3me 10 10", {"error 7 no window \"na\\xc3me\" was made before"}},
      {"resize \xc3\xb1 10 10", {"error 8 no window \"\xc3\xb1\" was made before"}},
      {"window w\xe7\x94 10 10", {"ok 9"}},
      {"destroy w\xe7\x94", {"ok 10"}},
      {"activate w\xe7\x94", {"error 11 no host window \"w\\xe7\\x94\""}},
      {"snapshot-screen /no/such/\r/x.png",
       {"error 12 /no/such/\\r/x.png: No such file or directory"}},
      {"attach", {"result attach 0", "ok 13"}},
      {"record /no/such/\r/x.gif", {"error 14 /no/such/\\r/x.gif: No such file or directory"}},
  };
  for (bool socket : {false, true}) {
    SCOPED_TRACE(socket ? "socket" : "standard streams");
    ScratchDir dir;
    ControlledRun run(dir, {"--headless"}, socket ? (dir.path() / "control.sock").string() : "");
    ASSERT_TRUE(run.Connected());
    for (const auto& c : cases) EXPECT_EQ(run.Command(c.line), c.answer) << c.line;
    int status = -1;
    EXPECT_EQ(run.End(&status), (Lines{"exit 0"}));
    EXPECT_EQ(status, 0) << run.Errors();
  }
}

// A picture is never written where the answers go: on standard streams
// `snapshot -` and every other name of the run's standard output is an error,
// and the next answer comes clean. On a socket, standard output is free.
TEST(LiveControlErrors, NoPictureIsWrittenIntoTheAnswers) {
  const char* const targets[] = {"snapshot -", "snapshot-screen -", "snapshot /dev/stdout",
                                 "snapshot-screen /proc/self/fd/1", "record stdout.gif"};
  for (bool socket : {false, true}) {
    SCOPED_TRACE(socket ? "socket" : "standard streams");
    ScratchDir dir;
    fs::create_symlink("/dev/stdout", dir.path() / "stdout.gif");
    ControlledRun run(dir, {"--headless", "--snapshot-dir", dir.path().string()},
                      socket ? (dir.path() / "control.sock").string() : "");
    ASSERT_TRUE(run.Connected());
    EXPECT_EQ(run.Command("attach"), (Lines{"result attach 0", "ok 1"}));
    int n = 1;
    for (const char* command : targets) {
      SCOPED_TRACE(command);
      std::string target = std::string(command).substr(std::string(command).find(' ') + 1);
      if (target == "stdout.gif") target = (dir.path() / target).string();
      std::string number = std::to_string(++n);
      Lines answer = {"error " + number + " " + target + ": the event log is written there"};
      if (socket) answer = {"ok " + number};
      EXPECT_EQ(run.Command(command), answer);
      // A recording started here ends; the stream goes on line by line.
      EXPECT_EQ(run.Command("record-stop"), (Lines{"ok " + std::to_string(++n)}));
      EXPECT_EQ(run.Command("title"), (Lines{"title \"Dorvik\"", "ok " + std::to_string(++n)}));
    }
    int status = -1;
    EXPECT_EQ(run.End(&status), (Lines{"exit 0"}));
    EXPECT_EQ(status, 0) << run.Errors();
    if (socket) {
      EXPECT_FALSE(run.Output().empty());  // the pictures, each over the one before
    }
  }
}

// A host that sends commands and never reads their answers: once the output
// is full, the run ends with a clear error and the failure status instead of
// waiting for ever. (The deadline is the program's; ctest's timeout guards.)
TEST(LiveControlErrors, AHostThatStopsReadingEndsTheRun) {
  ScratchDir dir;
  ControlledRun run(dir, {"--headless"}, "");
  ASSERT_TRUE(run.Connected());
  // Their answers fill more than a pipe holds (64 KiB); the commands do not.
  std::string commands = "attach\n";
  for (int i = 0; i < 4000; ++i) commands += "title\n";
  run.Send(commands);
  EXPECT_EQ(run.Wait(), 2);
  EXPECT_NE(run.Errors().find("dorvik: the host has not read for 5 seconds: the run ends"),
            std::string::npos)
      << run.Errors();
}

// A socket at the path that nobody serves is left from a run that did not
// end: it is replaced. One that another program serves is left alone, and
// the run fails.
TEST(LiveControlSocket, AStaleSocketIsReplacedAndAServedOneIsNot) {
  ScratchDir dir;
  std::string path = (dir.path() / "control.sock").string();
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  int other = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(other, 1), 0);
  EXPECT_EQ(RefusedAt(dir, path), "dorvik: " + path + ": another program serves it\n");

  close(other);  // the socket stays, and nobody serves it any more
  ControlledRun run(dir, {"--headless"}, path);
  ASSERT_TRUE(run.Connected()) << run.Errors();
  AttachAndEnd(run);
  EXPECT_FALSE(fs::exists(path));
}

// A run that finds another run waiting for its host at the path is refused
// without connecting to it (a connection would be taken as the first run's
// host): the first goes on waiting and serves the host that comes.
TEST(LiveControlSocket, ASecondRunOnTheSamePathIsRefusedAndTheFirstWaitsOn) {
  ScratchDir dir;
  fs::path folder = dir.path() / "sockets";
  fs::create_directory(folder);
  std::string path = (folder / "control.sock").string();
  ControlledRun first(dir, {"--headless"}, path, false);
  ASSERT_TRUE(first.Served()) << first.Errors();
  EXPECT_EQ(RefusedAt(dir, path), "dorvik: " + path + ": another run serves it\n");

  first.Connect();
  ASSERT_TRUE(first.Connected()) << first.Errors();
  AttachAndEnd(first);
  // Nothing is left beside the socket either: another run may serve it now.
  EXPECT_TRUE(fs::is_empty(folder));
}

// Any path that a socket address holds is served, however its length falls
// between the folder and the name; a longer one is refused.
TEST(LiveControlSocket, EveryPathASocketAddressHoldsIsServed) {
  constexpr size_t kLongest = sizeof(sockaddr_un::sun_path) - 1;
  for (size_t length : {size_t{97}, size_t{100}, kLongest}) {
    for (bool longName : {false, true}) {
      ScratchDir dir;
      size_t left = length - dir.path().string().size() - 2;  // two slashes
      size_t nameLength = longName ? left - 1 : 1;
      fs::path folder = dir.path() / std::string(left - nameLength, 'd');
      fs::create_directory(folder);
      std::string path = (folder / std::string(nameLength, 's')).string();
      SCOPED_TRACE(path);
      ASSERT_EQ(path.size(), length);
      ControlledRun run(dir, {"--headless"}, path);
      ASSERT_TRUE(run.Connected()) << run.Errors();
      AttachAndEnd(run);
      EXPECT_TRUE(fs::is_empty(folder));
    }
  }
  ScratchDir dir;
  std::string tooLong = (dir.path() / "s").string();
  tooLong.insert(tooLong.size() - 1, kLongest + 1 - tooLong.size(), 's');
  EXPECT_EQ(RefusedAt(dir, tooLong),
            "dorvik: " + tooLong + ": the path is too long for a socket\n");
}

// A signal that ends a run while it waits for its host removes the socket
// and its lock file.
TEST(LiveControlSocket, ASignalWhileWaitingRemovesTheSocket) {
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(number));
    ScratchDir dir;
    fs::path folder = dir.path() / "sockets";
    fs::create_directory(folder);
    ControlledRun run(dir, {"--headless"}, (folder / "control.sock").string(), false);
    ASSERT_TRUE(run.Served()) << run.Errors();
    EXPECT_EQ(run.Signal(number), 128 + number);
    EXPECT_TRUE(fs::is_empty(folder));
  }
}

}  // namespace
