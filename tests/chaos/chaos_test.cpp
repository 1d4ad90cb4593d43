// A seeded random host: each session is one `dorvik --headless` run of a
// generated host script (windows made, attached and re-attached, good and
// broken pictures and scripts shown, resizes, keys, clicks, waits, the About
// box, answer policies, any message sent, destruction and closing, also while
// a question, a message box or the About box is open or a load is under way);
// the next session restarts Dorvik. Every session must end normally: no
// crash, no sanitizer report, no leaked object (status 3). A failure names its
// seed and keeps its script;
//   DORVIK_CHAOS_SEED=N ctest --test-dir BUILD -R Chaos
// replays one seed alone.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tools/common/child_process.h"

namespace {

const std::string kCorpus = DORVIK_SOURCE_DIR "/tests/hostile/corpus";
const std::string kSamples = DORVIK_SOURCE_DIR "/samples";
const char* const kDepths[] = {"24", "8", "16"};  // a session's display, by its seed
// Every fourth session also has one platform call fail on the way.
const char* const kFaults[] = {
    "GlobalAlloc",        "GlobalLock",   "SetTimer",        "CreateDIBitmap",   "CreatePalette",
    "CreateCompatibleDC", "CreateBitmap", "GetDC",           "SetWindowsHookEx", "OpenFile",
    "DialogBox",          "CreateWindow", "MakeProcInstance"};

std::vector<std::string> FaultOption(unsigned seed) {
  if (seed % 4 != 3) return {};
  std::mt19937 random(seed);
  const char* name = kFaults[random() % (sizeof kFaults / sizeof *kFaults)];
  return {"--fail", std::string(name) + ":" + std::to_string(1 + random() % 300)};
}

class Host {
 public:
  explicit Host(unsigned seed) : random_(seed) {}

  // A script of about `steps` commands.
  std::string Script(int steps) {
    std::ostringstream out;
    std::vector<std::string> windows = {"host"};
    out << "window host " << Between(64, 640) << " " << Between(48, 480) << "\nattach\n";
    for (int i = 0; i < steps; i++) {
      const std::string& name = windows[Between(0, static_cast<int>(windows.size()) - 1)];
      switch (Between(0, 21)) {
        case 0:
          windows.push_back("w" + std::to_string(windows.size()));
          out << "window " << windows.back() << " " << Between(1, 800) << " " << Between(1, 600)
              << "\n";
          break;
        case 1:
          out << "attach " << name << "\n";
          break;
        case 2:
        case 3:
        case 4:
          out << "show-raw d:\\" << Pick(bad_) << "\n";
          break;
        case 5:
          out << "show-raw d:\\" << Pick(good_) << "\n";
          break;
        case 6:
          out << "show-raw e:\\" << Pick(scenes_) << "\n";
          break;
        case 7:
          out << "resize " << name << " " << Between(1, 900) << " " << Between(1, 700) << "\n";
          break;
        case 8:
          out << "key " << (Between(0, 4) ? "" : "ctrl+") << Pick(keys_) << "\n";
          break;
        case 9:
          out << Pick(clicks_) << " " << Between(-20, 700) << " " << Between(-20, 500) << "\n";
          break;
        case 10:
        case 11:
          out << "wait " << Between(0, 3000) << "\n";
          break;
        case 12:
          out << (Between(0, 1) ? "about" : "sysabout") << "\n";
          break;
        case 13:
          out << "answer " << Pick(answers_) << "\n";
          break;
        case 14:
          out << (Between(0, 1) ? "width" : "height") << "\n";
          break;
        case 15:
          out << "activate " << name << "\n";
          break;
        case 16:
          if (Between(0, 5) == 0) out << "destroy " << name << "\n";
          break;
        case 17:
          if (Between(0, 15) == 0) out << "close\n";
          break;
        case 18:
          out << "title\n";
          break;
        case 19:
          out << "show-raw " << Pick(odd_) << "\n";
          break;
        case 20:
          // An awkward moment: a box is left open, and the host closes Dorvik
          // or destroys a window inside it.
          if (Between(0, 3) == 0)
            out << "answer manual\n"
                << Pick(awkward_) << "\n"
                << (Between(0, 1) ? std::string("close") : "destroy " + name) << "\n";
          break;
        case 21:
          // Any message but those that `send` refuses (WM_NCCREATE, WM_CREATE,
          // WM_DESTROY, WM_NCDESTROY), with any WPARAM.
          if (int code = Between(0, 0x7FF); code != 1 && code != 2 && code != 0x81 && code != 0x82)
            out << "send " << code << " " << Between(0, 0xFFFF) << "\n";
          break;
      }
    }
    return out.str();
  }

