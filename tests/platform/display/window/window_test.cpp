// The real-window presenter on an X server (Xvfb): it shows the screen at a
// whole scale, crops when made smaller, and reports keys,
// dropped files, resizes and closing.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
// After Google Test, whose names Xlib's macros (None) would replace.
#include <X11/Xlib.h>

#include "tests/support/x_user.h"

#include <functional>
#include <string>

#include "display/png.h"
#include "display/window.h"
#include "runtime/clock.h"
#include "tests/platform/display/window/xvfb.h"
#include "tests/support/x_leaks.h"
#include "windows.h"
#include "win16/run.h"

// Runs the presenter against a real X server: tests draw on the emulated screen or push SDL
// events, serve the window, then check its pixels or the callbacks and messages that result.
// Nothing drawn or pushed is checked until the window has been served, so each test serves before
// it looks. The fixture's server member sets the environment before the run starts and outlives
// the run's end. This function is the hook through which LeakSanitizer asks for suppressions, and
// it needs C linkage to be found.
extern "C" const char* __lsan_default_suppressions() { return XSERVER_LEAK_SUPPRESSIONS; }

namespace {

class WindowPresenter : public testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body but still call TearDown.
  void SetUp() override {
    ASSERT_TRUE(server_.Running()) << "Xvfb did not start";
    run::Settings settings;
    settings.headless = false;
    settings.screenWidth = 64;
    settings.screenHeight = 48;
    settings.windowScale = Scale();
    run::Start(settings);
    ASSERT_TRUE(run::WindowOpen()) << SDL_GetError();
  }

  // SetUp calls this after construction is complete, so an override in a derived fixture takes
  // effect.
  virtual int Scale() const { return 1; }

  void TearDown() override {
    // The handlers capture locals of the test body, which are gone by now, so they are removed
    // before the run is finished.
    run::SetWindowEvents({});
    run::Finish();
  }

  static void Fill(const RECT& r, COLORREF color) {
    HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    DeleteDC(dc);
  }

  // Serves the window until condition holds, for up to 30 s (a loaded
  // machine's X server may be slow); false when it never did.
  static bool ServeUntil(const std::function<bool()>& condition) {
    // The condition is tested before each serving, so one that already holds returns true at once.
    // It may also do work of its own, such as dispatching messages.
    for (DWORD start = runtime::NowMs(); !condition();) {
      if (runtime::NowMs() - start > 30000) return false;
      display::Serve(runtime::NowMs() + 20);
    }
    return true;
  }
  static void ServeBriefly() { display::Serve(runtime::NowMs() + 20); }

  XServer server_;
};

TEST_F(WindowPresenter, ShowsTheScreenAndCropsWhenSmaller) {
  Fill({0, 0, 64, 48}, RGB(0, 0, 255));
  Fill({10, 20, 30, 25}, RGB(255, 128, 0));
  ServeBriefly();
  display::RgbImage shown = display::WindowPixels();
  display::RgbImage screen = display::CaptureScreen({0, 0, 64, 48});
  ASSERT_EQ(shown.width, 64);
  ASSERT_EQ(shown.height, 48);
  EXPECT_EQ(shown.rgb, screen.rgb);
  // Two blank images would also match, so one drawn pixel is checked: (10, 20) starts at byte (20
  // * 64 + 10) * 3 = 3870.
  size_t orange = (20 * 64 + 10) * 3;
  EXPECT_EQ(shown.rgb[orange], 255);
  EXPECT_EQ(shown.rgb[orange + 1], 128);

  int reported[2] = {};
  run::WindowEvents events;
  events.resized = [&](int w, int h) { reported[0] = w, reported[1] = h; };
  run::SetWindowEvents(events);
  // SDL numbers windows from 1, so this relies on the presenter's window being the first one made.
  SDL_SetWindowSize(SDL_GetWindowFromID(1), 32, 24);
  // The resize passes through the X server and arrives later. Waiting for the width is enough, as
  // the handler sets both values in one call.
  EXPECT_TRUE(ServeUntil([&] { return reported[0] == 32; }));
  EXPECT_EQ(reported[0], 32);
  EXPECT_EQ(reported[1], 24);
  display::RgbImage cropped = display::WindowPixels();
  ASSERT_EQ(cropped.width, 32);
  ASSERT_EQ(cropped.height, 24);
  // The smaller window shows the top left part of the screen at the same scale, not a shrunken
  // picture.
  EXPECT_EQ(cropped.rgb, display::CaptureScreen({0, 0, 32, 24}).rgb);
}

