// dorvik-e2e: runs one end-to-end case and compares what it produced.
//
//   dorvik-e2e DORVIK CASE_DIR WORK_DIR
//
// Runs `DORVIK --headless --script script --events WORK_DIR/events
// --snapshot-dir WORK_DIR [args]` in CASE_DIR (so the snapshots are written
// into WORK_DIR, never into the sources), and compares the event log with expected.events (exactly)
// and each snapshot with expected-<name>.png (pixel by pixel). A leaked object, or an exit status
// that is not the low 8 bits of the last `exit N` line, fails the case. With UPDATE_EXPECTED=1 the
// expected files are written from this run.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/common/child_process.h"
#include "tools/common/usage.h"
#include "win16/run.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The words of the args line: separated by blanks; double quotes group a
// word that holds blanks ("--cmdline "a b"").
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, inWord = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

std::string Trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  size_t b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The files named by the script's snapshot and snapshot-screen commands.
std::vector<std::string> Snapshots(const std::string& script) {
  std::istringstream in(script);
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    std::string t = Trimmed(line);
    for (const char* command : {"snapshot ", "snapshot-screen "})
      if (t.rfind(command, 0) == 0) names.push_back(Trimmed(t.substr(std::strlen(command))));
  }
  return names;
}

int Run(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& work) {
  tools::ChildProcess dorvik(
      argv, {.out = work / "stdout", .err = work / "stderr", .workDir = dir.string()});
  // A run that never ends (a stalled modal loop waiting for a key, say) is
  // ended after two minutes: headless cases take well under a second.
  std::optional<int> status = dorvik.WaitFor(std::chrono::minutes(2));
  if (!status) std::cerr << "dorvik did not end within 120 s\n";
  return status.value_or(-1);
}

// A PNG file's pixels as 8-bit red, green and blue, rows top-down.
// Compares two pictures; writes WORK_DIR/diff-<name> (differences in red)
// when they differ in pixels.
bool SamePicture(const fs::path& expected, const fs::path& actual, const fs::path& diff) {
  run::RgbImage want, got;
  if (!run::ReadPng(expected.string(), &want)) {
    std::cerr << "cannot read " << expected << " (run with UPDATE_EXPECTED=1 to make it)\n";
    return false;
  }
  if (!run::ReadPng(actual.string(), &got)) {
    std::cerr << "no picture " << actual << "\n";
    return false;
  }
  if (want.width != got.width || want.height != got.height) {
    std::cerr << actual.filename() << ": " << got.width << "x" << got.height << ", expected "
              << want.width << "x" << want.height << "\n";
    return false;
  }
  run::RgbImage marked = got;
  long differing = 0;
  int firstX = -1, firstY = -1;
  for (size_t i = 0; i < got.rgb.size(); i += 3) {
    bool same = std::equal(&got.rgb[i], &got.rgb[i] + 3, &want.rgb[i]);
    uint8_t grey = static_cast<uint8_t>((got.rgb[i] + got.rgb[i + 1] + got.rgb[i + 2]) / 6);
    marked.rgb[i] = same ? grey : 255;
    marked.rgb[i + 1] = same ? grey : 0;
    marked.rgb[i + 2] = same ? grey : 0;
    if (!same && differing++ == 0) {
      firstX = static_cast<int>(i / 3 % got.width);
      firstY = static_cast<int>(i / 3 / got.width);
    }
  }
  if (differing == 0) return true;
  run::WritePng(diff.string(), marked);
  std::cerr << actual.filename() << ": " << differing << " pixels differ, the first at (" << firstX
            << ", " << firstY << "); see " << diff << "\n";
  return false;
}

}  // namespace

const tools::Usage kUsage = {
    "dorvik-e2e",
    "Usage: dorvik-e2e DORVIK CASE_DIR WORK_DIR\n"
    "Runs one end-to-end case with the command DORVIK and compares what it produced;\n"
    "UPDATE_EXPECTED=1 rewrites the case's expected files instead.\n"};

int main(int argc, char** argv) {
  if (tools::AnswerHelp(argc, argv, kUsage)) return 0;
  if (argc != 4) return tools::UsageError(kUsage);
  fs::path dorvik = fs::absolute(argv[1]), dir = fs::absolute(argv[2]),
           work = fs::absolute(argv[3]);
  bool update =
      std::getenv("UPDATE_EXPECTED") && std::string(std::getenv("UPDATE_EXPECTED")) == "1";
  std::error_code ec;
  fs::remove_all(work, ec);
  fs::create_directories(work);

  std::vector<std::string> command = {dorvik.string(),  "--headless", "--script",
                                      "script",         "--events",   (work / "events").string(),
                                      "--snapshot-dir", work.string()};
  if (fs::exists(dir / "args")) {
    std::istringstream in(ReadAll(dir / "args"));
    std::string line;
    std::getline(in, line);
    for (const std::string& w : Words(line)) command.push_back(w);
  }
  std::vector<std::string> snapshots = Snapshots(ReadAll(dir / "script"));
  for (const std::string& name : snapshots) fs::create_directories((work / name).parent_path());

  int status = Run(command, dir, work);
  std::string events = ReadAll(work / "events");
  std::string errors = ReadAll(work / "stderr");

  if (update) {
    std::ofstream(dir / "expected.events", std::ios::binary) << events;
    for (const std::string& name : snapshots) {
      fs::path shot = work / name;
      if (fs::exists(shot))
        fs::copy_file(shot, dir / ("expected-" + shot.filename().string()),
                      fs::copy_options::overwrite_existing);
    }
    std::cout << "updated the expected files of " << dir.filename() << "\n";
  }

  bool ok = status >= 0;
  if (events != ReadAll(dir / "expected.events")) {
    std::cerr << "the event log differs (- expected, + this run):\n" << std::flush;
    int diff = tools::RunChild({"diff", "-u", dir / "expected.events", work / "events"},
                               {.outFd = STDERR_FILENO});
    if (diff < 0 || diff > 1) std::cerr << events;  // no diff to show it
    ok = false;
  }
  if (errors.find("leaked ") != std::string::npos) {
    std::cerr << "platform objects leaked\n";
    ok = false;
  }
  size_t last = events.rfind("exit ");
  if (last != std::string::npos && (last == 0 || events[last - 1] == '\n')) {
    int code = std::atoi(events.c_str() + last + 5);
    if ((code & 0xFF) != status && errors.find("leaked ") == std::string::npos) {
      std::cerr << "exit status " << status << ", but the log says exit " << code << "\n";
      ok = false;
    }
  }
  for (const std::string& name : snapshots) {
    std::string file = fs::path(name).filename().string();
    ok = SamePicture(dir / ("expected-" + file), work / name, work / ("diff-" + file)) && ok;
  }
  if (!ok && !errors.empty()) std::cerr << "--- standard error of dorvik ---\n" << errors;
  return ok ? 0 : 1;
}
