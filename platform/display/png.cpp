/*
 * Converts between PNG data and packed 8-bit RGB through libpng's simplified API, and copies a
 * screen area into the same kind of image. Reading and writing report failure as false; a capture
 * with nothing on the screen yields an empty image.
 */
#include "display/png.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gdi/screen.h"

namespace display {

bool WritePng(const std::string& path, const RgbImage& image) {
  // libpng takes width * height * 3 bytes from the buffer, so any other size is refused: 2 by 2
  // needs 12.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3)
    return false;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  // Standard output is buffered, so the flush counts towards success.
  bool ok = path == "-"
                ? png_image_write_to_stdio(&png, stdout, 0, image.rgb.data(), 0, nullptr) != 0 &&
                      std::fflush(stdout) == 0
                : png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return ok;
}

bool ReadPng(const std::string& path, RgbImage* image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from it.
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return false;
  }
  // The caller's image is changed only once the whole read has succeeded.
  image->width = static_cast<int>(png.width);
  image->height = static_cast<int>(png.height);
  image->rgb = std::move(rgb);
  return true;
}

RgbImage CaptureScreen(const RECT& area) {
  const gdi::Surface& screen = gdi::Screen();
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
