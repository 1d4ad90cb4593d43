// The fixture's server never outlives the ctest run that started it: a small
// ctest project of its own sets the fixture up in a scratch folder for tests
// that need the server; once ctest has ended, however it ended, every server
// started for the fixture (each writes the fixture's log) must end too.
#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"
#include "tools/common/child_process.h"

namespace {

using testsupport::ReadFile;
using testsupport::ScratchDir;

// How long a server may take to end once its ctest has.
constexpr int kPatienceMs = 30000;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A ctest project in dir: the fixture in dir/x and `users` tests that need
// its server; with `interrupt` the last of them, run after the others, kills
// ctest itself, so that the fixture's cleanup never runs.
void WriteProject(const ScratchDir& dir, int users, bool interrupt) {
  std::string x = Quoted(dir / "x");
  std::string tool = Quoted(DORVIK_TEST_XSERVER);
  std::string project = "add_test(start " + tool + " start " + x + ")\n" +
                        "set_tests_properties(start PROPERTIES FIXTURES_SETUP x)\n" +
                        "add_test(stop " + tool + " stop " + x + ")\n" +
                        "set_tests_properties(stop PROPERTIES FIXTURES_CLEANUP x)\n";
  std::string others;
  for (int i = 0; i < users; ++i) {
    std::string name = "use" + std::to_string(i);
    bool killer = interrupt && i == users - 1;
    project += "add_test(" + name + " " + tool + " run " + x + " /bin/sh -c " +
               Quoted(killer ? "kill -KILL $PPID" : "true") + ")\n" + "set_tests_properties(" +
               name + " PROPERTIES FIXTURES_REQUIRED x" +
               (killer && !others.empty() ? " DEPENDS " + Quoted(others) : "") + ")\n";
    others += (others.empty() ? "" : ";") + name;
  }
  testsupport::WriteFile(dir / "CTestTestfile.cmake", project);
}

// The processes whose standard output goes to path.
std::vector<pid_t> ProcessesWritingTo(const std::filesystem::path& path) {
  std::vector<pid_t> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::filesystem::path out = std::filesystem::read_symlink(entry.path() / "fd/1", ec);
    if (!ec && out == path) found.push_back(static_cast<pid_t>(std::stoi(name)));
  }
  return found;
}

// True when the process has ended or ends within ms; one still running is
// ended here, so that a failing test leaves nothing behind.
bool Ends(pid_t pid, int ms) {
  int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return true;
  pollfd ended{fd, POLLIN, 0};
  bool ends = poll(&ended, 1, ms) == 1;
  if (!ends) syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0);
  close(fd);
  return ends;
}

TEST(XServerFixture, NoServerOutlivesItsCtestRun) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    int users;
    bool interrupt;
  } const cases[] = {
      {"repeated", {"--repeat", "until-fail:3"}, 1, false},
      {"repeated in parallel", {"-j4", "--repeat", "until-fail:3"}, 4, false},
      {"killed before its cleanup", {}, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteProject(dir, c.users, c.interrupt);
    std::vector<std::string> args = {CTEST_COMMAND, "--test-dir", dir.path().string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    tools::ChildProcess ctest(args, {.out = dir / "ctest.out", .err = dir / "ctest.err"});
    // ctest ends without waiting for the server's keeper.
    std::optional<int> status = ctest.WaitFor(std::chrono::milliseconds(kPatienceMs));
    EXPECT_EQ(status, c.interrupt ? 128 + SIGKILL : 0) << ReadFile(dir / "ctest.out");
    for (pid_t pid : ProcessesWritingTo(dir.path() / "x" / "log"))
      EXPECT_TRUE(Ends(pid, kPatienceMs)) << "process " << pid << " serves the fixture still";
  }
}

}  // namespace
