// The virtual screen in an SDL window, shown from the top-left corner at an
// integer scale (nearest neighbour): a window smaller than the scaled screen
// crops it. Full screen (F11, Alt+Enter) shows it whole at the largest whole
// scale that fits, centred on black. Mouse positions are mapped back to
// screen coordinates.
#include "display/window.h"

#include "display/sdl_library.h"
#include "display/x11_errors.h"
#include "display/window_events.h"
#include "display/x11_show.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "gdi/screen.h"
#include "runtime/clock.h"
#include "win16/run.h"
#include "win16/user.h"

namespace display {
namespace {

constexpr int kMaxScale = 8;

struct Presenter {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int width = 0;  // the screen's size that the texture has
  int height = 0;
  int scale = 1;
  bool fixedScreen = true;
  bool fullScreen = false;
  // Where the screen is drawn: window pixels per screen pixel, and the
  // window position of the screen's origin.
  int shownScale = 1;
  int originX = 0;
  int originY = 0;
  int windowedX = 0;  // where the window was before full screen
  int windowedY = 0;
  uint64_t shown = ~uint64_t{0};  // screen generation last presented
  std::vector<std::string> dropped;
  bool dropping = false;  // between the start and the end of a drop
  std::string title;
};
Presenter g_presenter;
const SdlLibrary* g_sdl = nullptr;  // loaded when the first window opens

int VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
  switch (key) {
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_UP:
      return VK_UP;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_HOME:
      return VK_HOME;
    case SDLK_END:
      return VK_END;
    case SDLK_PAGEUP:
      return VK_PRIOR;
    case SDLK_PAGEDOWN:
      return VK_NEXT;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_DELETE:
      return VK_DELETE;
    case SDLK_INSERT:
      return VK_INSERT;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
      return VK_MENU;
    default:
      return 0;
  }
}

// Ctrl+Plus and Ctrl+Minus: the change of scale they ask for, else 0.
int ScaleStep(const SDL_Keysym& key) {
  if (!(key.mod & KMOD_CTRL)) return 0;
  switch (key.sym) {
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      return 1;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return -1;
    default:
      return 0;
  }
}

// F11 and Alt+Enter: the key that toggles full screen.
bool FullScreenKey(const SDL_Keysym& key) {
  return key.sym == SDLK_F11 ||
         ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT));
}

// The window takes the scaled screen's size; with a fixed screen it may not
// grow beyond it.
void FitWindow() {
  Presenter& p = g_presenter;
  if (p.fullScreen) return;
  if (p.fixedScreen)
    g_sdl->SDL_SetWindowMaximumSize(p.window, p.width * p.scale, p.height * p.scale);
  g_sdl->SDL_SetWindowSize(p.window, p.width * p.scale, p.height * p.scale);
}

void SetScale(int scale) {
  Presenter& p = g_presenter;
  scale = std::clamp(scale, 1, kMaxScale);
  if (scale == p.scale) return;
  p.scale = scale;
  FitWindow();
  p.shown = ~uint64_t{0};
}

// A texture of the screen's size, made anew when the screen changes size.
bool FollowScreenSize() {
  Presenter& p = g_presenter;
  const gdi::Surface& screen = gdi::Screen();
  if (p.texture && screen.width == p.width && screen.height == p.height) return true;
  if (p.texture) g_sdl->SDL_DestroyTexture(p.texture);
  p.texture = g_sdl->SDL_CreateTexture(p.renderer, SDL_PIXELFORMAT_RGB24,
                                       SDL_TEXTUREACCESS_STREAMING, screen.width, screen.height);
  if (!p.texture) return false;
  p.width = screen.width;
  p.height = screen.height;
  FitWindow();
  return true;
}

void Render() {
  Presenter& p = g_presenter;
  if (!FollowScreenSize()) return;
  std::vector<uint8_t> rgb;
  gdi::ScreenToRgb(RECT{0, 0, p.width, p.height}, rgb);
  g_sdl->SDL_UpdateTexture(p.texture, nullptr, rgb.data(), p.width * 3);
  int w = 0, h = 0;
  g_sdl->SDL_GetRendererOutputSize(p.renderer, &w, &h);
  p.shownScale = p.fullScreen ? std::max(1, std::min(w / p.width, h / p.height)) : p.scale;
  p.originX = p.fullScreen ? (w - p.width * p.shownScale) / 2 : 0;
  p.originY = p.fullScreen ? (h - p.height * p.shownScale) / 2 : 0;
  SDL_Rect from{0, 0, std::min(w / p.shownScale, p.width), std::min(h / p.shownScale, p.height)};
  SDL_Rect to{std::max(p.originX, 0), std::max(p.originY, 0), from.w * p.shownScale,
              from.h * p.shownScale};
  g_sdl->SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
  g_sdl->SDL_RenderClear(p.renderer);
  g_sdl->SDL_RenderCopy(p.renderer, p.texture, &from, &to);
}

