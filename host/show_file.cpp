/*
 * Turns one file name into a fixed list of steps, runs it through RunSession and, headless, judges
 * whether the file appeared. From the moment NextStep hands out the Show step until StepSettled,
 * the callbacks collect what Dorvik does; StepSettled turns that into a reason or none, and
 * RunShowFile into an exit status. A separate lookup finds the demo scene near the executable.
 */
#include "host/show_file.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "host/browse.h"
#include "picture/picture.h"
#include "tools/common/file_kind.h"
#include "host/session.h"

namespace host {

std::vector<Step> ShowingSteps(const std::string& file) {
  return {
      {Command::Window, 0, WindowSizeArguments{}},
      {Command::Attach, 0, WindowArguments{}},
      {Command::Show, 0, ShowArguments{file, false}},
  };
}

namespace {

std::vector<Step> ShowFileSteps(const Options& o, const std::string& path) {
  std::vector<Step> steps = ShowingSteps(path);
  if (o.record) {
    // Headless, the recording is told its length in advance; with a window no length is planned.
    std::optional<int64_t> planned;
    if (o.headless) planned = o.runMs;
    steps.push_back({Command::Record, 0, RecordArguments{*o.record, planned}});
  }
  if (!o.headless) return steps;
  steps.push_back({Command::Wait, 0, WaitArguments{static_cast<DWORD>(o.runMs)}});
  if (o.record) steps.push_back({Command::RecordStop, 0, NoArguments{}});
  if (o.snapshot) steps.push_back({Command::Snapshot, 0, SnapshotArguments{*o.snapshot}});
  return steps;
}

// The file to show; a folder given as FILE was replaced by the first file in
// it that Dorvik can show when the paths were checked.
std::string FileOf(const Options& o) { return o.files.empty() ? "" : o.files.front(); }

// FILE is named relative to the current directory.
std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.string();
}

}  // namespace

// The base is built before the members, so it calls FileOf itself; hostPath_ can use file_ because
// that is declared first.
ShowFileSource::ShowFileSource(const Options& o)
    : ScriptSource(ShowFileSteps(o, AbsolutePath(FileOf(o)))),
      file_(FileOf(o)),
      hostPath_(AbsolutePath(file_)),
      watch_(o.headless) {}

StepSource::Next ShowFileSource::NextStep(bool block, Step* step) {
  Next next = ScriptSource::NextStep(block, step);
  // Set anew on each call, so boxes and commands outside the Show step do not count; with a window
  // it stays false.
  showing_ = watch_ && next == Next::Step && step->command == Command::Show;
  return next;
}

void ShowFileSource::BoxShown(const run::MessageBoxShown& box) {
  if (showing_ && !box_) box_ = run::QuoteText(box.text);
}

void ShowFileSource::CommandReceived(WPARAM id) {
  if (showing_ && id == HOST_NEW_PICTURE) announced_ = true;
}

void ShowFileSource::StepSettled(const Step&) {
  if (!showing_) return;  // StepSettled follows the NextStep that set it, for the same step
  showing_ = false;
  // A box decides even when a picture was announced. Without a box, a script that has its header
  // passes without an announcement.
  if (box_) {
    notShown_ = box_;
  } else if (!announced_ && !tools::IsScriptName(hostPath_)) {
    notShown_ =
        "Dorvik shows nothing and says nothing (the display refuses the bitmap, or the "
        "name is longer than the 127 characters Dorvik takes)";
  } else if (!announced_ && !tools::HasScriptHeader(hostPath_)) {
    notShown_ = "no \"Rud Data\" line starts the script, so Dorvik ignores it";
  }
  if (notShown_) std::fprintf(stderr, "dorvik: %s: %s\n", file_.c_str(), notShown_->c_str());
}

std::optional<std::string> DemoFolder(std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return *error = "/proc/self/exe: " + ec.message(), std::nullopt;
  fs::path installed = exe.parent_path().parent_path() / "share/dorvik";
  // The installed folder wins when both exist; a place that cannot be examined counts as missing.
  for (const fs::path& dir : {installed, exe.parent_path() / "share/dorvik"})
    if (fs::is_regular_file(dir / "demo.rud", ec)) return dir.string();
  *error = (installed / "demo.rud").string() + ": the demo scene is not installed";
  return std::nullopt;
}

int RunShowFile(const Options& options) {
  ShowFileSource source(options);
  int status = RunSession(options, source);
  // Only a 0 is replaced: a 2 or 3 from RunSession stays as it is.
  return status == 0 && source.NotShown() ? kNotShownStatus : status;
}

}  // namespace host
