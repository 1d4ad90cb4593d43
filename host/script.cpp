/*
 * Turns script text into Steps, line by line. ScriptParser::Parse looks the first word up in
 * kCommands, Split cuts up what follows it, and a Parser made for that one line checks the
 * arguments and stores them in the Step's variant. The line count and the window names carry over
 * between lines, so one ScriptParser must see the lines in script order. ParseScript stops at the
 * first bad line and puts its number before the reason.
 */
#include "host/script.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "app/app.h"
#include "host/record/frame_writer.h"
#include "tools/common/code_page.h"
#include "tools/common/whole_number.h"
#include "win16/run.h"
#include "windows.h"

namespace host {
namespace {

struct CommandSpec {
  const char* name;
  Command command;
};

// Read both ways: Parse goes from word to command with an exact, case-sensitive match, and
// CommandName goes back. A command without an entry here cannot be written in a script, and its
// name comes out as "?".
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

// Letters and digits are not listed, because KeyFromName works them out from the character itself.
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
  // On failure *out keeps its old value, so callers must test the result before they read the
  // number.
  std::optional<long long> n = tools::ParseWhole(s, tools::NumberForm::SignedOrHex);
  if (n) *out = *n;
  return n.has_value();
}

bool IsNumber(const std::string& s) {
  long long ignored;
  return ParseNumber(s, &ignored);
}

// Two views of the same text: counted arguments come from words, while paths come from rest, which
// keeps the blanks inside them.
struct Line {
  std::vector<std::string> words;  // after the command
  std::string rest;                // everything after the command and its blanks
};

// For "  my  pic.bmp " the words are "my" and "pic.bmp", and rest is "my  pic.bmp" with both inner
// blanks. Blank input leaves both empty, which Text refuses.
Line Split(const std::string& afterCommand) {
  Line line;
  std::istringstream in(afterCommand);
  for (std::string w; in >> w;) line.words.push_back(w);
  size_t start = afterCommand.find_first_not_of(" \t");
  size_t end = afterCommand.find_last_not_of(" \t\r");
  if (start != std::string::npos) line.rest = afterCommand.substr(start, end - start + 1);
  return line;
}

// Lives for one line only: it borrows the Line, the Step and the error string, which must outlive
// it. Its checks return false once they have set the error, so they can be chained with || and &&.
class Parser {
 public:
  Parser(Step* step, const Line& line, std::string* error)
      : step_(step), line_(line), error_(error) {}

  bool Fail(const std::string& reason) {
    *error_ = reason;
    // The result is false in every case, so that a check can report and leave in one return
    // statement.
    return false;
  }

  // Both bounds are inclusive. Run calls this before the code that indexes words directly, such as
  // KeyArgument and AnswerArgument.
  bool Arguments(size_t least, size_t most) {
    size_t n = line_.words.size();
    if (n >= least && n <= most) return true;
    return Fail(std::string(CommandName(step_->command)) +
                (most == 0 ? " takes no arguments" : ": wrong number of arguments"));
  }

  // The numbers from words[from] on, each within [low, high].
  bool Numbers(size_t from, long long low, long long high, const char* what,
               std::vector<long long>* out) {
    for (size_t i = from; i < line_.words.size(); ++i) {
      long long v;
      // The order matters: v has no value until ParseNumber succeeds, so the range is tested after
      // it.
      if (!ParseNumber(line_.words[i], &v) || v < low || v > high)
        return Fail(std::string("bad ") + what + " " + run::QuoteUtf8(line_.words[i]));
      out->push_back(v);
    }
    return true;
  }

  // The window named by words[index], or "host" past the words.
  bool Name(size_t index, std::string* name) {
    *name = index < line_.words.size() ? line_.words[index] : "host";
    // This catches arguments in the wrong order: "resize 800 600 main" is refused for the name
    // "800" and not taken as a window called 800.
    if (IsNumber(*name)) return Fail("a window name cannot be a number");
    return true;
  }

  // A window name at words[nameAt] and a client size from words[sizeFrom] on
  // (the defaults when there is none).
  bool WindowSize(size_t nameAt, size_t sizeFrom) {
    constexpr long long kSize = 32767;
    WindowSizeArguments a;
    std::vector<long long> size;
    if (!Name(nameAt, &a.name) || !Numbers(sizeFrom, 1, kSize, "size", &size)) return false;
    // With no numbers given, the defaults in WindowSizeArguments stay. The callers' count checks
    // rule out a single number, and the range already tested makes the casts exact.
    if (size.size() == 2) a.width = static_cast<int>(size[0]), a.height = static_cast<int>(size[1]);
    step_->arguments = a;
    return true;
  }

  // The rest of the line, which must be written in code page 932.
  bool Text(std::string* text) {
    if (line_.rest.empty()) return Fail(std::string(CommandName(step_->command)) + " needs a text");
    // The check comes before the text is handed out, because ShowArgument converts it to code page
    // 932 without testing the result.
    if (std::optional<std::string> problem = tools::Cp932Problem(line_.rest)) return Fail(*problem);
    *text = line_.rest;
    return true;
  }

