// The virtual screen in a page's canvas (the browser build): the canvas has
// the screen's size and the page scales it by whole steps with sharp pixels;
// the page's mouse and keys come back as input in screen coordinates. The
// page's events are queued by the page (dorvik.js) and read here while the
// run waits; waiting hands the page its event loop (Asyncify), so the page
// paints and answers while the run, or a modal loop inside it, waits.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "display/canvas.h"
#include "display/window.h"
#include "display/window_events.h"
#include "gdi/screen.h"
#include "runtime/clock.h"
#include "win16/run.h"
#include "win16/user.h"

// clang-format off
EM_JS(void, dorvik_page_wait, (int delayMs), {
  Asyncify.handleSleep(function(wakeUp) {
    var page = Module["dorvikPage"];
    var timer = 0;
    var done = function() {
      if (timer) clearTimeout(timer);
      page.wake = null;
      page.resumes++;
      wakeUp();
    };
    if (page.pending()) return setTimeout(done, 0);
    page.wake = done;
    if (delayMs >= 0) timer = setTimeout(done, delayMs);
  });
});

EM_JS(int, dorvik_canvas_open, (), {
  return Module["dorvikPage"].canvas ? 1 : 0;
});

EM_JS(void, dorvik_canvas_show, (const uint8_t* rgb, int width, int height, int scale), {
  Module["dorvikPage"].show(HEAPU8.subarray(rgb, rgb + width * height * 3), width, height, scale);
});

EM_JS(void, dorvik_canvas_icon, (const uint8_t* rgba, int width, int height), {
  Module["dorvikPage"].setIcon(HEAPU8.slice(rgba, rgba + width * height * 4), width, height);
});

EM_JS(void, dorvik_canvas_title, (const char* title), {
  Module["dorvikPage"].setTitle(UTF8ToString(title));
});

// The next queued event of the canvas into event[0..5]: kind, then its
// numbers; 0 when there is none. Dropped files: event[1] their count and
// event[2] the drop's number; their paths are read one by one with
// dorvik_canvas_dropped, which forgets the drop after its last path.
EM_JS(int, dorvik_canvas_event, (int* event), {
  var e = Module["dorvikPage"].events.shift();
  if (!e) return 0;
  for (var i = 0; i < 6; i++) HEAP32[(event >> 2) + i] = e[i] | 0;
  return e[0];
});

EM_JS(char*, dorvik_canvas_dropped, (int drop, int index), {
  var paths = Module["dorvikPage"].drops[drop];
  var path = paths[index];
  if (index == paths.length - 1) delete Module["dorvikPage"].drops[drop];
  var size = lengthBytesUTF8(path) + 1;
  var text = _malloc(size);
  stringToUTF8(path, text, size);
  return text;
});
// clang-format on

