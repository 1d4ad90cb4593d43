// Shared fixture of the picture tests: a headless run with the program's
// resources, a host window holding the screen window, files written to a
// scratch directory, and a reference decoder of uncompressed bitmap files.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app.h"
#include "picture/picture.h"
#include "services/services.h"
#include "tests/support/scratch_dir.h"
#include "win16/little_endian.h"
#include "win16/run.h"
#include "win16/testing.h"

namespace picture_test {

using Bytes = std::vector<uint8_t>;

inline std::string FixtureDir() { return DORVIK_SOURCE_DIR "/tests/fixtures/pictures/"; }

inline Bytes ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteHostFile(const std::string& path, const Bytes& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// ---- Bitmap files built byte by byte ------------------------------------------
using le::Get16;
using le::Get32;
using le::Put16;
using le::Put32;

struct BitmapSpec {
  int bits = 8;
  int32_t width = 8, height = 4;
  bool core = false;
  uint32_t compression = 0;
  uint32_t clrUsed = 0;
  int colours = -1;         // table entries written; -1: as the header asks
  uint32_t gap = 0;         // bytes between the table and the pixels (bfOffBits says so)
  long pixels = -1;         // pixel bytes written; -1: the uncompressed size
  uint32_t headerSize = 0;  // 0: 40 or 12
};

inline long RowBytes(int bits, long width) { return ((bits * width + 31) >> 5) * 4; }

// Colour i of a table: distinct, and never one of the static colours.
inline RGBQUAD TableColour(int i) {
  return RGBQUAD{static_cast<BYTE>(200 - i % 50), static_cast<BYTE>(10 + i),
                 static_cast<BYTE>(i * 7 % 256 | 1), 0};
}

// A bitmap file whose pixel bytes count up from 0 (mod 251).
inline Bytes MakeBitmap(const BitmapSpec& s) {
  int bits = s.bits > 8 && !s.core ? 24 : s.bits;
  int colours =
      s.colours >= 0 ? s.colours : (s.bits <= 8 ? (s.clrUsed ? s.clrUsed : 1 << s.bits) : 0);
  uint32_t headerSize = s.headerSize ? s.headerSize : (s.core ? 12 : 40);
  long pixels = s.pixels >= 0 ? s.pixels : RowBytes(bits, s.width) * s.height;
  uint32_t offBits = 14 + headerSize + colours * (s.core ? 3 : 4) + s.gap;
  Bytes f = {'B', 'M'};
  Put32(f, offBits + pixels);
  Put32(f, 0);
  Put32(f, offBits);
  Put32(f, headerSize);
  if (s.core) {
    Put16(f, s.width), Put16(f, s.height), Put16(f, 1), Put16(f, s.bits);
  } else {
    Put32(f, s.width), Put32(f, s.height), Put16(f, 1), Put16(f, s.bits);
    Put32(f, s.compression), Put32(f, 0), Put32(f, 0), Put32(f, 0), Put32(f, s.clrUsed),
        Put32(f, 0);
    for (uint32_t i = 40; i < headerSize; i++) f.push_back(0);
  }
  for (int i = 0; i < colours; i++) {
    RGBQUAD c = TableColour(i);
    f.push_back(c.rgbBlue), f.push_back(c.rgbGreen), f.push_back(c.rgbRed);
    if (!s.core) f.push_back(0);
  }
  f.insert(f.end(), s.gap, 0xEE);
  for (long i = 0; i < pixels; i++) f.push_back(static_cast<uint8_t>(i % 251));
  return f;
}

// A container around a bitmap file (method 0 and its pixel rows, or the
// given table and packed data), its fileSize right.
inline Bytes MakeContainer(const Bytes& bitmap, int method, int16_t x, int16_t y,
                           const Bytes& table = {}, const Bytes& packed = {}, long headerEnd = -1) {
  Bytes c;
  c.reserve(48 + bitmap.size() + table.size() + packed.size());
  c.resize(48);
  c[0] = 'C', c[1] = 'S';
  c[2] = static_cast<uint8_t>(method), c[3] = static_cast<uint8_t>(method >> 8);
  c[4] = static_cast<uint8_t>(table.size()), c[5] = static_cast<uint8_t>(table.size() >> 8);
  Put32(c, 6, static_cast<uint32_t>(packed.size()));
  c[18] = static_cast<uint8_t>(x), c[19] = static_cast<uint8_t>(x >> 8);
  c[20] = static_cast<uint8_t>(y), c[21] = static_cast<uint8_t>(y >> 8);
  if (method == 0) {
    c.insert(c.end(), bitmap.begin(), bitmap.end());
  } else {
    c.insert(c.end(), bitmap.begin(), bitmap.begin() + headerEnd);
    c.insert(c.end(), table.begin(), table.end());
    c.insert(c.end(), packed.begin(), packed.end());
  }
  Put32(c, 14, static_cast<uint32_t>(c.size()));
  return c;
}

// ---- Reference decoder of uncompressed bitmap files --------------------------------
struct Reference {
  int width = 0, height = 0, bits = 0;
  std::vector<COLORREF> table;
  Bytes file;
  size_t pixelStart = 0;
  long rowBytes = 0;

  explicit Reference(const Bytes& bmp) : file(bmp) {
    bool core = Get32(file, 14) == 12;
    width = core ? Get16(file, 18) : static_cast<int32_t>(Get32(file, 18));
    height = core ? Get16(file, 20) : static_cast<int32_t>(Get32(file, 22));
    bits = core ? Get16(file, 24) : Get16(file, 28);
    size_t at = 14 + (core ? 12 : 40);
    int entries = bits <= 8 ? (!core && Get32(file, 46) ? Get32(file, 46) : 1 << bits) : 0;
    for (int i = 0; i < entries; i++, at += core ? 3 : 4)
      table.push_back(RGB(file[at + 2], file[at + 1], file[at]));
    pixelStart = Get32(file, 10);
    rowBytes = RowBytes(bits, width);
  }
  // Colour of pixel (x, y), y from the top.
  COLORREF At(int x, int y) const {
    const uint8_t* row = &file[pixelStart + static_cast<size_t>(height - 1 - y) * rowBytes];
    if (bits == 24) return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    int bit = x * bits;
    int index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
    return table[index];
  }
};

// ---- The run ----------------------------------------------------------------------
inline std::vector<std::string> events;   // the event log of the run
inline std::vector<WPARAM> hostCommands;  // WM_COMMAND ids the host window received
inline std::string scratchHost;           // host directory of the scratch files
inline std::string scratchDos;            // the same as a DOS directory text

inline LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) hostCommands.push_back(wParam);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Starts the run on a display of `depth` bits and makes the windows that the
// picture code works with: the hidden main window, a host window and the
// screen window inside it (640 x 480, the host 1024 x 768).
inline void StartPictureRun(int depth) {
  run::Settings settings;
  settings.depth = depth;
  run::Start(settings);
  run::SetEventSink([](const std::string& line) { events.push_back(line); });
  run::SetAnswerPolicy(run::AnswerPolicy::Default);
  hInstance = run::LoadModule(&kDorvikResources);
  LoadString(hInstance, IDS_APP_CAPTION, szAppCaption, sizeof szAppCaption);
  LoadString(hInstance, IDS_NO_MEMORY, szNoMemoryText, sizeof szNoMemoryText);
  ResetFileSlots();

  WNDCLASS wc = {};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = hInstance;
  wc.lpszClassName = "PictureTestMain";
  RegisterClass(&wc);
  wc.lpfnWndProc = HostProc;
  wc.hbrBackground = GetStockObject(WHITE_BRUSH);
  wc.lpszClassName = "PictureTestHost";
  RegisterClass(&wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = SCREENPROC;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = GetStockObject(LTGRAY_BRUSH);
  wc.lpszClassName = SCREEN_CLASS_NAME;
  RegisterClass(&wc);

  hMainWnd = CreateWindow("PictureTestMain", "Dorvik", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0,
                          hInstance, nullptr);
  hHostWnd = CreateWindow("PictureTestHost", "Host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                          1024, 768, 0, 0, hInstance, nullptr);
  hScreenWnd = CreateWindow(SCREEN_CLASS_NAME, "", WS_CHILD | WS_VISIBLE, 0, 0, 640, 480, hHostWnd,
                            (HMENU)SCREEN_WINDOW_ID, hInstance, nullptr);
  ClearCurrentPicture();

  static testsupport::ScratchDir scratch;  // removed as the test program ends
  scratchHost = scratch.path().string() + "/";
  scratchDos = *run::HostPathToDos(scratch.path().string()) + "\\";
}

// The headless run that every picture test of a display depth shares.
class PictureRun : public ::testing::Environment {
 public:
  explicit PictureRun(int depth) : depth_(depth) {}
  void SetUp() override { StartPictureRun(depth_); }

 private:
  int depth_;
};

// Handles what is waiting (paints, posted messages) without idling.
inline void Pump() {
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// The DOS directory text of the fixture folder.
inline std::string FixtureDos() { return *run::HostPathToDos(FixtureDir()) + "\\"; }

// A file in the scratch directory; returns its name.
inline std::string Scratch(const std::string& name, const Bytes& data) {
  WriteHostFile(scratchHost + name, data);
  return name;
}

// The message texts shown since `from`, as the event log has them.
inline bool ShownSince(size_t from, const std::string& utf8Text) {
  std::string quoted = run::QuoteText(*run::Utf8ToCp932(utf8Text));
  std::string inner = quoted.substr(1, quoted.size() - 2);
  for (size_t i = from; i < events.size(); i++)
    if (events[i].find(inner) != std::string::npos) return true;
  return false;
}

inline int Live(const char* kind) {
  auto live = testing_controls::LiveObjects();
  auto found = live.find(kind);
  return found == live.end() ? 0 : found->second;
}

// Colour of pixel (x, y) of a bitmap, read through a memory context.
inline COLORREF BitmapPixel(HBITMAP bitmap, HPALETTE palette, int x, int y) {
  HDC screen = GetDC(0);
  HDC mem = CreateCompatibleDC(screen);
  if (palette) SelectPalette(mem, palette, FALSE);
  HGDIOBJ old = SelectObject(mem, bitmap);
  COLORREF c = GetPixel(mem, x, y);
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(0, screen);
  return c;
}

inline SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP bm = {};
  GetObject(bitmap, sizeof bm, &bm);
  return SIZE{bm.bmWidth, bm.bmHeight};
}

}  // namespace picture_test