  bool Run() {
    constexpr long long kCoordinate = 32767;
    switch (step_->command) {
      case Command::Window:
        // Two words would be a name and a width without a height. This message also replaces the
        // one that Arguments has just set.
        if (!Arguments(1, 3) || line_.words.size() == 2) return Fail("window: NAME [W H]");
        return WindowSize(0, 1);
      case Command::Attach:
      case Command::Destroy:
      case Command::Activate: {
        WindowArguments a;
        if (!Arguments(0, 1) || !Name(0, &a.name)) return false;
        step_->arguments = a;
        return true;
      }
      case Command::Resize:
        if (!Arguments(2, 3)) return false;
        // The size is always the last two words. For "resize main 800 600" the name is word 0 and
        // the size starts at word 1. For "resize 800 600" the name index is 2, past the words, so
        // Name gives "host" and the size starts at word 0.
        return WindowSize(line_.words.size() == 3 ? 0 : line_.words.size(), line_.words.size() - 2);
      case Command::Show:
      case Command::ShowRaw:
        return ShowArgument();
      case Command::Send:
        return SendArgument();
      case Command::Key:
        return Arguments(1, 1) && KeyArgument();
      case Command::Click:
      case Command::DoubleClick:
      case Command::Press:
      case Command::Release:
      case Command::Move: {
        std::vector<long long> n;
        // The lower bound is one further from zero than the upper: -32768 is accepted, 32768 is
        // not.
        if (!Arguments(2, 2) || !Numbers(0, -kCoordinate - 1, kCoordinate, "coordinate", &n))
          return false;
        step_->arguments = PointArguments{static_cast<int>(n[0]), static_cast<int>(n[1])};
        return true;
      }
      case Command::Wait: {
        std::vector<long long> n;
        if (!Arguments(1, 1) || !Numbers(0, 0, 0x7FFFFFFF, "time", &n)) return false;
        step_->arguments = WaitArguments{static_cast<DWORD>(n[0])};
        return true;
      }
      case Command::Answer:
        return Arguments(1, 1) && AnswerArgument();
      case Command::Snapshot:
      case Command::SnapshotScreen: {
        SnapshotArguments a;
        if (!Text(&a.png)) return false;
        step_->arguments = a;
        return true;
      }
      case Command::Record: {
        RecordArguments a;
        // Fail stands in the condition only to set the error: when FormatOf finds no format it
        // runs, returns false, and the branch is taken.
        if (!Text(&a.path) || !(record::FormatOf(a.path) || Fail(record::kFormatsText)))
          return false;
        step_->arguments = a;
        return true;
      }
      default:
        // The commands without a case of their own end here and keep the NoArguments of the fresh
        // Step. A new command that takes arguments needs its own case, or any argument to it is
        // refused.
        return Arguments(0, 0);
    }
  }

 private:
  // show: a path that begins with a drive letter is a DOS text, sent as it is;
  // show-raw: the text always is.
  bool ShowArgument() {
    ShowArguments a;
    if (!Text(&a.path)) return false;
    const std::string& p = a.path;
    // "C:\A.BMP" and "c:a.bmp" count as DOS texts, "/tmp/a.bmp" does not. The cast is needed
    // because isalpha is undefined for negative values, which the bytes of UTF-8 text can be where
    // char is signed.
    a.dosText = step_->command == Command::ShowRaw ||
                (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':');
    if (a.dosText) a.path = *run::Utf8ToCp932(p);
    step_->arguments = a;
    return true;
  }

  // CODE [WPARAM [LPARAM]]: the two first 16 bits, the last 32 bits, signed or
  // not.
  bool SendArgument() {
    std::vector<long long> n;
    // One range serves all three numbers and is as wide as LPARAM needs; the loop below narrows
    // CODE and WPARAM to 16 bits.
    if (!Arguments(1, 3) || !Numbers(0, INT32_MIN, UINT32_MAX, "number", &n)) return false;
    for (size_t i = 0; i < n.size() && i < 2; ++i)
      if (n[i] < 0 || n[i] > 0xFFFF) return Fail(i == 0 ? "CODE is 16 bits" : "WPARAM is 16 bits");
    // Missing numbers become 0, so "send 16" carries a WPARAM and an LPARAM of 0. This has to
    // follow the checks and come before n[1] and n[2] are read.
    n.resize(3);
    // Going through DWORD and LONG gives both spellings of a 32-bit value the same LPARAM:
    // 4294967295 and -1 both end as -1.
    SendArguments a{static_cast<UINT>(n[0]), static_cast<WPARAM>(n[1]),
                    static_cast<LPARAM>(static_cast<LONG>(static_cast<DWORD>(n[2])))};
    if (!PlainLParam(a) || !NotLifetimeMessage(a)) return false;
    step_->arguments = a;
    return true;
  }

  // A number cannot stand for the pointer that some messages carry.
  bool PlainLParam(const SendArguments& a) {
    // Zero passes as a null pointer: "send 12" (WM_SETTEXT) gets through, while "send 12 0 5" is
    // refused.
    if (a.lParam == 0) return true;
    for (const auto& m : kPointerMessages)
      if (m.code == a.code)
        return Fail(std::string("send: the LPARAM of ") + m.name +
                    " is a pointer and can only be 0" +
                    (m.code == HM_SHOWFILE ? " (show-raw sends a path)" : ""));
    return true;
  }