namespace display {
namespace {

constexpr int kMaxScale = 8;

// The kinds of the page's queued events (dorvik.js uses the same numbers).
enum EventKind {
  kMouseMove = 1,  // x y (canvas pixels)
  kMouseButton,    // x y button(0 left, 1 right) down
  kKey,            // virtual-key down
  kScale,          // step (+1 or -1)
  kDrop,           // count drop
  kFocus,
  kClose,
};

struct Presenter {
  bool open = false;
  int scale = 1;
  uint64_t shown = ~uint64_t{0};  // screen generation last presented
  std::string title;
  std::vector<uint8_t> rgb;  // what the canvas shows
  int width = 0;
  int height = 0;
};
Presenter g_presenter;

void Render() {
  Presenter& p = g_presenter;
  const gdi::Surface& screen = gdi::Screen();
  p.width = screen.width;
  p.height = screen.height;
  gdi::ScreenToRgb(RECT{0, 0, p.width, p.height}, p.rgb);
  dorvik_canvas_show(p.rgb.data(), p.width, p.height, p.scale);
}

void Present(bool always) {
  Presenter& p = g_presenter;
  if (!p.open || (!always && p.shown == gdi::ScreenGeneration())) return;
  p.shown = gdi::ScreenGeneration();
  Render();
}

void SetScale(int scale) {
  Presenter& p = g_presenter;
  scale = std::clamp(scale, 1, kMaxScale);
  if (scale == p.scale) return;
  p.scale = scale;
  p.shown = ~uint64_t{0};
}

void Drop(int count, int drop) {
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    char* path = dorvik_canvas_dropped(drop, i);
    paths.emplace_back(path);
    std::free(path);
  }
  PassDroppedFiles(paths);
}

// Handles one queued event; false when there was none. A key or button ends
// a batch: the program handles its message before the next one changes the
// keys' state that it reads.
bool HandleNext(bool* input) {
  Presenter& p = g_presenter;
  int e[6] = {};
  switch (dorvik_canvas_event(e)) {
    case 0:
      return false;
    case kMouseMove:
      UserInput().mouseMove(e[1] / p.scale, e[2] / p.scale);
      break;
    case kMouseButton:
      UserInput().mouseButton(e[3] ? run::MouseButton::Right : run::MouseButton::Left, e[4] != 0,
                              e[1] / p.scale, e[2] / p.scale);
      *input = true;
      break;
    case kKey:
      PassKey(e[1], e[2] != 0);
      *input = true;
      break;
    case kScale:
      SetScale(p.scale + e[1]);
      break;
    case kDrop:
      Drop(e[1], e[2]);
      break;
    case kFocus:
      if (HostEvents().focused) HostEvents().focused();
      break;
    case kClose:
      if (HostEvents().closed) HostEvents().closed();
      break;
  }
  return true;
}

}  // namespace

void WaitForPage(std::optional<int> delayMs) {
  Present(false);
  dorvik_page_wait(delayMs ? std::max(0, *delayMs) : -1);
}

bool OpenWindow(int, int, int scale, bool) {
  Presenter& p = g_presenter;
  if (p.open) return true;
  SetWindowError("");
  if (!dorvik_canvas_open()) {
    SetWindowError("the page gave no canvas");
    return false;
  }
  p.open = true;
  p.scale = std::clamp(scale, 1, kMaxScale);
  p.title = "Dorvik";
  dorvik_canvas_title(p.title.c_str());
  Present(true);
  if (HostEvents().focused) HostEvents().focused();
  return true;
}

void CloseWindow() { g_presenter = Presenter{}; }

bool WindowOpen() { return g_presenter.open; }

void Serve(std::optional<uint32_t> until) {
  Present(false);
  bool input = false;
  bool handled = false;
  while (!input && HandleNext(&input)) handled = true;
  if (!handled) {
    std::optional<int> delay;
    if (until) delay = static_cast<int32_t>(*until - runtime::NowMs());
    dorvik_page_wait(delay ? std::max(0, *delay) : -1);
    while (!input && HandleNext(&input)) {
    }
  }
  Present(false);
}

RgbImage WindowPixels() {
  Presenter& p = g_presenter;
  RgbImage image;
  if (!p.open) return image;
  Render();
  image.width = p.width * p.scale;
  image.height = p.height * p.scale;
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      std::copy_n(&p.rgb[(static_cast<size_t>(y / p.scale) * p.width + x / p.scale) * 3], 3,
                  &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3]);
  return image;
}

}  // namespace display

namespace run {
// The page's icon.
void SetWindowIcon(HICON icon) {
  RgbaImage image = IconImage(icon);
  if (!display::g_presenter.open || image.width == 0) return;
  dorvik_canvas_icon(image.rgba.data(), image.width, image.height);
}
void SetWindowTitle(const std::string& title) {
  display::Presenter& p = display::g_presenter;
  if (!p.open || title == p.title) return;
  p.title = title;
  dorvik_canvas_title(title.c_str());
}
}  // namespace run
