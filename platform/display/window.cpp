// The virtual screen in an SDL window, shown at its own scale (one screen
// pixel per window pixel) from the top-left corner: a window smaller than the
// screen crops it, and the window never grows beyond the screen. Mouse
// positions are therefore screen coordinates as they are.
#include "display/window.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "gdi/screen.h"
#include "runtime/clock.h"
#include "win16/run.h"
#include "win16/user.h"

namespace display {
namespace {

struct Presenter {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
  uint64_t shown = ~uint64_t{0};  // screen generation last presented
};
Presenter g_presenter;
run::WindowEvents g_events;
Input g_input;
bool g_taken[256];  // keys whose press the host took: their release is not passed on either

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

void Render() {
  Presenter& p = g_presenter;
  const gdi::Surface& screen = gdi::Screen();
  std::vector<uint8_t> rgb;
  gdi::ScreenToRgb(RECT{0, 0, screen.width, screen.height}, rgb);
  if (rgb.size() == static_cast<size_t>(p.width) * p.height * 3)
    SDL_UpdateTexture(p.texture, nullptr, rgb.data(), p.width * 3);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(p.renderer, &w, &h);
  SDL_Rect view{0, 0, std::min(w, p.width), std::min(h, p.height)};
  SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
  SDL_RenderClear(p.renderer);
  SDL_RenderCopy(p.renderer, p.texture, &view, &view);
}

void Present(bool always) {
  Presenter& p = g_presenter;
  if (!p.window || (!always && p.shown == gdi::ScreenGeneration())) return;
  p.shown = gdi::ScreenGeneration();
  Render();
  SDL_RenderPresent(p.renderer);
}

void Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      if (g_events.closed) g_events.closed();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && g_events.resized)
        g_events.resized(e.window.data1, e.window.data2);
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        g_presenter.shown = ~uint64_t{0};
      break;
    case SDL_MOUSEMOTION:
      g_input.mouseMove(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT)
        g_input.mouseButton(
            e.button.button == SDL_BUTTON_LEFT ? run::MouseButton::Left : run::MouseButton::Right,
            e.type == SDL_MOUSEBUTTONDOWN, e.button.x, e.button.y);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (int vk = VirtualKey(e.key.keysym.sym)) {
        bool down = e.type == SDL_KEYDOWN;
        if (down) g_taken[vk] = g_events.keyDown && g_events.keyDown(vk);
        if (!g_taken[vk]) g_input.key(vk, down);
        if (!down) g_taken[vk] = false;
      }
      break;
    case SDL_DROPFILE:
      if (g_events.fileDropped) g_events.fileDropped(e.drop.file);
      SDL_free(e.drop.file);
      break;
    default:
      break;
  }
}

}  // namespace

void SetInput(const Input& input) { g_input = input; }

bool OpenWindow(int width, int height) {
  Presenter& p = g_presenter;
  if (p.window) return true;
  // Software rendering straight to the window: the screen is small, and no
  // GL driver is loaded (nor unloaded with what it keeps).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  p.window = SDL_CreateWindow("Dorvik", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                              height, SDL_WINDOW_RESIZABLE);
  if (p.window) {
    SDL_SetWindowMaximumSize(p.window, width, height);
    p.renderer = SDL_CreateRenderer(p.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (p.renderer)
    p.texture = SDL_CreateTexture(p.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                  width, height);
  if (!p.texture) {
    CloseWindow();
    return false;
  }
  p.width = width;
  p.height = height;
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  Present(true);
  return true;
}

void CloseWindow() {
  Presenter& p = g_presenter;
  if (p.texture) SDL_DestroyTexture(p.texture);
  if (p.renderer) SDL_DestroyRenderer(p.renderer);
  if (p.window) SDL_DestroyWindow(p.window);
  if (p.window || SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  p = Presenter{};
}

bool WindowOpen() { return g_presenter.window != nullptr; }

void Serve(std::optional<uint32_t> until) {
  if (!g_presenter.window) {
    if (until) SDL_Delay(std::max<int32_t>(0, static_cast<int32_t>(*until - runtime::NowMs())));
    return;
  }
  Present(false);
  SDL_Event e;
  bool got = until ? SDL_WaitEventTimeout(
                         &e, std::max<int32_t>(0, static_cast<int32_t>(*until - runtime::NowMs())))
                   : SDL_WaitEvent(&e);
  if (got) {
    Handle(e);
    while (g_presenter.window && SDL_PollEvent(&e)) Handle(e);
  }
  Present(false);
}

RgbImage WindowPixels() {
  Presenter& p = g_presenter;
  RgbImage image;
  if (!p.window) return image;
  Render();
  SDL_GetRendererOutputSize(p.renderer, &image.width, &image.height);
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  if (SDL_RenderReadPixels(p.renderer, nullptr, SDL_PIXELFORMAT_RGB24, image.rgb.data(),
                           image.width * 3) != 0)
    image = RgbImage{};
  SDL_RenderPresent(p.renderer);
  return image;
}

}  // namespace display

namespace run {
void SetWindowEvents(WindowEvents events) { display::g_events = std::move(events); }
bool WindowOpen() { return display::WindowOpen(); }
}  // namespace run