TEST_F(WindowPresenter, ReportsKeysDropsAndClosing) {
  std::vector<int> keys;
  std::vector<std::vector<std::string>> drops;
  bool closed = false;
  run::WindowEvents events;
  // The comma expression records the key first and then returns true for F1 alone; the list must
  // hold the keys whichever answer was given.
  events.keyDown = [&](int vk) { return keys.push_back(vk), vk == VK_F1; };
  events.filesDropped = [&](const std::vector<std::string>& paths) { drops.push_back(paths); };
  events.closed = [&] { closed = true; };
  run::SetWindowEvents(events);

  for (SDL_Keycode key : {SDLK_PAGEDOWN, SDLK_F1, SDLK_q, SDLK_5, SDLK_RETURN, SDLK_F12}) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }
  // One file alone, then two dropped at once.
  auto push = [](Uint32 type, const char* file) {
    SDL_Event drop{};
    drop.type = type;
    // SDL leaves the receiver of a drop event to release the name with SDL_free, so it must come
    // from SDL's allocator.
    drop.drop.file = file ? SDL_strdup(file) : nullptr;
    SDL_PushEvent(&drop);
  };
  push(SDL_DROPFILE, "/tmp/some picture.bmp");
  push(SDL_DROPBEGIN, nullptr);
  push(SDL_DROPFILE, "/tmp/b.bmp");
  push(SDL_DROPFILE, "/tmp/a.rud");
  push(SDL_DROPCOMPLETE, nullptr);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // The quit event was pushed last, so once it is reported the keys and drops before it have been
  // taken from the queue.
  ServeUntil([&] { return closed; });

  // Letters arrive as upper-case virtual keys, and F12 is eleven after F1.
  EXPECT_EQ(keys, (std::vector<int>{VK_NEXT, VK_F1, 'Q', '5', VK_RETURN, VK_F1 + 11}));
  EXPECT_EQ(drops, (std::vector<std::vector<std::string>>{{"/tmp/some picture.bmp"},
                                                          {"/tmp/b.bmp", "/tmp/a.rud"}}));
  EXPECT_TRUE(closed);
}

// SDL wakes its waiting window with an event sent on a connection of its
// own; when the window was destroyed before the server read it, the event
// fails. That is no reason to end the program, which goes on showing.
TEST_F(WindowPresenter, AnEventForAWindowThatHasGoneDoesNotEndTheProgram) {
  Display* connection = XOpenDisplay(nullptr);
  ASSERT_NE(connection, nullptr);
  Window gone = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(connection, gone);
  XEvent wake{};
  wake.xclient.type = ClientMessage;
  wake.xclient.window = gone;
  wake.xclient.format = 32;
  XSendEvent(connection, gone, False, NoEventMask, &wake);
  XSync(connection, False);  // the error is handled here
  XCloseDisplay(connection);

  Fill({0, 0, 64, 48}, RGB(255, 0, 0));
  ServeBriefly();
  display::RgbImage shown = display::WindowPixels();
  ASSERT_EQ(shown.width, 64);
  EXPECT_EQ(shown.rgb[0], 255);
}

// A key typed twice in a row is two strokes, not one held down: F11 twice
// shows the screen full and then gives the window back its size. The strokes
// reach the window together, before it serves either.
TEST_F(WindowPresenter, AKeyTypedTwiceInARowIsTwoStrokes) {
  XUser user;
  ASSERT_TRUE(user.Connected());
  std::vector<int> keys;
  run::WindowEvents events;
  events.keyDown = [&](int vk) { return keys.push_back(vk), false; };
  run::SetWindowEvents(events);
  Window window = user.AwaitWindowOf(getpid());
  ASSERT_NE(window, 0u);
  user.Focus(window);
  user.Key(XK_F11);
  user.Key(XK_F11);
  user.Key(XK_q);  // seen once both F11 strokes were handled
  ASSERT_TRUE(ServeUntil([&] { return !keys.empty(); }));
  EXPECT_EQ(keys, std::vector<int>{'Q'});
  EXPECT_EQ(display::WindowPixels().width, 64);
  EXPECT_EQ(user.Size(window), std::make_pair(64, 48));
}

