// The run: starting and ending the platform's layers, the message-box answer
// policy, simulated input and snapshots.
#include "win16/run.h"

#include "display/png.h"
#include "display/window.h"
#include "gdi/font.h"
#include "gdi/screen.h"
#include "kernel/kernel_run.h"
#include "kernel/modules.h"
#include "run/idle.h"
#include "runtime/runtime_run.h"
#include "user/user_run.h"
#include "win16/user.h"

namespace run {
namespace {

// Brings the platform's layers up and down around a run and forwards the host's requests to them.
// Start readies the runtime, kernel, display and user layers in that order, then joins them
// through callbacks for idle steps, module release and input; Finish takes them down. Simulated
// mouse and key input goes through the same user functions as input from a real window. The answer
// policy kept here is read by the idle step when it answers a message box.
AnswerPolicy g_policy = AnswerPolicy::Default;

}  // namespace

void Start(const Settings& settings) {
  g_policy = AnswerPolicy::Default;
  // Settings and clock come first, so the layers started below already find this run's values
  // through CurrentSettings and NowMs.
  runtime::Start(settings);
  kernel::Start(settings);
  if (!settings.fontPath.empty() && settings.fontPath != gdi::SystemFontPath())
    gdi::SetSystemFontPath(settings.fontPath);
  gdi::StartDisplay(settings.screenWidth, settings.screenHeight, settings.depth);
  user::Start(settings);
  user::SetIdleStep(IdleStep);
  kernel::SetModuleReleaseHandler(user::ReleaseModule);
  display::SetInput({user::InjectMouseMove, user::InjectMouseButton, user::InjectKey});
  if (!settings.headless)
    display::OpenWindow(settings.screenWidth, settings.screenHeight, settings.windowScale,
                        !settings.screenFollowsWindow);
}

// The idle handler, window events and namer are dropped first, so none is called during the
// teardown; the layers then stop in the reverse of their starting order.
void Finish() {
  SetIdleHandler(nullptr);
  SetWindowEvents({});
  SetWindowNamer(nullptr);
  display::CloseWindow();
  user::Finish();
  gdi::StopDisplay();
  kernel::Finish();
}

void ResizeScreen(int width, int height) { user::ResizeScreen(width, height); }

void SetAnswerPolicy(AnswerPolicy policy) { g_policy = policy; }
AnswerPolicy GetAnswerPolicy() { return g_policy; }

void MouseMove(int x, int y) { user::InjectMouseMove(x, y); }
void MouseButtonEvent(MouseButton button, bool down, int x, int y) {
  user::InjectMouseButton(button, down, x, y);
}
void KeyEvent(int virtualKey, bool down) { user::InjectKey(virtualKey, down); }

// Handle 0 means the whole screen; a window that no longer exists gives an empty image.
RgbImage CaptureWindow(HWND hwnd) {
  const gdi::Surface& screen = gdi::Screen();
  RECT area{0, 0, screen.width, screen.height};
  if (hwnd != 0) {
    if (!IsWindow(hwnd)) return {};
    RECT client;
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    // A client rectangle starts at 0,0, so its right and bottom are its width and height: a 200 by
    // 100 client area at screen point 30,40 gives 30,40,230,140.
    area = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  }
  return display::CaptureScreen(area);
}

bool SaveSnapshot(HWND hwnd, const std::string& pngPath) {
  return display::WritePng(pngPath, CaptureWindow(hwnd));
}

bool WritePng(const std::string& path, const RgbImage& image) {
  return display::WritePng(path, image);
}

bool WritePngRgba(const std::string& path, const RgbaImage& image) {
  return display::WritePngRgba(path, image);
}

bool ReadPng(const std::string& path, RgbImage* image) { return display::ReadPng(path, image); }

}  // namespace run
