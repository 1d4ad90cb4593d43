// Host scripts: one command a line, parsed in full before the run starts or
// one line at a time as the lines arrive.
#pragma once

#include <string>
#include <vector>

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

struct Step {
  Command command = Command::Title;
  int line = 0;          // in the script, from 1
  std::string name;      // host window name; "host" when the command names none
  std::string text;      // PATH, TEXT, PNG, the answer policy; a DOS text is code page 932
  bool ctrl = false;     // key: with Ctrl held
  int key = 0;           // key: the virtual key
  long numbers[3] = {};  // W H, X Y, MS, CODE WPARAM LPARAM; record: the planned MS
  int count = 0;         // how many numbers were given
};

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