// SDL's stand-in drivers show nothing to anyone: they count as no display.
TEST(WindowWithoutDisplay, OffscreenAndDummyDriversAreRefused) {
  XServer server;
  ASSERT_TRUE(server.Running());
  for (const char* driver : {"offscreen", "dummy"}) {
    // This must follow the XServer constructor, which sets the variable to x11. With a working
    // server present, a refusal can only come from the driver's name.
    setenv("SDL_VIDEODRIVER", driver, 1);
    run::Settings settings;
    settings.headless = false;
    run::Start(settings);
    EXPECT_FALSE(run::WindowOpen()) << driver;
    EXPECT_EQ(run::WindowError(), "no display") << driver;
    run::Finish();
  }
}

// The window's mouse and keys arrive as the platform's input: at the window
// under the mouse, in its client coordinates, and at the focus as virtual keys.
std::vector<MSG> g_received;
// Keeps only the kinds the test counts, so paints or mouse moves cannot upset the expected four.
// Time and position are left zero.
LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_KEYDOWN ||
      message == WM_RBUTTONDOWN)
    g_received.push_back(MSG{hwnd, message, wParam, lParam, 0, {0, 0}});
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// At a scale of N, each screen pixel is N x N window pixels, and every window
// pixel of it is that screen pixel for the mouse.
class ScaledWindow : public WindowPresenter, public testing::WithParamInterface<int> {
 protected:
  int Scale() const override { return GetParam(); }
};
// At scale 1 the n - 1 offsets below vanish; scale 3 exercises the division.
INSTANTIATE_TEST_SUITE_P(Scales, ScaledWindow, testing::Values(1, 3));

TEST_P(ScaledWindow, ShowsEachScreenPixelAsASquare) {
  Fill({0, 0, 64, 48}, RGB(0, 0, 255));
  Fill({10, 20, 11, 21}, RGB(255, 128, 0));
  ServeBriefly();
  display::RgbImage shown = display::WindowPixels();
  display::RgbImage screen = display::CaptureScreen({0, 0, 64, 48});
  int n = GetParam();
  ASSERT_EQ(shown.width, 64 * n);
  ASSERT_EQ(shown.height, 48 * n);
  // At n = 3, screen pixel (10, 20) must fill window columns 30 to 32 and rows 60 to 62.
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(shown.rgb[(y * shown.width + x) * 3 + c],
                  screen.rgb[((y / n) * 64 + x / n) * 3 + c])
            << x << "," << y;
}

TEST_P(ScaledWindow, MouseAndKeysBecomeInput) {
  int n = GetParam();
  const RESOURCE_MODULE module = {"INPUT", nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};
  HINSTANCE instance = run::LoadModule(&module);
  WNDCLASS wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.hInstance = instance;
  wc.lpszClassName = "Recording";
  ASSERT_NE(RegisterClass(&wc), 0);
  // A popup without a border has its client origin at (10, 10) and covers columns 10 to 39 and
  // rows 10 to 29.
  HWND hwnd =
      CreateWindow("Recording", "", WS_POPUP | WS_VISIBLE, 10, 10, 30, 20, 0, 0, instance, nullptr);
  ASSERT_NE(hwnd, 0);
  SetFocus(hwnd);

  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 15 * n;
  // This is the last window row of screen row 18: at n = 3, 56 / 3 = 18, which is client row 8.
  e.button.y = 18 * n + n - 1;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  // Screen pixel (39, 29) is the window's bottom right pixel, client (29, 19).
  e.button.x = 39 * n + n - 1;
  e.button.y = 29 * n;
  SDL_PushEvent(&e);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_HOME;
  SDL_PushEvent(&key);
  // The list is global and outlives each scale's test, so older entries are dropped before the
  // pushed events are served.
  g_received.clear();
  // Serving turns SDL events into platform input; the condition then dispatches the waiting
  // messages to RecordingProc and counts them.
  ServeUntil([] {
    for (MSG m; PeekMessage(&m, 0, 0, 0, PM_REMOVE);) DispatchMessage(&m);
    return g_received.size() >= 4;
  });

  ASSERT_EQ(g_received.size(), 4u);
  EXPECT_EQ(g_received[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(g_received[0].lParam, MAKELPARAM(5, 8));
  EXPECT_EQ(g_received[1].message, static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_EQ(g_received[2].message, static_cast<UINT>(WM_RBUTTONDOWN));
  EXPECT_EQ(g_received[2].lParam, MAKELPARAM(29, 19));
  EXPECT_EQ(g_received[3].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(g_received[3].wParam, static_cast<WPARAM>(VK_HOME));
  for (const MSG& m : g_received) EXPECT_EQ(m.hwnd, hwnd);
  // The window goes before the module its class was registered for.
  DestroyWindow(hwnd);
  run::FreeModule(instance);
}

}  // namespace
