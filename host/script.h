// Host scripts: one command a line, parsed in full before the run starts or
// one line at a time as the lines arrive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "win16/run.h"
#include "windows.h"

namespace host {

enum class Command {
  Window,
  Attach,
  Show,
  ShowRaw,
  Width,
  Height,
  About,
  SysAbout,
  Send,
  Close,
  Destroy,
  Resize,
  Activate,
  Key,
  Click,
  DoubleClick,
  Press,
  Release,
  Move,
  Wait,
  Answer,
  Snapshot,
  SnapshotScreen,
  Title,
  Record,
  RecordStop,
};

// What each command carries besides itself.
struct NoArguments {
  bool operator==(const NoArguments&) const = default;
};
// attach, destroy, activate: the host window named; "host" when none is.
struct WindowArguments {
  std::string name = "host";
  bool operator==(const WindowArguments&) const = default;
};
// window: a new window's name and client area; resize: the window's new one.
struct WindowSizeArguments {
  std::string name = "host";
  int width = 640;
  int height = 480;
  bool operator==(const WindowSizeArguments&) const = default;
};
// show, show-raw: a host path, or a DOS text (code page 932) sent as it is.
struct ShowArguments {
  std::string path;
  bool dosText = false;
  bool operator==(const ShowArguments&) const = default;
};
// send: the message to Dorvik's main window.
struct SendArguments {
  UINT code = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  bool operator==(const SendArguments&) const = default;
};
struct KeyArguments {
  int key = 0;        // the virtual key
  bool ctrl = false;  // with Ctrl held
  bool operator==(const KeyArguments&) const = default;
};
// click, dblclick, press, release, move: a point on the screen.
struct PointArguments {
  int x = 0;
  int y = 0;
  bool operator==(const PointArguments&) const = default;
};
struct WaitArguments {
  DWORD ms = 0;
  bool operator==(const WaitArguments&) const = default;
};
struct AnswerArguments {
  run::AnswerPolicy policy = run::AnswerPolicy::Default;
  bool operator==(const AnswerArguments&) const = default;
};
// snapshot, snapshot-screen: where the PNG goes.
struct SnapshotArguments {
  std::string png;
  bool operator==(const SnapshotArguments&) const = default;
};
// record: where the recording goes, and how long it runs when that is known
// beforehand (a headless run of the picture command).
struct RecordArguments {
  std::string path;
  std::optional<int64_t> plannedMs;
  bool operator==(const RecordArguments&) const = default;
};
using Arguments = std::variant<NoArguments, WindowArguments, WindowSizeArguments, ShowArguments,
                               SendArguments, KeyArguments, PointArguments, WaitArguments,
                               AnswerArguments, SnapshotArguments, RecordArguments>;

struct Step {
  Command command = Command::Title;
  int line = 0;         // in the script, from 1
  Arguments arguments;  // of the kind the command carries
};

// The host window that attach, destroy, resize and activate name; nullptr
// for the other commands.
const std::string* WindowNamed(const Step& step);

// The name each command is written with (the `result` lines use it too).
const char* CommandName(Command command);

// Parses a script's lines one after another, counting them from 1 and
// checking each command against the windows made before it.
class ScriptParser {
 public:
  enum class Result { Step, Nothing, Error };
  // No command needs a longer line; a longer one is an error.
  static constexpr size_t kMaxLineBytes = 65536;
  // One line without its line feed: a step, Nothing for a blank line or a
  // comment, or Error with the reason in error.
  Result Parse(std::string line, Step* step, std::string* error);
  // How many lines were parsed.
  int Lines() const { return lines_; }

 private:
  bool NamesKnownWindow(const Step& step) const;

  int lines_ = 0;
  std::vector<std::string> windows_;  // named by `window` commands so far
};

// Parses a whole script; on error returns false with "line N: reason" in error.
// Texts that are sent to the program (show-raw, a DOS path of show) are
// converted to code page 932, and must be spelt in it.
bool ParseScript(const std::string& text, std::vector<Step>* steps, std::string* error);
// The virtual key of a key name (Left, Enter, F1, a letter or digit), or 0.
int KeyFromName(const std::string& name);

}  // namespace host
