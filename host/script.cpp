#include "host/script.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "app/app.h"
#include "host/record/frame_writer.h"
#include "tools/common/whole_number.h"
#include "win16/run.h"
#include "windows.h"

namespace host {
namespace {

struct CommandSpec {
  const char* name;
  Command command;
};

const CommandSpec kCommands[] = {
    {"window", Command::Window},
    {"attach", Command::Attach},
    {"show", Command::Show},
    {"show-raw", Command::ShowRaw},
    {"width", Command::Width},
    {"height", Command::Height},
    {"about", Command::About},
    {"sysabout", Command::SysAbout},
    {"send", Command::Send},
    {"close", Command::Close},
    {"destroy", Command::Destroy},
    {"resize", Command::Resize},
    {"activate", Command::Activate},
    {"key", Command::Key},
    {"click", Command::Click},
    {"dblclick", Command::DoubleClick},
    {"press", Command::Press},
    {"release", Command::Release},
    {"move", Command::Move},
    {"wait", Command::Wait},
    {"answer", Command::Answer},
    {"snapshot", Command::Snapshot},
    {"snapshot-screen", Command::SnapshotScreen},
    {"title", Command::Title},
    {"record", Command::Record},
    {"record-stop", Command::RecordStop},
};

struct KeyName {
  const char* name;
  int key;
};

const KeyName kKeys[] = {
    {"Left", VK_LEFT},    {"Right", VK_RIGHT},   {"Up", VK_UP},        {"Down", VK_DOWN},
    {"Home", VK_HOME},    {"End", VK_END},       {"PageUp", VK_PRIOR}, {"PageDown", VK_NEXT},
    {"Enter", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Tab", VK_TAB},      {"Space", VK_SPACE},
    {"F1", VK_F1},
};

struct NamedMessage {
  UINT code;
  const char* name;
};

// Messages whose lParam Dorvik or the platform reads as a pointer, where a
// plain number would be dereferenced. A path is sent with show-raw.
const NamedMessage kPointerMessages[] = {
    {WM_CREATE, "WM_CREATE"},
    {WM_SETTEXT, "WM_SETTEXT"},
    {WM_GETTEXT, "WM_GETTEXT"},
    {0x001A, "WM_WININICHANGE"},
    {0x001B, "WM_DEVMODECHANGE"},
    {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
    {WM_DRAWITEM, "WM_DRAWITEM"},
    {0x002C, "WM_MEASUREITEM"},
    {0x002D, "WM_DELETEITEM"},
    {0x0039, "WM_COMPAREITEM"},
    {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
    {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
    {WM_NCCREATE, "WM_NCCREATE"},
    {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
    {WM_GETDLGCODE, "WM_GETDLGCODE"},
    {HM_SHOWFILE, "HM_SHOWFILE"},
};

// The messages that only the system sends, as it makes or destroys a window:
// the program takes them as its window's start or end, and would set up its
// state again (leaking what it holds) or release it all while its windows
// stay.
const NamedMessage kLifetimeMessages[] = {
    {WM_NCCREATE, "WM_NCCREATE"},
    {WM_CREATE, "WM_CREATE"},
    {WM_DESTROY, "WM_DESTROY"},
    {WM_NCDESTROY, "WM_NCDESTROY"},
};

// Decimal with an optional minus, or 0x hex.
bool ParseNumber(const std::string& s, long long* out) {
  std::optional<long long> n = tools::ParseWhole(s, tools::NumberForm::SignedOrHex);
  if (n) *out = *n;
  return n.has_value();
}

bool IsNumber(const std::string& s) {
  long long ignored;
  return ParseNumber(s, &ignored);
}

struct Line {
  std::vector<std::string> words;  // after the command
  std::string rest;                // everything after the command and its blanks
};

Line Split(const std::string& afterCommand) {
  Line line;
  std::istringstream in(afterCommand);
  for (std::string w; in >> w;) line.words.push_back(w);
  size_t start = afterCommand.find_first_not_of(" \t");
  size_t end = afterCommand.find_last_not_of(" \t\r");
  if (start != std::string::npos) line.rest = afterCommand.substr(start, end - start + 1);
  return line;
}

class Parser {
 public:
  Parser(Step* step, const Line& line, std::string* error)
      : step_(step), line_(line), error_(error) {}

  bool Fail(const std::string& reason) {
    *error_ = reason;
    return false;
  }

  bool Arguments(size_t least, size_t most) {
    size_t n = line_.words.size();
    if (n >= least && n <= most) return true;
    return Fail(std::string(CommandName(step_->command)) +
                (most == 0 ? " takes no arguments" : ": wrong number of arguments"));
  }

  // Numbers from words[from] on, each within [low, high].
  bool Numbers(size_t from, long long low, long long high, const char* what) {
    for (size_t i = from; i < line_.words.size(); ++i) {
      long long v;
      if (!ParseNumber(line_.words[i], &v) || v < low || v > high)
        return Fail(std::string("bad ") + what + " " + run::QuoteUtf8(line_.words[i]));
      step_->numbers[step_->count++] = static_cast<long>(v);
    }
    return true;
  }

  bool Name(size_t index) {
    step_->name = index < line_.words.size() ? line_.words[index] : "host";
    if (IsNumber(step_->name)) return Fail("a window name cannot be a number");
    return true;
  }

  bool Text(bool toCp932) {
    if (line_.rest.empty()) return Fail(std::string(CommandName(step_->command)) + " needs a text");
    if (!run::Utf8ToCp932(line_.rest))
      return Fail(run::QuoteUtf8(line_.rest) + " cannot be written in code page 932");
    step_->text = toCp932 ? *run::Utf8ToCp932(line_.rest) : line_.rest;
    return true;
  }

  bool Run() {
    constexpr long long kSize = 32767;
    switch (step_->command) {
      case Command::Window:
        if (!Arguments(1, 3) || line_.words.size() == 2) return Fail("window: NAME [W H]");
        step_->numbers[0] = 640, step_->numbers[1] = 480;
        return Name(0) && Numbers(1, 1, kSize, "size");
      case Command::Attach:
      case Command::Destroy:
      case Command::Activate:
        return Arguments(0, 1) && Name(0);
      case Command::Resize:
        if (!Arguments(2, 3)) return false;
        return Name(line_.words.size() == 3 ? 0 : line_.words.size()) &&
               Numbers(line_.words.size() - 2, 1, kSize, "size");
      case Command::Show: {
        if (!Text(false)) return false;
        const std::string& p = step_->text;
        bool dos = p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
        if (dos) step_->text = *run::Utf8ToCp932(p);
        step_->count = dos ? 1 : 0;  // 1: a DOS text sent as it is
        return true;
      }
      case Command::ShowRaw:
        return Text(true);
      case Command::Send:
        if (!Arguments(1, 3) || !Numbers(0, INT32_MIN, UINT32_MAX, "number")) return false;
        for (int i = 0; i < step_->count && i < 2; ++i)
          if (step_->numbers[i] < 0 || step_->numbers[i] > 0xFFFF)
            return Fail(i == 0 ? "CODE is 16 bits" : "WPARAM is 16 bits");
        return PlainLParam() && NotLifetimeMessage();
      case Command::Key:
        return Arguments(1, 1) && KeyArgument();
      case Command::Click:
      case Command::DoubleClick:
      case Command::Press:
      case Command::Release:
      case Command::Move:
        return Arguments(2, 2) && Numbers(0, -kSize - 1, kSize, "coordinate");
      case Command::Wait:
        return Arguments(1, 1) && Numbers(0, 0, 0x7FFFFFFF, "time");
      case Command::Answer: {
        static const char* const policies[] = {"ok", "cancel", "retry", "default", "manual"};
        if (!Arguments(1, 1)) return false;
        for (const char* p : policies)
          if (line_.words[0] == p) return step_->text = p, true;
        return Fail("answer: ok, cancel, retry, default or manual");
      }
      case Command::Snapshot:
      case Command::SnapshotScreen:
        return Text(false);
      case Command::Record:
        return Text(false) && (record::FormatOf(step_->text) || Fail(record::kFormatsText));
      default:
        return Arguments(0, 0);
    }
  }

 private:
  // A number cannot stand for the pointer that some messages carry.
  bool PlainLParam() {
    if (step_->count < 3 || step_->numbers[2] == 0) return true;
    for (const auto& m : kPointerMessages)
      if (m.code == static_cast<UINT>(step_->numbers[0]))
        return Fail(std::string("send: the LPARAM of ") + m.name +
                    " is a pointer and can only be 0" +
                    (m.code == HM_SHOWFILE ? " (show-raw sends a path)" : ""));
    return true;
  }

  bool NotLifetimeMessage() {
    for (const auto& m : kLifetimeMessages)
      if (m.code == static_cast<UINT>(step_->numbers[0]))
        return Fail(std::string("send: ") + m.name +
                    " is sent only by the system, as it makes or destroys a window");
    return true;
  }

  bool KeyArgument() {
    std::string key = line_.words[0];
    if (key.rfind("ctrl+", 0) == 0) {
      step_->ctrl = true;
      key = key.substr(5);
    }
    step_->key = KeyFromName(key);
    return step_->key != 0 || Fail("unknown key " + run::QuoteUtf8(key));
  }

  Step* step_;
  const Line& line_;
  std::string* error_;
};

}  // namespace

const char* CommandName(Command command) {
  for (const CommandSpec& c : kCommands)
    if (c.command == command) return c.name;
  return "?";
}

// Key names are matched without regard to case ("pagedown" is PageDown).
int KeyFromName(const std::string& name) {
  for (const KeyName& k : kKeys)
    if (strcasecmp(name.c_str(), k.name) == 0) return k.key;
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
    return std::toupper(static_cast<unsigned char>(name[0]));
  return 0;
}

// Commands that name a window must name one that an earlier `window` made, or
// "host" (which `attach` makes when no window exists).
bool ScriptParser::NamesKnownWindow(const Step& step) const {
  switch (step.command) {
    case Command::Attach:
    case Command::Destroy:
    case Command::Resize:
    case Command::Activate:
      break;
    default:
      return true;
  }
  return step.name == "host" ||
         std::find(windows_.begin(), windows_.end(), step.name) != windows_.end();
}

ScriptParser::Result ScriptParser::Parse(std::string raw, Step* step, std::string* error) {
  ++lines_;
  if (raw.size() > kMaxLineBytes) {
    *error = "line longer than " + std::to_string(kMaxLineBytes) + " bytes";
    return Result::Error;
  }
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  size_t start = raw.find_first_not_of(" \t");
  if (start == std::string::npos || raw[start] == '#') return Result::Nothing;
  size_t end = raw.find_first_of(" \t", start);
  std::string word = raw.substr(start, end == std::string::npos ? end : end - start);
  *step = Step();
  step->line = lines_;
  const CommandSpec* spec = nullptr;
  for (const CommandSpec& c : kCommands)
    if (word == c.name) spec = &c;
  if (!spec) {
    *error = "unknown command " + run::QuoteUtf8(word);
    return Result::Error;
  }
  step->command = spec->command;
  Line line = Split(end == std::string::npos ? std::string() : raw.substr(end));
  if (!Parser(step, line, error).Run()) return Result::Error;
  if (!NamesKnownWindow(*step)) {
    *error = "no window " + run::QuoteUtf8(step->name) + " was made before";
    return Result::Error;
  }
  if (step->command == Command::Window) windows_.push_back(step->name);
  return Result::Step;
}

bool ParseScript(const std::string& text, std::vector<Step>* steps, std::string* error) {
  std::istringstream in(text);
  ScriptParser parser;
  Step step;
  std::string reason;
  for (std::string raw; std::getline(in, raw);) {
    switch (parser.Parse(raw, &step, &reason)) {
      case ScriptParser::Result::Step:
        steps->push_back(std::move(step));
        break;
      case ScriptParser::Result::Nothing:
        break;
      case ScriptParser::Result::Error:
        *error = "line " + std::to_string(parser.Lines()) + ": " + reason;
        return false;
    }
  }
  return true;
}

}  // namespace host