 private:
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  const std::string& Pick(const std::vector<std::string>& from) {
    return from[Between(0, static_cast<int>(from.size()) - 1)];
  }

  std::mt19937 random_;
  std::vector<std::string> good_ = {"shown.bmp", "frame.bmp", "frame2.bmp", "inner.rud",
                                    "noextension"};
  std::vector<std::string> scenes_ = {"demo.rud", "night.rud", "village.pic", "tree.pic"};
  std::vector<std::string> bad_ = [] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }();
  std::vector<std::string> odd_ = {"d:",
                                   "d:\\",
                                   "d:\\missing.bmp",
                                   "z:\\none.rud",
                                   "d:\\..\\..\\..\\..\\etc",
                                   "d:\\shown.bmp.",
                                   "d:\\" + std::string(150, 'x') + ".bmp"};
  // Steps that leave a box open with `answer manual`: the memory question (a
  // picture of 1 GB), a file's message, the About box from the host and from
  // the system menu, and script loads that raise boxes on the way.
  std::vector<std::string> awkward_ = {"show-raw d:\\side-both32767.bmp",
                                       "show-raw d:\\missing.bmp",
                                       "about",
                                       "sysabout",
                                       "show-raw d:\\badframes.rud",
                                       "show-raw d:\\inner.rud",
                                       "show-raw e:\\demo.rud"};
  std::vector<std::string> keys_ = {"Left",     "Right", "Up",     "Down", "Home",  "End", "PageUp",
                                    "PageDown", "Enter", "Escape", "Tab",  "Space", "F1",  "A"};
  std::vector<std::string> clicks_ = {"click", "dblclick", "press", "release", "move"};
  // Not "ok" or "retry": a memory box (Retry and Cancel) answered so asks
  // again for ever, as it should.
  std::vector<std::string> answers_ = {"cancel", "default"};
};

// Runs one session; returns "" or what went wrong.
std::string RunSession(unsigned seed, const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "script") << Host(seed).Script(400);
  std::vector<std::string> args = {DORVIK_BINARY_DIR "/dorvik", "--headless", "--seed",
                                   std::to_string(seed),        "--depth",    kDepths[seed % 3]};
  for (const std::string& a : FaultOption(seed)) args.push_back(a);
  args.insert(args.end(),
              {"--drive", std::string("D=") + kCorpus, "--drive", std::string("E=") + kSamples,
               "--workdir", kSamples, "--script", dir / "script", "--events", dir / "events"});
  tools::ChildProcess dorvik(args, {.err = dir / "stderr"});
  if (!dorvik.Started()) return "could not run dorvik";
  std::optional<int> status = dorvik.WaitFor(std::chrono::seconds(60));
  if (!status) return "still running after 60 s";
  if (dorvik.EndingSignal()) return "killed by signal " + std::to_string(dorvik.EndingSignal());
  // Standard error may name steps skipped at run time (a destroyed window),
  // which end the run with status 2; anything else there is a fault.
  std::ifstream errors(dir / "stderr");
  std::string line, last;
  bool skipped = false;
  while (std::getline(errors, line)) {
    if (line.rfind("dorvik: " + (dir / "script").string() + ": line ", 0) != 0)
      return "standard error: " + line;
    skipped = true;
  }
  std::ifstream events(dir / "events");
  while (std::getline(events, line)) last = line;
  if (last.rfind("exit ", 0) != 0) return "the event log does not end with its exit line";
  int code = skipped ? 2 : std::atoi(last.c_str() + 5) & 0xFF;
  if (*status != code) return "status " + std::to_string(*status) + " after \"" + last + "\"";
  return "";
}

TEST(Chaos, RandomHostSessionsEndCleanly) {
  std::vector<unsigned> seeds;
  if (const char* one = std::getenv("DORVIK_CHAOS_SEED")) {
    seeds.push_back(static_cast<unsigned>(std::strtoul(one, nullptr, 10)));
  } else {
    for (unsigned seed = 1; seed <= 48; seed++) seeds.push_back(seed);
  }
  std::filesystem::path work = DORVIK_BINARY_DIR "/chaos";
  for (unsigned seed : seeds) {
    std::filesystem::path dir = work / std::to_string(seed);
    std::string failure = RunSession(seed, dir);
    EXPECT_EQ("", failure) << "seed " << seed << ": script, events and stderr in " << dir;
    if (failure.empty()) std::filesystem::remove_all(dir);
  }
}

}  // namespace