void Present(bool always) {
  Presenter& p = g_presenter;
  if (!p.window || (!always && p.shown == gdi::ScreenGeneration())) return;
  p.shown = gdi::ScreenGeneration();
  Render();
  g_sdl->SDL_RenderPresent(p.renderer);
}

// Full screen is a window without frame over the whole display, which
// desktops take for a full-screen window (and which needs no window manager).
void ToggleFullScreen() {
  Presenter& p = g_presenter;
  if (!p.fullScreen) {
    SDL_Rect display;
    if (g_sdl->SDL_GetDisplayBounds(g_sdl->SDL_GetWindowDisplayIndex(p.window), &display) != 0)
      return;
    g_sdl->SDL_GetWindowPosition(p.window, &p.windowedX, &p.windowedY);
    p.fullScreen = true;
    g_sdl->SDL_SetWindowMaximumSize(p.window, display.w, display.h);
    g_sdl->SDL_SetWindowBordered(p.window, SDL_FALSE);
    g_sdl->SDL_SetWindowPosition(p.window, display.x, display.y);
    g_sdl->SDL_SetWindowSize(p.window, display.w, display.h);
  } else {
    p.fullScreen = false;
    g_sdl->SDL_SetWindowBordered(p.window, SDL_TRUE);
    g_sdl->SDL_SetWindowPosition(p.window, p.windowedX, p.windowedY);
    if (!p.fixedScreen) g_sdl->SDL_SetWindowMaximumSize(p.window, 1 << 14, 1 << 14);
    FitWindow();
  }
  p.shown = ~uint64_t{0};
}

// A window position as a screen position, kept on the screen.
POINT ScreenPoint(int x, int y) {
  const Presenter& p = g_presenter;
  return POINT{std::clamp((x - p.originX) / p.shownScale, 0, std::max(p.width - 1, 0)),
               std::clamp((y - p.originY) / p.shownScale, 0, std::max(p.height - 1, 0))};
}

void DeliverDrop() {
  Presenter& p = g_presenter;
  std::vector<std::string> paths = std::move(p.dropped);
  p.dropped.clear();
  PassDroppedFiles(paths);
}

void HandleWindowEvent(const SDL_WindowEvent& e) {
  Presenter& p = g_presenter;
  switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      p.shown = ~uint64_t{0};
      // Full screen the screen keeps its size; it is scaled to the window.
      if (HostEvents().resized && !p.fullScreen)
        HostEvents().resized(e.data1 / p.scale, e.data2 / p.scale);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      p.shown = ~uint64_t{0};
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (HostEvents().focused) HostEvents().focused();
      break;
    default:
      break;
  }
}

void Handle(const SDL_Event& e) {
  Presenter& p = g_presenter;
  switch (e.type) {
    case SDL_QUIT:
      if (HostEvents().closed) HostEvents().closed();
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(e.window);
      break;
    case SDL_MOUSEMOTION: {
      POINT at = ScreenPoint(e.motion.x, e.motion.y);
      UserInput().mouseMove(at.x, at.y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT) {
        POINT at = ScreenPoint(e.button.x, e.button.y);
        UserInput().mouseButton(
            e.button.button == SDL_BUTTON_LEFT ? run::MouseButton::Left : run::MouseButton::Right,
            e.type == SDL_MOUSEBUTTONDOWN, at.x, at.y);
      }
      break;
    case SDL_KEYDOWN:
      if (FullScreenKey(e.key.keysym)) {
        if (!e.key.repeat) ToggleFullScreen();
        break;
      }
      if (int step = ScaleStep(e.key.keysym)) {
        SetScale(p.scale + step);
        break;
      }
      [[fallthrough]];
    case SDL_KEYUP:
      if (int vk = VirtualKey(e.key.keysym.sym)) {
        PassKey(vk, e.type == SDL_KEYDOWN);
      }
      break;
    case SDL_DROPBEGIN:
      DeliverDrop();  // a file dropped alone before
      p.dropping = true;
      break;
    case SDL_DROPFILE:
      p.dropped.emplace_back(e.drop.file);
      g_sdl->SDL_free(e.drop.file);
      break;
    case SDL_DROPCOMPLETE:
      p.dropping = false;
      DeliverDrop();
      break;
    default:
      break;
  }
}

// Without a display server to connect to, or with only SDL's stand-ins for a
// display (which show nothing to anyone), there is no display.
bool DisplayNamed() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }
bool RealDisplay() {
  const char* driver = g_sdl->SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

}  // namespace

