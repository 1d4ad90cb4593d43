// A small 8-bit drawing surface for the demo scene's artwork: indexed pixels
// in one shared palette, filled shapes, and Windows bitmap files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scene {

struct Colour {
  uint8_t r, g, b;
};

// The one palette of every picture of the scene, so that pictures drawn onto
// each other keep their colours on an 8-bit display too.
const std::vector<Colour>& Palette();
// The palette index of a colour, added on first use.
uint8_t Ink(uint8_t r, uint8_t g, uint8_t b);

class Canvas {
 public:
  Canvas(int width, int height, uint8_t background = 0);

  int width() const { return width_; }
  int height() const { return height_; }
  uint8_t at(int x, int y) const { return pixels_[y * width_ + x]; }

  void Plot(int x, int y, uint8_t ink);
  void Rect(int x, int y, int w, int h, uint8_t ink);
  void Disc(int cx, int cy, int radius, uint8_t ink);
  void Ellipse(int cx, int cy, int rx, int ry, uint8_t ink);
  // A filled triangle (any orientation).
  void Triangle(int x0, int y0, int x1, int y1, int x2, int y2, uint8_t ink);
  void Line(int x0, int y0, int x1, int y1, uint8_t ink);
  // The w x h part at (x, y) as a canvas of its own.
  Canvas Crop(int x, int y, int w, int h) const;
  // Copies every pixel of `part` that is not `key` to (x, y).
  void Stamp(const Canvas& part, int x, int y, int key = -1);

  // An uncompressed 8-bit Windows bitmap with the scene's palette.
  std::vector<uint8_t> BitmapFile() const;

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
};

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace scene
