// The base of a run: its settings and the event log, which every layer uses.
#include "runtime/runtime_run.h"

#include "runtime/clock.h"

namespace runtime {
namespace {

// Keeps the settings of the current run and the host's optional callbacks for event lines, window
// names and message boxes, for the other layers to use. Start replaces the settings and resets the
// clock but leaves the callbacks alone, so a host may set them before the run starts. Each
// callback is tested before its call, because calling an empty std::function throws.
run::Settings g_settings;
std::function<void(const std::string&)> g_sink;
std::function<std::string(HWND)> g_namer;
std::function<void(const run::MessageBoxShown&)> g_boxObserver;

}  // namespace

void TellMessageBox(const run::MessageBoxShown& box) {
  if (g_boxObserver) g_boxObserver(box);
}

void Start(const run::Settings& settings) {
  g_settings = settings;
  UseVirtualClock(settings.headless);
}

}  // namespace runtime

namespace run {

const Settings& CurrentSettings() { return runtime::g_settings; }

void SetEventSink(std::function<void(const std::string& line)> sink) {
  runtime::g_sink = std::move(sink);
}

void LogEvent(const std::string& line) {
  if (runtime::g_sink) runtime::g_sink(line);
}

void SetMessageBoxObserver(std::function<void(const MessageBoxShown& box)> observer) {
  runtime::g_boxObserver = std::move(observer);
}

void SetWindowNamer(std::function<std::string(HWND)> namer) { runtime::g_namer = std::move(namer); }

// Handle 0 never reaches the namer, and without a namer other windows share one name.
std::string WindowName(HWND hwnd) {
  if (hwnd == 0) return "none";
  return runtime::g_namer ? runtime::g_namer(hwnd) : "other";
}

}  // namespace run
