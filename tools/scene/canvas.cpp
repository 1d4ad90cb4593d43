/*
 * Draws in palette indices, one byte per pixel, and turns a canvas into the bytes of an 8-bit
 * bitmap file. The palette is shared by all canvases and grows as Ink meets new colours, so an
 * index means the same on each of them. The shapes, Crop and Stamp write through Plot, which does
 * the clipping. BitmapFile stores the palette as it stands at the call, so colours added later are
 * not in that file.
 */
#include "canvas.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "win16/little_endian.h"

namespace scene {

using le::Put16;
using le::Put32;

namespace {

std::vector<Colour>& MutablePalette() {
  static std::vector<Colour> palette;
  return palette;
}

}  // namespace

// A later Ink shows through this reference but may move the entries, so pointers to single colours
// must not be kept.
const std::vector<Colour>& Palette() { return MutablePalette(); }

// Entries are never removed or reordered, so an ink stays valid once given, and asking again for a
// colour returns the same one.
uint8_t Ink(uint8_t r, uint8_t g, uint8_t b) {
  auto& palette = MutablePalette();
  for (size_t i = 0; i < palette.size(); i++)
    if (palette[i].r == r && palette[i].g == g && palette[i].b == b) return static_cast<uint8_t>(i);
  // An index must fit in a byte. The test follows the search, so known colours are still found
  // when the palette is full.
  if (palette.size() == 256) {
    std::fprintf(stderr, "dorvik-scene: more than 256 colours\n");
    std::exit(1);
  }
  palette.push_back({r, g, b});
  return static_cast<uint8_t>(palette.size() - 1);
}

Canvas::Canvas(int width, int height, uint8_t background)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, background) {}

// Points outside are dropped, so shapes may overlap the edges or lie wholly off the canvas.
void Canvas::Plot(int x, int y, uint8_t ink) {
  if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[y * width_ + x] = ink;
}

// The far edges are excluded: x 2 and w 3 fill columns 2, 3 and 4. A width or height of zero or
// less draws nothing.
void Canvas::Rect(int x, int y, int w, int h, uint8_t ink) {
  for (int j = y; j < y + h; j++)
    for (int i = x; i < x + w; i++) Plot(i, j, ink);
}

void Canvas::Disc(int cx, int cy, int radius, uint8_t ink) { Ellipse(cx, cy, radius, radius, ink); }

// The ellipse equation is multiplied out to avoid division, so a radius of 0 works and gives a
// line or a single pixel. The shape spans 2 * rx + 1 columns.
void Canvas::Ellipse(int cx, int cy, int rx, int ry, uint8_t ink) {
  for (int j = -ry; j <= ry; j++)
    for (int i = -rx; i <= rx; i++)
      if (static_cast<long>(i) * i * ry * ry + static_cast<long>(j) * j * rx * rx <=
          static_cast<long>(rx) * rx * ry * ry)
        Plot(cx + i, cy + j, ink);
}

void Canvas::Triangle(int x0, int y0, int x1, int y1, int x2, int y2, uint8_t ink) {
  int top = std::min({y0, y1, y2}), bottom = std::max({y0, y1, y2});
  int left = std::min({x0, x1, x2}), right = std::max({x0, x1, x2});
  auto edge = [](long ax, long ay, long bx, long by, long px, long py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  };
  long area = edge(x0, y0, x1, y1, x2, y2);
  for (int y = top; y <= bottom; y++)
    for (int x = left; x <= right; x++) {
      long a = edge(x0, y0, x1, y1, x, y), b = edge(x1, y1, x2, y2, x, y),
           c = edge(x2, y2, x0, y0, x, y);
      // The sign of the area tells the order of the corners, so either order fills. Edges count as
      // inside, and corners in one line paint just the pixels exactly on it.
      if (area >= 0 ? (a >= 0 && b >= 0 && c >= 0) : (a <= 0 && b <= 0 && c <= 0)) Plot(x, y, ink);
    }
}

void Canvas::Line(int x0, int y0, int x1, int y1, uint8_t ink) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
  for (;;) {
    Plot(x0, y0, ink);
    if (x0 == x1 && y0 == y1) break;
    // Both tests use the error from before this step, so a step can move both ways at once. From
    // (0,0) to (3,1) the points are (0,0), (1,0), (2,1) and (3,1).
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

Canvas Canvas::Crop(int x, int y, int w, int h) const {
  Canvas part(w, h);
  for (int j = 0; j < h; j++)
    for (int i = 0; i < w; i++) part.Plot(i, j, at(x + i, y + j));
  return part;
}

// Pixels equal to key are left out. Inks run from 0 to 255, so a key of -1 copies everything.
void Canvas::Stamp(const Canvas& part, int x, int y, int key) {
  for (int j = 0; j < part.height(); j++)
    for (int i = 0; i < part.width(); i++)
      if (part.at(i, j) != key) Plot(x + i, y + j, part.at(i, j));
}

std::vector<uint8_t> Canvas::BitmapFile() const {
  const auto& palette = Palette();
  uint32_t colours = static_cast<uint32_t>(palette.size());
  uint32_t row = (static_cast<uint32_t>(width_) + 3) / 4 * 4;
  // The pixels follow both headers and the table: with 10 colours they start at 54 + 40 = 94.
  uint32_t offBits = 14 + 40 + 4 * colours;
  uint32_t image = row * height_;
  std::vector<uint8_t> b;
  b.push_back('B');
  b.push_back('M');
  // Each call appends, so the order of these lines is the file's layout.
  Put32(b, offBits + image);
  Put32(b, 0);
  Put32(b, offBits);
  Put32(b, 40);
  Put32(b, width_);
  Put32(b, height_);
  Put16(b, 1);
  Put16(b, 8);
  Put32(b, 0);
  Put32(b, image);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, colours);
  Put32(b, colours);
  for (const Colour& c : palette) {
    b.push_back(c.b);
    b.push_back(c.g);
    b.push_back(c.r);
    b.push_back(0);
  }
  // A positive height in the header means the bottom row comes first. Rows are filled up to four
  // bytes, so a width of 5 takes 8.
  for (int y = height_ - 1; y >= 0; y--) {
    for (int x = 0; x < width_; x++) b.push_back(at(x, y));
    for (uint32_t pad = width_; pad < row; pad++) b.push_back(0);
  }
  return b;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // This one test also catches a failed open, since writing to a failed stream leaves it failed.
  if (!out) {
    std::fprintf(stderr, "dorvik-scene: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

}  // namespace scene
