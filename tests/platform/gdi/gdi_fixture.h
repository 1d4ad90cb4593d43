// A display of a chosen format for each test, the screen read back as RGB, and
// DIBs built in memory.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gdi/screen.h"
#include "runtime/accounting.h"
#include "win16/testing.h"
#include "windows.h"

class GdiTest : public ::testing::Test {
 protected:
  void StartScreen(int width, int height, int depth) {
    gdi::StartDisplay(width, height, depth);
    runtime::ResetCounts();
    testing_controls::ClearFaults();
  }
  void SetUp() override { StartScreen(64, 48, 24); }
  void TearDown() override {
    EXPECT_EQ(testing_controls::LiveObjects(), (std::map<std::string, int>{}))
        << "leaked GDI objects";
    gdi::StopDisplay();
  }

  // The screen's colour at (x, y).
  static COLORREF ScreenAt(int x, int y) {
    std::vector<uint8_t> rgb;
    gdi::ScreenToRgb(RECT{x, y, x + 1, y + 1}, rgb);
    return rgb.size() == 3 ? RGB(rgb[0], rgb[1], rgb[2]) : CLR_INVALID;
  }
  // The screen area as rows of characters: '#' where the colour is ink, '.'
  // elsewhere.
  static std::vector<std::string> Picture(const RECT& area, COLORREF ink) {
    std::vector<std::string> rows;
    for (int y = area.top; y < area.bottom; ++y) {
      std::string row;
      for (int x = area.left; x < area.right; ++x) row += ScreenAt(x, y) == ink ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }
  static void Clear(HDC dc, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    RECT all{-1000, -1000, 4000, 4000};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
};

// A DIB in memory: header, colour table and pixel rows, each in its own
// exactly sized buffer so that reading past one is caught.
struct Dib {
  std::vector<uint8_t> header;  // header and colour table (BITMAPINFO)
  std::vector<uint8_t> bits;

  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(header.data()); }
  BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(header.data()); }
  const BITMAPINFOHEADER* infoHeader() const { return &info()->bmiHeader; }

  static Dib Info(int width, int height, int bits, const std::vector<COLORREF>& colors,
                  DWORD compression = BI_RGB, DWORD sizeImage = 0) {
    Dib d;
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    h.biCompression = compression;
    h.biSizeImage = sizeImage;
    h.biClrUsed = static_cast<DWORD>(colors.size());
    d.header.resize(40 + 4 * colors.size());
    std::memcpy(d.header.data(), &h, 40);
    for (size_t i = 0; i < colors.size(); ++i) {
      d.header[40 + 4 * i] = GetBValue(colors[i]);
      d.header[41 + 4 * i] = GetGValue(colors[i]);
      d.header[42 + 4 * i] = GetRValue(colors[i]);
    }
    return d;
  }
  static Dib Core(int width, int height, int bits, const std::vector<COLORREF>& colors) {
    Dib d;
    BITMAPCOREHEADER h{12, static_cast<WORD>(width), static_cast<WORD>(height), 1,
                       static_cast<WORD>(bits)};
    d.header.resize(12 + 3 * colors.size());
    std::memcpy(d.header.data(), &h, 12);
    for (size_t i = 0; i < colors.size(); ++i) {
      d.header[12 + 3 * i] = GetBValue(colors[i]);
      d.header[13 + 3 * i] = GetGValue(colors[i]);
      d.header[14 + 3 * i] = GetRValue(colors[i]);
    }
    return d;
  }
};
