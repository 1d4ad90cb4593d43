// 16-colour images and their files, written byte by byte little-endian.
#include "image4.h"

#include <cstdio>
#include <stdexcept>

#include "win16/little_endian.h"

namespace artwork {

using le::Put16;
using le::Put32;

namespace {

// Rows stand in the order of the Ink values, so a pixel's value is its row here. Each row is red,
// green, blue; PutDib writes them in reverse, as the file format wants.
const uint8_t kPalette[16][3] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

// Rows are padded to whole 32-bit units: 5 pixels of 4 bits are 20 bits and take 4 bytes, 33 mask
// bits take 8.
int RowBytes(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

// Info header, palette and the 4-bit rows bottom-up; the header's height is
// `headerHeight` (twice the image's for an icon).
void PutDib(std::vector<uint8_t>& out, const Image4& image, int headerHeight, uint32_t imageSize) {
  Put32(out, 40);
  Put32(out, image.width());
  Put32(out, headerHeight);
  Put16(out, 1);
  Put16(out, 4);
  Put32(out, 0);
  Put32(out, imageSize);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 16);
  Put32(out, 0);
  for (const auto& c : kPalette) {
    out.push_back(c[2]);
    out.push_back(c[1]);
    out.push_back(c[0]);
    out.push_back(0);
  }
  const int stride = RowBytes(image.width(), 4);
  for (int y = image.height() - 1; y >= 0; --y) {
    // Two pixels share a byte, the left one in the high half. Inks must stay below 16, or an odd
    // column would spill into its left neighbour.
    std::vector<uint8_t> row(stride, 0);
    for (int x = 0; x < image.width(); ++x)
      row[x / 2] |= x % 2 ? image.at(x, y) : image.at(x, y) << 4;
    out.insert(out.end(), row.begin(), row.end());
  }
}

}  // namespace

Image4::Image4(int width, int height, uint8_t ink)
    : width_(width), height_(height), pixels_(width * height, ink) {}

void Image4::Plot(int x, int y, uint8_t ink) {
  // Without the test on x, a point past the right edge would land in the next row. Fill and Disc
  // rely on it for shapes that cross the edges.
  if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[y * width_ + x] = ink;
}

void Image4::Fill(int x, int y, int w, int h, uint8_t ink) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Plot(i, j, ink);
}

void Image4::Disc(int cx, int cy, int radius, uint8_t ink) {
  for (int j = -radius; j <= radius; ++j)
    for (int i = -radius; i <= radius; ++i)
      if (i * i + j * j <= radius * radius + radius) Plot(cx + i, cy + j, ink);
}

std::vector<uint8_t> BitmapFile(const Image4& image) {
  const uint32_t bits = RowBytes(image.width(), 4) * image.height();
  const uint32_t offset = 14 + 40 + 16 * 4;
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + bits);
  Put32(out, 0);
  Put32(out, offset);
  PutDib(out, image, image.height(), bits);
  return out;
}

std::vector<uint8_t> IconFile(const Image4& image, const std::vector<bool>& transparent) {
  const int w = image.width(), h = image.height();
  Image4 colours = image;
  // Windows XORs the colours onto what the mask keeps of the screen, so only black leaves a
  // transparent pixel unchanged.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (transparent[y * w + x]) colours.Plot(x, y, kBlack);
  const uint32_t xorBytes = RowBytes(w, 4) * h;
  const int maskStride = RowBytes(w, 1);
  // For a 32 x 32 icon: 40 + 64 + 512 + 128 = 744 bytes.
  const uint32_t dibSize = 40 + 16 * 4 + xorBytes + maskStride * h;

  std::vector<uint8_t> out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // icon
  Put16(out, 1);  // one image
  // One byte per side: 256 is stored as 0, which the format reads as 256.
  out.push_back(w);
  out.push_back(h);
  out.push_back(16);  // colours
  out.push_back(0);
  Put16(out, 1);  // planes
  Put16(out, 4);  // bits per pixel
  Put32(out, dibSize);
  Put32(out, 6 + 16);
  // The doubled height counts the colour rows and the mask rows that follow them.
  PutDib(out, colours, 2 * h, xorBytes + maskStride * h);
  for (int y = h - 1; y >= 0; --y) {
    std::vector<uint8_t> row(maskStride, 0);
    for (int x = 0; x < w; ++x)
      if (transparent[y * w + x]) row[x / 8] |= 0x80 >> (x % 8);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the test so that the file is closed even after a short write; it also
  // reports errors in flushing buffered bytes.
  if (std::fclose(f) != 0 || !ok) throw std::runtime_error("cannot write " + path);
}

}  // namespace artwork
