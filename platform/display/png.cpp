/*
 * Saves and loads PNG files through libpng's simplified API and copies pixels off the screen
 * surface. Both writers share WritePixels and differ only in the format and channel count they
 * pass. What CaptureScreen returns can go straight to WritePng.
 */
#include "display/png.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gdi/screen.h"

namespace display {

namespace {

// Writes pixels of the given libpng format, of `channels` bytes each.
bool WritePixels(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                 png_uint_32 format, size_t channels) {
  // libpng is given no buffer length, so a short buffer would be read past its end. A 2 x 2 RGB
  // image must hold exactly 12 bytes.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height * channels)
    return false;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = format;
  // Row stride 0 means tightly packed rows. The flush brings a failed write of buffered output
  // into the result.
  bool ok = path == "-"
                ? png_image_write_to_stdio(&png, stdout, 0, pixels.data(), 0, nullptr) != 0 &&
                      std::fflush(stdout) == 0
                : png_image_write_to_file(&png, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return ok;
}

}  // namespace

bool WritePng(const std::string& path, const RgbImage& image) {
  return WritePixels(path, image.width, image.height, image.rgb, PNG_FORMAT_RGB, 3);
}

bool WritePngRgba(const std::string& path, const run::RgbaImage& image) {
  return WritePixels(path, image.width, image.height, image.rgba, PNG_FORMAT_RGBA, 4);
}

bool ReadPng(const std::string& path, RgbImage* image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  // Set after the header is read, which fills in the file's own format. PNG_IMAGE_SIZE then counts
  // 3 bytes a pixel: 24 for 4 x 2.
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return false;
  }
  // Assigned only after a full decode, so a failed read leaves the caller's image as it was.
  image->width = static_cast<int>(png.width);
  image->height = static_cast<int>(png.height);
  image->rgb = std::move(rgb);
  return true;
}

RgbImage CaptureScreen(const RECT& area) {
  const gdi::Surface& screen = gdi::Screen();
  // Clips to the screen: left -10 and right 50 become 0 and 50. An area wholly outside comes out
  // empty or inverted, which the next test catches.
  RECT on{std::max<int>(area.left, 0), std::max<int>(area.top, 0),
          std::min<int>(area.right, screen.width), std::min<int>(area.bottom, screen.height)};
  RgbImage image;
  if (on.right <= on.left || on.bottom <= on.top) return image;
  image.width = on.right - on.left;
  image.height = on.bottom - on.top;
  gdi::ScreenToRgb(on, image.rgb);
  return image;
}

}  // namespace display