bool OpenWindow(int width, int height, int scale, bool fixedScreen) {
  Presenter& p = g_presenter;
  if (p.window) return true;
  SetWindowError("");
  if (!DisplayNamed()) {
    SetWindowError("no display");
    return false;
  }
  std::string error;
  if (!(g_sdl = LoadSdl(&error))) {
    SetWindowError(error);
    return false;
  }
  // Software rendering straight to the window: the screen is small, and no
  // GL driver is loaded (nor unloaded with what it keeps).
  g_sdl->SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  g_sdl->SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (std::getenv("DISPLAY")) IgnoreLateWakeupErrors();
  if (g_sdl->SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !RealDisplay()) {
    SetWindowError("no display");
    CloseWindow();
    return false;
  }
  p.scale = std::clamp(scale, 1, kMaxScale);
  p.fixedScreen = fixedScreen;
  p.title = "Dorvik";
  p.window = g_sdl->SDL_CreateWindow(p.title.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                     SDL_WINDOWPOS_UNDEFINED, width * p.scale, height * p.scale,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (p.window) p.renderer = g_sdl->SDL_CreateRenderer(p.window, -1, SDL_RENDERER_SOFTWARE);
  if (!p.renderer || !FollowScreenSize()) {
    SetWindowError(g_sdl->SDL_GetError());
    CloseWindow();
    return false;
  }
  // Shown once it can be drawn, without waiting for the window manager.
  if (!ShowOnX(*g_sdl, p.window)) g_sdl->SDL_ShowWindow(p.window);
  g_sdl->SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  Present(true);
  return true;
}

void CloseWindow() {
  Presenter& p = g_presenter;
  if (!g_sdl) return;
  if (p.texture) g_sdl->SDL_DestroyTexture(p.texture);
  if (p.renderer) g_sdl->SDL_DestroyRenderer(p.renderer);
  if (p.window) g_sdl->SDL_DestroyWindow(p.window);
  if (p.window || g_sdl->SDL_WasInit(SDL_INIT_VIDEO)) g_sdl->SDL_QuitSubSystem(SDL_INIT_VIDEO);
  p = Presenter{};
}

bool WindowOpen() { return g_presenter.window != nullptr; }

void Serve(std::optional<uint32_t> until) {
  if (!g_presenter.window) {
    if (until)
      std::this_thread::sleep_for(std::chrono::milliseconds(
          std::max<int32_t>(0, static_cast<int32_t>(*until - runtime::NowMs()))));
    return;
  }
  Present(false);
  SDL_Event e;
  bool got = until ? g_sdl->SDL_WaitEventTimeout(
                         &e, std::max<int32_t>(0, static_cast<int32_t>(*until - runtime::NowMs())))
                   : g_sdl->SDL_WaitEvent(&e);
  // A key or button ends the batch: the program handles its message before
  // the next one changes the keys' state that it reads.
  auto input = [](const SDL_Event& e) {
    return e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_MOUSEBUTTONDOWN ||
           e.type == SDL_MOUSEBUTTONUP;
  };
  if (got) {
    Handle(e);
    while (!input(e) && g_presenter.window && g_sdl->SDL_PollEvent(&e)) Handle(e);
  }
  // Files dropped without the drop's own start and end arrive as one drop.
  if (!g_presenter.dropping) DeliverDrop();
  Present(false);
}

RgbImage WindowPixels() {
  Presenter& p = g_presenter;
  RgbImage image;
  if (!p.window) return image;
  Render();
  g_sdl->SDL_GetRendererOutputSize(p.renderer, &image.width, &image.height);
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  if (g_sdl->SDL_RenderReadPixels(p.renderer, nullptr, SDL_PIXELFORMAT_RGB24, image.rgb.data(),
                                  image.width * 3) != 0)
    image = RgbImage{};
  g_sdl->SDL_RenderPresent(p.renderer);
  return image;
}

}  // namespace display

namespace run {
void SetWindowIcon(HICON icon) {
  display::Presenter& p = display::g_presenter;
  RgbaImage image = IconImage(icon);
  if (!p.window || image.width == 0) return;
  SDL_Surface* surface = display::g_sdl->SDL_CreateRGBSurfaceWithFormatFrom(
      image.rgba.data(), image.width, image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  display::g_sdl->SDL_SetWindowIcon(p.window, surface);  // SDL keeps a copy
  display::g_sdl->SDL_FreeSurface(surface);
}
void SetWindowTitle(const std::string& title) {
  display::Presenter& p = display::g_presenter;
  if (!p.window || title == p.title) return;
  p.title = title;
  display::g_sdl->SDL_SetWindowTitle(p.window, title.c_str());
}
}  // namespace run
