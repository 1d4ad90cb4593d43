// PNG files of RGB images (libpng): the headless presenter's snapshots and
// the pictures tests compare.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win16/types.h"

namespace display {

// 8-bit red, green, blue per pixel, rows top-down without padding.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// path "-": standard output.
bool WritePng(const std::string& path, const RgbImage& image);
// Reads any PNG (palette, grey, alpha, 16-bit) as 8-bit RGB; alpha is dropped.
bool ReadPng(const std::string& path, RgbImage* image);
// The part of area (screen coordinates) that lies on the screen.
RgbImage CaptureScreen(const RECT& area);
// Saves CaptureScreen(area); fails when nothing of the area is on the screen.
bool SaveScreenPng(const RECT& area, const std::string& path);

}  // namespace display
