#include "web/page_source.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "display/canvas.h"
#include "host/control_answers.h"
#include "web/cp932_dump.h"
#include "win16/run.h"

// clang-format off
// The next item of the page's queue: 1 and a command line, 2 and a request,
// 3 for the end of the commands; 0 when the queue is empty.
EM_JS(char*, dorvik_inbox_take, (int* kind), {
  var page = Module["dorvikPage"];
  var item = page.inbox[0];
  HEAP32[kind >> 2] = 0;
  if (!item) return 0;
  page.inbox.shift();
  HEAP32[kind >> 2] = item.line !== undefined ? 1 : item.request ? 2 : 3;
  var text = item.line !== undefined ? item.line : item.request || "";
  var size = lengthBytesUTF8(text) + 1;
  var copy = _malloc(size);
  stringToUTF8(text, copy, size);
  return copy;
});

EM_JS(int, dorvik_input_pending, (), {
  return Module["dorvikPage"].events.length > 0 ? 1 : 0;
});

EM_JS(void, dorvik_request_done, (int ok), {
  Module["dorvikPage"].requestDone(!!ok);
});

EM_JS(void, dorvik_send_event, (const char* line), {
  Module["dorvikPage"].event(UTF8ToString(line));
});

EM_JS(void, dorvik_send_answer, (const char* line), {
  Module["dorvikPage"].answer(UTF8ToString(line));
});
// clang-format on

namespace web {
namespace {

enum Kind { kNone, kLine, kRequest, kEnd };

// One item of the page's queue.
Kind TakeItem(std::string* text) {
  int kind = kNone;
  char* copy = dorvik_inbox_take(&kind);
  if (copy) {
    *text = copy;
    std::free(copy);
  }
  return static_cast<Kind>(kind);
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// With a window the run asks for steps without blocking, and goes on serving
// the window when none has come. It waits here until the page wakes it (a
// command, input) or the next timer is due: an idle page takes no time.
host::StepSource::Next WaitWithWindow() {
  std::optional<int> delay;
  if (std::optional<DWORD> due = run::NextTimerDue())
    delay = static_cast<int32_t>(*due - GetCurrentTime());
  display::WaitForPage(delay);
  return host::StepSource::Next::NotYet;
}

}  // namespace

// "snapshot PATH": the host window's picture as the `snapshot` command writes
// it, run as a step of its own. "codepage PATH": every code page 932
// conversion, served at once.
bool PageSource::Request(const std::string& request, host::Step* step) {
  size_t space = request.find(' ');
  std::string verb = request.substr(0, space);
  std::string path = space == std::string::npos ? "" : request.substr(space + 1);
  if (verb == "snapshot") {
    *step = {host::Command::Snapshot, 0, host::SnapshotArguments{path}};
    requested_ = true;
    error_.clear();
    return true;
  }
  dorvik_request_done(verb == "codepage" && WriteText(path, DumpCodePage()));
  return false;
}

host::StepSource::Next PageSource::NextStep(bool block, host::Step* step) {
  if (next_ < first_.size()) {
    *step = first_[next_++];
    return Next::Step;
  }
  // Input that came before a command or request is handled before it.
  if (!block && dorvik_input_pending()) return Next::NotYet;
  for (;;) {
    std::string text, reason;
    switch (TakeItem(&text)) {
      case kNone:
        if (!block) return WaitWithWindow();
        display::WaitForPage(std::nullopt);
        continue;
      case kRequest:
        if (Request(text, step)) return Next::Step;
        continue;
      case kEnd:
        return Next::End;
      case kLine:
        break;
    }
    switch (parser_.Parse(text, step, &reason)) {
      case host::ScriptParser::Result::Step:
        error_.clear();
        return Next::Step;
      case host::ScriptParser::Result::Nothing:
        break;  // a blank line or a comment: not answered (the page knows)
      case host::ScriptParser::Result::Error:
        SendAnswer(host::ParseErrorAnswer(parser_.Lines(), reason));
        break;
    }
  }
}

void PageSource::StepFailed(const host::Step& step, const std::string& what) {
  if (step.line > 0 || requested_)
    error_ = what;
  else
    std::fprintf(stderr, "dorvik: %s\n", what.c_str());
}

void PageSource::StepSettled(const host::Step& step) {
  if (requested_) {
    requested_ = false;
    return dorvik_request_done(error_.empty());
  }
  if (step.line > 0) SendAnswer(host::StepAnswer(step, error_));
}

void SendEvent(const std::string& line) { dorvik_send_event(line.c_str()); }
void SendAnswer(const std::string& line) { dorvik_send_answer(line.c_str()); }

}  // namespace web
