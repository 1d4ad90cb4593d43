// Every test of this program runs on one headless run with a 24-bit display,
// the program's resources and a module of test pictures built here.
#include "support.h"
#include "tests/support/scratch_dir.h"
#include "win16/little_endian.h"

namespace controls_test {
namespace {

using Bytes = std::vector<BYTE>;

using le::Put16;
using le::Put32;

// A packed 24-bit DIB whose column x has ColumnColour(x) in every row.
Bytes ColumnPicture(int width, int height) {
  Bytes b;
  const int stride = (width * 3 + 3) & ~3;
  Put32(b, 40);
  Put32(b, width);
  Put32(b, height);
  Put16(b, 1);
  Put16(b, 24);
  for (int i = 0; i < 6; i++) Put32(b, 0);
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      COLORREF c = ColumnColour(x);
      b.push_back(GetBValue(c));
      b.push_back(GetGValue(c));
      b.push_back(GetRValue(c));
    }
    b.insert(b.end(), stride - width * 3, 0);
  }
  return b;
}

const Bytes kCols64 = ColumnPicture(64, 8);
const Bytes kCols20 = ColumnPicture(20, 8);
const Bytes kLogo = ColumnPicture(64, 32);
const Bytes kPicUp = ColumnPicture(8, 8);
const Bytes kPicDown = ColumnPicture(16, 8);

const RESOURCE_BLOB kBitmaps[] = {
    {"COLS64", kCols64.data(), static_cast<DWORD>(kCols64.size())},
    {"COLS20", kCols20.data(), static_cast<DWORD>(kCols20.size())},
    {"PGM_LOGO", kLogo.data(), static_cast<DWORD>(kLogo.size())},
    {"PIC_UP", kPicUp.data(), static_cast<DWORD>(kPicUp.size())},
    {"PIC_DOWN", kPicDown.data(), static_cast<DWORD>(kPicDown.size())},
};

const RESOURCE_MODULE kTestPictures = {"CtlPics", nullptr, 0, kBitmaps, 5, nullptr, 0, nullptr, 0};

LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      commands.push_back({wParam, lParam});
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      parentMouse.push_back(message);
      return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class ControlsRun : public ::testing::Environment {
 public:
  void SetUp() override {
    run::Settings settings;
    run::Start(settings);
    run::SetEventSink([](const std::string& line) { events.push_back(line); });
    run::SetAnswerPolicy(run::AnswerPolicy::Default);
    hInstance = run::LoadModule(&kDorvikResources);
    hProgram = hInstance;
    hTestPictures = run::LoadModule(&kTestPictures);
    LoadString(hInstance, IDS_APP_CAPTION, szAppCaption, sizeof szAppCaption);
    nScreenWidth = (int16_t)GetSystemMetrics(SM_CXSCREEN);
    nScreenHeight = (int16_t)GetSystemMetrics(SM_CYSCREEN);

    // No settings file: the frame size stays 0.
    lstrcpy(szIniPath,
            (run::HostPathToDos(scratch_.path().string()).value() + "\\none.ini").c_str());
    ASSERT_EQ(InitCustomControls(hInstance, 0), 0);
    // Icons stay with their module once loaded: load the About box's now, so
    // that the live counts a test takes before showing the box include it.
    LoadIcon(hInstance, "ICON_1");

    WNDCLASS wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = PARENT_CLASS;
    ASSERT_NE(RegisterClass(&wc), 0);
    hParent = CreateWindow(PARENT_CLASS, "Parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0,
                           hInstance, nullptr);
    hMainWnd = hParent;
    UpdateWindow(hParent);
  }

 private:
  testsupport::ScratchDir scratch_;  // holds no settings file
};

const auto* const kRun = ::testing::AddGlobalTestEnvironment(new ControlsRun);

}  // namespace
}  // namespace controls_test
