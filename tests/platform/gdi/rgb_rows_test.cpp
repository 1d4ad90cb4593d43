// Rows of 24-bit colours into 5-6-5 pixels, by every method the processor
// has, against the single-pixel conversion; and into 24-bit pixels.
#include "gdi/rgb_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "gdi/surface.h"

namespace {

using gdi::RgbRowMethod;

// Every channel value, rows of every width up to a few vectors long and a
// picture's, read and written at every alignment, streamed or not: the pixels
// of RgbToPixel, and not a byte written before or past the row.
TEST(RgbRowsTest, EveryMethodGivesTheSinglePixelConversion) {
  std::mt19937 random(23);
  std::vector<uint8_t> colours(3 * 5000);
  for (size_t i = 0; i < colours.size(); ++i)
    colours[i] = static_cast<uint8_t>(i < 3 * 256 ? i / 3 + 85 * (i % 3) : random());
  std::vector<int> widths = {4096 + 17};
  for (int width = 0; width <= 200; ++width) widths.push_back(width);
  std::vector<RgbRowMethod> methods = {RgbRowMethod::kPlain};
  if (gdi::VectorAvailable()) methods.push_back(RgbRowMethod::kVector);
  for (RgbRowMethod method : methods)
    for (bool streamed : {false, true})
      for (int width : widths)
        for (size_t offset : {0, 1, 63}) {
          std::vector<uint8_t> out(64 + offset + width * 2 + 64, 0xA5);
          uint8_t* at = out.data() + (64 - reinterpret_cast<uintptr_t>(out.data()) % 64);
          const uint8_t* row = colours.data() + offset;
          gdi::RgbRowTo565(row, width, streamed, at + offset, method);
          std::vector<uint8_t> expected(out.size(), 0xA5);
          uint8_t* want = expected.data() + (at - out.data()) + offset;
          for (int x = 0; x < width; ++x) {
            const uint8_t* c = row + 3 * x;
            uint32_t pixel = gdi::RgbToPixel(16, RGB(c[2], c[1], c[0]));
            want[2 * x] = static_cast<uint8_t>(pixel), want[2 * x + 1] = pixel >> 8;
          }
          ASSERT_EQ(out, expected)
              << "method " << static_cast<int>(method) << (streamed ? ", streamed" : "")
              << ", width " << width << ", offset " << offset;
        }
}

// 24-bit pixels are the colours' own bytes, streamed or not, at every width
// and alignment, and nothing is written before or past the row.
TEST(RgbRowsTest, TwentyFourBitPixelsAreTheColoursBytes) {
  std::mt19937 random(29);
  std::vector<uint8_t> colours(3 * 5000);
  for (uint8_t& c : colours) c = static_cast<uint8_t>(random());
  std::vector<int> widths = {4096 + 17};
  for (int width = 0; width <= 100; ++width) widths.push_back(width);
  for (bool streamed : {false, true})
    for (int width : widths)
      for (size_t offset : {0, 1, 15}) {
        std::vector<uint8_t> out(64 + offset + width * 3 + 64, 0xA5);
        uint8_t* at = out.data() + (64 - reinterpret_cast<uintptr_t>(out.data()) % 64) + offset;
        gdi::RgbRowTo888(colours.data() + offset, width, streamed, at);
        std::vector<uint8_t> expected(out.size(), 0xA5);
        std::copy_n(colours.data() + offset, width * 3, expected.begin() + (at - out.data()));
        ASSERT_EQ(out, expected) << (streamed ? "streamed, " : "") << "width " << width
                                 << ", offset " << offset;
      }
}

}  // namespace
