// Rows of 24-bit colours into 5-6-5 pixels, by every method the processor
// has, against the single-pixel conversion; into 24-bit pixels; and rows of
// 5-6-5 pixels into colours against the widening table.
#include "gdi/rgb_rows.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

#include "gdi/surface.h"

namespace {

using gdi::VectorMethod;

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
  std::vector<VectorMethod> methods = {VectorMethod::kPlain};
  if (gdi::VectorAvailable()) methods.push_back(VectorMethod::kVector);
  for (VectorMethod method : methods)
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

// Bytes whose last one is followed by a page that cannot be read, so that a
// read past them faults.
class GuardedBytes {
 public:
  explicit GuardedBytes(size_t size) : page_(static_cast<size_t>(sysconf(_SC_PAGESIZE))) {
    mapped_ = (size + page_ - 1) / page_ * page_ + page_;
    void* at = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) throw std::runtime_error("mmap");
    base_ = static_cast<uint8_t*>(at);
    mprotect(base_ + mapped_ - page_, page_, PROT_NONE);
  }
  ~GuardedBytes() { munmap(base_, mapped_); }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;
  // The size bytes that end `slack` bytes before the guard page.
  uint8_t* End(size_t size, size_t slack) { return base_ + mapped_ - page_ - slack - size; }

 private:
  size_t page_, mapped_;
  uint8_t* base_;
};

// Every 5-6-5 value (the long row holds each), rows of every width up to a
// few vectors long, read ending at an unreadable page or just before it at
// every alignment, written at several: by every method, the bytes of the
// widening table's colours (and a zero fourth byte for 32 bits), and not a
// byte written before or past the row.
TEST(RgbRowsTest, FiveSixFivePixelsWidenAsTheTable) {
  const auto& colours = gdi::Rgb565Colors();
  std::vector<int> widths = {0x10000 + 37};
  for (int width = 0; width <= 100; ++width) widths.push_back(width);
  std::vector<VectorMethod> methods = {VectorMethod::kPlain};
  if (gdi::VectorAvailable()) methods.push_back(VectorMethod::kVector);
  GuardedBytes input(2 * widths[0] + 64);
  for (int width : widths)
    for (size_t slack : {0, 1, 62}) {
      uint8_t* row = input.End(2 * width, slack);
      for (int x = 0; x < width; ++x) {
        uint32_t pixel = (x * 40503u + 12345u) & 0xFFFF;  // odd factor: every value in 64K
        row[2 * x] = static_cast<uint8_t>(pixel), row[2 * x + 1] = static_cast<uint8_t>(pixel >> 8);
      }
      for (int bits : {24, 32}) {
        int bytes = bits / 8;
        std::vector<uint8_t> expected(64 + 63 + width * bytes + 64, 0xA5);
        for (size_t offset : {0, 1, 63}) {
          std::fill(expected.begin(), expected.end(), 0xA5);
          uint8_t* want = expected.data() + 64 + offset;
          for (int x = 0; x < width; ++x, want += bytes) {
            COLORREF c = colours[row[2 * x] | row[2 * x + 1] << 8];
            want[0] = GetBValue(c), want[1] = GetGValue(c), want[2] = GetRValue(c);
            if (bytes == 4) want[3] = 0;
          }
          for (VectorMethod method : methods) {
            std::vector<uint8_t> out(expected.size(), 0xA5);
            gdi::Rgb565RowToColours(row, width, bits, out.data() + 64 + offset, method);
            ASSERT_EQ(out, expected)
                << "method " << static_cast<int>(method) << ", " << bits << " bits, width " << width
                << ", read " << slack << " before the guard, written at " << offset;
          }
        }
      }
    }
}

}  // namespace
