// A 16-colour indexed image and its Windows bitmap and icon files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artwork {

// Indexes of the standard 16-colour palette.
enum Ink : uint8_t {
  kBlack,
  kDarkRed,
  kDarkGreen,
  kDarkYellow,
  kDarkBlue,
  kDarkMagenta,
  kDarkCyan,
  kLightGray,
  kDarkGray,
  kRed,
  kGreen,
  kYellow,
  kBlue,
  kMagenta,
  kCyan,
  kWhite,
};

class Image4 {
 public:
  Image4(int width, int height, uint8_t ink);

  int width() const { return width_; }
  int height() const { return height_; }
  uint8_t at(int x, int y) const { return pixels_[y * width_ + x]; }

  void Plot(int x, int y, uint8_t ink);  // ignores points outside
  void Fill(int x, int y, int w, int h, uint8_t ink);
  void Disc(int cx, int cy, int radius, uint8_t ink);

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
};

// An uncompressed 4-bit bitmap file (info header, 16 colours, bottom-up rows).
std::vector<uint8_t> BitmapFile(const Image4& image);
// An icon file holding one 4-bit image; `transparent` marks the pixels the
// AND mask lets through (their colour is written black).
std::vector<uint8_t> IconFile(const Image4& image, const std::vector<bool>& transparent);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace artwork
