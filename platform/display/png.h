// PNG files of RGB images (libpng): the headless presenter's snapshots and
// the pictures tests compare.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win16/run.h"
#include "win16/types.h"

namespace display {

using RgbImage = run::RgbImage;

// path "-": standard output.
bool WritePng(const std::string& path, const RgbImage& image);
bool WritePngRgba(const std::string& path, const run::RgbaImage& image);
// Reads any PNG (palette, grey, alpha, 16-bit) as 8-bit RGB; alpha is dropped.
bool ReadPng(const std::string& path, RgbImage* image);
// The part of area (screen coordinates) that lies on the screen.
RgbImage CaptureScreen(const RECT& area);

}  // namespace display
