// Rows of colour indexes into device pixels, by every method the processor
// has, against the table itself.
#include "gdi/index_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using gdi::IndexRows;

// Every index, rows from empty to a few vectors long and a picture's, written
// at every alignment, streamed or not: the table's pixels, and not a byte
// written before or past the row.
TEST(IndexRowsTest, EveryMethodGivesTheTablesPixels) {
  std::mt19937 random(19);
  std::array<uint32_t, 256> pixels;
  for (uint32_t& p : pixels) p = random();
  std::vector<uint8_t> indexes(5000);
  for (size_t i = 0; i < indexes.size(); ++i)
    indexes[i] = static_cast<uint8_t>(i < 256 ? 255 - i : random());
  const int widths[] = {0, 1, 2, 63, 64, 65, 127, 128, 129, 191, 200, 4096 + 17};
  std::vector<gdi::VectorMethod> methods = {gdi::VectorMethod::kPlain};
  if (gdi::VectorAvailable()) methods.push_back(gdi::VectorMethod::kVector);
  for (gdi::VectorMethod method : methods)
    for (int bpp : {1, 2, 3})
      for (bool streamed : {false, true}) {
        IndexRows rows(pixels, bpp, streamed, method);
        for (int width : widths)
          for (size_t offset : {0, 1, 63}) {
            std::vector<uint8_t> out(64 + offset + width * bpp + 64, 0xA5);
            uint8_t* at = out.data() + (64 - reinterpret_cast<uintptr_t>(out.data()) % 64);
            rows.Convert(indexes.data() + offset, width, at + offset);
            std::vector<uint8_t> expected(out.size(), 0xA5);
            uint8_t* want = expected.data() + (at - out.data()) + offset;
            for (int x = 0; x < width; ++x)
              for (int k = 0; k < bpp; ++k)
                want[x * bpp + k] = static_cast<uint8_t>(pixels[indexes[offset + x]] >> 8 * k);
            ASSERT_EQ(out, expected)
                << "method " << static_cast<int>(method) << ", " << bpp << " bytes a pixel"
                << (streamed ? ", streamed" : "") << ", width " << width << ", offset " << offset;
          }
      }
}

}  // namespace