  bool NotLifetimeMessage(const SendArguments& a) {
    // Unlike PlainLParam, this refuses the message whatever its LPARAM is. "send 1" (WM_CREATE)
    // passes the pointer check with its LPARAM of 0 and is stopped here.
    for (const auto& m : kLifetimeMessages)
      if (m.code == a.code)
        return Fail(std::string("send: ") + m.name +
                    " is sent only by the system, as it makes or destroys a window");
    return true;
  }

  bool KeyArgument() {
    KeyArguments a;
    std::string key = line_.words[0];
    // The prefix must be in lower case, though the key name after it may be in any case: "ctrl+s"
    // and "ctrl+S" both give the key 'S' with ctrl set.
    if (key.rfind("ctrl+", 0) == 0) {
      a.ctrl = true;
      key = key.substr(5);
    }
    a.key = KeyFromName(key);
    if (a.key == 0) return Fail("unknown key " + run::QuoteUtf8(key));
    step_->arguments = a;
    return true;
  }

  bool AnswerArgument() {
    struct PolicyName {
      const char* name;
      run::AnswerPolicy policy;
    };
    static const PolicyName policies[] = {{"ok", run::AnswerPolicy::Ok},
                                          {"cancel", run::AnswerPolicy::Cancel},
                                          {"retry", run::AnswerPolicy::Retry},
                                          {"default", run::AnswerPolicy::Default},
                                          {"manual", run::AnswerPolicy::Manual}};
    for (const PolicyName& p : policies)
      if (line_.words[0] == p.name) return step_->arguments = AnswerArguments{p.policy}, true;
    return Fail("answer: ok, cancel, retry, default or manual");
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

// Call this only on a Step whose arguments were filled for its command, since std::get throws on
// another kind. The pointer leads into the step and is good only while its arguments stay in
// place.
const std::string* WindowNamed(const Step& step) {
  switch (step.command) {
    case Command::Attach:
    case Command::Destroy:
    case Command::Activate:
      return &std::get<WindowArguments>(step.arguments).name;
    case Command::Resize:
      return &std::get<WindowSizeArguments>(step.arguments).name;
    default:
      return nullptr;
  }
}

// Key names are matched without regard to case ("pagedown" is PageDown).
int KeyFromName(const std::string& name) {
  for (const KeyName& k : kKeys)
    if (strcasecmp(name.c_str(), k.name) == 0) return k.key;
  // The virtual keys of letters and digits equal their upper-case ASCII codes, so "a" gives 0x41.
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
    return std::toupper(static_cast<unsigned char>(name[0]));
  return 0;
}

// Commands that name a window must name one that an earlier `window` made, or
// "host" (which `attach` makes when no window exists).
bool ScriptParser::NamesKnownWindow(const Step& step) const {
  // `window` itself has no name to check here, as WindowNamed returns nullptr for it; its name is
  // new.
  const std::string* name = WindowNamed(step);
  return !name || *name == "host" ||
         std::find(windows_.begin(), windows_.end(), *name) != windows_.end();
}

// Only Result::Step makes *step usable: after an error it may be half filled, and after Nothing it
// still holds what it held before.
ScriptParser::Result ScriptParser::Parse(std::string raw, Step* step, std::string* error) {
  // Counted before any return, so blank, comment and refused lines keep the numbers in messages in
  // step with the script.
  ++lines_;
  if (raw.size() > kMaxLineBytes) {
    *error = "line longer than " + std::to_string(kMaxLineBytes) + " bytes";
    return Result::Error;
  }
  // Lines split at the line feed still carry the carriage return of a CRLF ending.
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  size_t start = raw.find_first_not_of(" \t");
  // A # begins a comment only as the first character that is not blank; later in a line it is part
  // of the text.
  if (start == std::string::npos || raw[start] == '#') return Result::Nothing;
  size_t end = raw.find_first_of(" \t", start);
  // For "  wait 500" start is 2 and end is 6, so the word is "wait" and Split gets " 500".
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
  // This must follow Run, which puts the name into the arguments.
  if (!NamesKnownWindow(*step)) {
    *error = "no window " + run::QuoteUtf8(*WindowNamed(*step)) + " was made before";
    return Result::Error;
  }
  // Names are only ever added: after "destroy main" a later "attach main" still parses.
  if (step->command == Command::Window)
    windows_.push_back(std::get<WindowSizeArguments>(step->arguments).name);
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
        // Moving from step is fine because Parse assigns a fresh Step before it fills in the next
        // one.
        steps->push_back(std::move(step));
        break;
      case ScriptParser::Result::Nothing:
        break;
      case ScriptParser::Result::Error:
        *error = "line " + std::to_string(parser.Lines()) + ": " + reason;
        // The steps of the lines before the bad one stay in *steps, so a caller must go by the
        // result.
        return false;
    }
  }
  return true;
}

}  // namespace host
