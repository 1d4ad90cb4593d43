// The program started once per test program on a headless run, and the
// picture and script files that the tests write for it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "app/app.h"
#include "picture/picture.h"
#include "services/services.h"
#include "win16/little_endian.h"
#include "win16/run.h"
#include "win16/testing.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"
#include "tools/common/file_kind.h"

namespace animtest {

// Starts the run with a display of `depth` bits and the program in it.
inline void StartProgram(int depth) {
  static bool started = false;
  if (started) return;
  started = true;
  run::Settings settings;
  settings.headless = true;
  settings.depth = depth;
  settings.seed = 1;
  ASSERT_NE(0, testsupport::StartAttachedProgram(settings, "AnimTestHost", 640, 480));
}

using Bytes = std::vector<uint8_t>;

using le::Put16;
using le::Put32;

// An 8-bit Windows bitmap file: `palette` colours, pixels row by row from the top.
inline Bytes Bitmap8(int width, int height, const std::vector<COLORREF>& palette,
                     const Bytes& pixels) {
  uint32_t row = (width + 3) / 4 * 4;
  uint32_t offBits = 54 + 4 * static_cast<uint32_t>(palette.size());
  Bytes b(std::begin(tools::kBmMagic), std::end(tools::kBmMagic));
  Put32(b, offBits + row * height);
  Put32(b, 0);
  Put32(b, offBits);
  for (uint32_t v : {40u, static_cast<uint32_t>(width), static_cast<uint32_t>(height)}) Put32(b, v);
  Put16(b, 1);
  Put16(b, 8);
  for (uint32_t v : {0u, row * height, 0u, 0u, static_cast<uint32_t>(palette.size()), 0u})
    Put32(b, v);
  for (COLORREF c : palette)
    for (uint8_t v : {GetBValue(c), GetGValue(c), GetRValue(c), uint8_t{0}}) b.push_back(v);
  for (int y = height - 1; y >= 0; y--)
    for (uint32_t x = 0; x < row; x++)
      b.push_back(x < static_cast<uint32_t>(width) ? pixels[y * width + x] : 0);
  return b;
}

// A one-colour picture.
inline Bytes Plain(int width, int height, COLORREF colour) {
  return Bitmap8(width, height, {colour}, Bytes(static_cast<size_t>(width) * height, 0));
}

// A picture container without packing that places `bitmap` at (x, y).
inline Bytes Placed(const Bytes& bitmap, int x, int y) {
  Bytes b(std::begin(tools::kContainerMagic), std::end(tools::kContainerMagic));
  Put16(b, 0);  // method
  Put16(b, 0);  // value table
  Put32(b, 0);  // packed size
  Put32(b, 0);
  Put32(b, static_cast<uint32_t>(48 + bitmap.size()));
  Put16(b, static_cast<uint16_t>(x));
  Put16(b, static_cast<uint16_t>(y));
  b.resize(48, 0);
  b.insert(b.end(), bitmap.begin(), bitmap.end());
  return b;
}

// A folder of files for one test, with its DOS path (ending in a backslash).
class Folder {
 public:
  // Once the run has started: its drive map gives the DOS path.
  const char* dos() {
    dos_ = *run::HostPathToDos(scratch_.path().string()) + "\\";
    return dos_.c_str();
  }

  void Write(const std::string& name, const Bytes& bytes) const {
    std::ofstream(scratch_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  // A script: the lines joined with CR LF.
  void Script(const std::string& name, const std::vector<std::string>& lines) const {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    Write(name, Bytes(text.begin(), text.end()));
  }

 private:
  testsupport::ScratchDir scratch_;
  std::string dos_;
};

// The pixels of a bitmap as RGB colours, row by row from the top.
inline std::vector<COLORREF> Pixels(HBITMAP bitmap, HPALETTE palette = 0) {
  BITMAP bm;
  GetObject(bitmap, sizeof bm, &bm);
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = bm.bmWidth;
  header.biHeight = bm.bmHeight;
  header.biPlanes = 1;
  header.biBitCount = 24;
  int row = (bm.bmWidth * 3 + 3) / 4 * 4;
  Bytes bits(static_cast<size_t>(row) * bm.bmHeight);
  HDC dc = GetDC(hMainWnd);
  HPALETTE old = palette ? SelectPalette(dc, palette, FALSE) : 0;
  if (palette) RealizePalette(dc);
  GetDIBits(dc, bitmap, 0, bm.bmHeight, bits.data(), (BITMAPINFO*)&header, DIB_RGB_COLORS);
  if (old) SelectPalette(dc, old, FALSE);
  ReleaseDC(hMainWnd, dc);
  std::vector<COLORREF> out;
  for (int y = bm.bmHeight - 1; y >= 0; y--)
    for (int x = 0; x < bm.bmWidth; x++) {
      const uint8_t* p = &bits[y * row + 3 * x];
      out.push_back(RGB(p[2], p[1], p[0]));
    }
  return out;
}

}  // namespace animtest
