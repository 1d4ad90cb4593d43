// dorvik-testpics: writes the picture test fixtures.
//
//   dorvik-testpics make DIR          the Windows bitmap files of the fixture set
//   dorvik-testpics blocks FILE SIDE  an 8-bit SIDE x SIDE picture of large blocks of
//                                     colour (small once packed), finer at the top left
//   dorvik-testpics patch FILE OFFSET BYTE...   overwrites bytes of a file
//                                     (numbers decimal or 0x hex)
//
// Every picture shows the same pattern, so that a wrong row order, row
// padding or colour table stands out: a colour ramp left to right, bands
// top to bottom, and a solid 4 x 4 marker in the top left corner.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "win16/little_endian.h"
#include "tools/common/usage.h"

namespace {

using Bytes = std::vector<uint8_t>;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "dorvik-testpics: %s\n", why.c_str());
  std::exit(1);
}

using le::Put16;
using le::Put32;

struct Rgb {
  uint8_t r, g, b;
};

// The colour table of a picture of `bits` bits: a ramp through the hues.
Rgb TableColour(int bits, int i) {
  int n = 1 << bits;
  if (bits == 1) return i ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
  return Rgb{static_cast<uint8_t>(i * 255 / (n - 1)), static_cast<uint8_t>((i * 97) & 255),
             static_cast<uint8_t>(255 - i * 255 / (n - 1))};
}

// Pattern index of pixel (x, y), y counted from the top, among n colours;
// banded pictures change colour every 6 pixels, so that they pack with RLE.
int PatternIndex(int n, bool banded, int x, int y) {
  if (x < 4 && y < 4) return n - 1;
  return ((banded ? x / 6 * 5 : x) + (y / 4) * 3) % n;
}

Rgb PatternRgb(int x, int y) {
  if (x < 4 && y < 4) return Rgb{255, 0, 0};
  return Rgb{static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5),
             static_cast<uint8_t>((x ^ y) * 3)};
}

// Bottom-up rows of the pattern, uncompressed.
Bytes PatternRows(int bits, int colours, bool banded, int width, int height) {
  int rowBytes = ((bits * width + 31) >> 5) * 4;
  Bytes rows(static_cast<size_t>(rowBytes) * height, 0);
  for (int y = 0; y < height; y++) {
    uint8_t* row = &rows[static_cast<size_t>(height - 1 - y) * rowBytes];
    for (int x = 0; x < width; x++) {
      if (bits == 24) {
        Rgb c = PatternRgb(x, y);
        row[3 * x] = c.b, row[3 * x + 1] = c.g, row[3 * x + 2] = c.r;
      } else {
        int bit = x * bits;
        row[bit / 8] |=
            static_cast<uint8_t>(PatternIndex(colours, banded, x, y) << (8 - bits - bit % 8));
      }
    }
  }
  return rows;
}

// RLE8 form of the banded 8-bit pattern: runs of equal bytes, end of line,
// end of bitmap.
Bytes Rle8Rows(int width, int height) {
  Bytes rows = PatternRows(8, 256, true, width, height);
  int rowBytes = ((8 * width + 31) >> 5) * 4;
  Bytes out;
  for (int y = 0; y < height; y++) {
    const uint8_t* row = &rows[static_cast<size_t>(y) * rowBytes];
    for (int x = 0; x < width;) {
      int run = 1;
      while (x + run < width && run < 255 && row[x + run] == row[x]) run++;
      out.push_back(static_cast<uint8_t>(run));
      out.push_back(row[x]);
      x += run;
    }
    out.push_back(0);
    out.push_back(y == height - 1 ? 1 : 0);
  }
  return out;
}

struct Spec {
  const char* name;
  int bits;
  int width, height;
  bool core;
  int compression;  // 0, or 1 for RLE8
  int clrUsed;      // 0: the full table
  bool banded;
};

// A bitmap file; its pixel data is at least as long as the uncompressed rows,
// as the picture reader always reads that much.
Bytes BitmapFile(const Spec& s) {
  int colours = s.bits <= 8 ? (s.clrUsed ? s.clrUsed : 1 << s.bits) : 0;
  Bytes pixels = s.compression ? Rle8Rows(s.width, s.height)
                               : PatternRows(s.bits, colours, s.banded, s.width, s.height);
  size_t plain = static_cast<size_t>(((s.bits * s.width + 31) >> 5) * 4) * s.height;
  size_t encoded = pixels.size();
  if (encoded > plain) Fail(std::string(s.name) + ": RLE rows longer than plain ones");
  pixels.resize(plain, 0);
  uint32_t headerSize = s.core ? 12 : 40;
  uint32_t offBits = 14 + headerSize + colours * (s.core ? 3 : 4);

  Bytes f;
  f.push_back('B');
  f.push_back('M');
  Put32(f, offBits + static_cast<uint32_t>(pixels.size()));
  Put32(f, 0);
  Put32(f, offBits);
  Put32(f, headerSize);
  if (s.core) {
    Put16(f, s.width);
    Put16(f, s.height);
    Put16(f, 1);
    Put16(f, s.bits);
  } else {
    Put32(f, s.width);
    Put32(f, s.height);
    Put16(f, 1);
    Put16(f, s.bits);
    Put32(f, s.compression);
    Put32(f, s.compression ? static_cast<uint32_t>(encoded) : 0);
    Put32(f, 2835);
    Put32(f, 2835);
    Put32(f, s.clrUsed);
    Put32(f, 0);
  }
  for (int i = 0; i < colours; i++) {
    Rgb c = TableColour(s.bits, i);
    f.push_back(c.b);
    f.push_back(c.g);
    f.push_back(c.r);
    if (!s.core) f.push_back(0);
  }
  f.insert(f.end(), pixels.begin(), pixels.end());
  return f;
}

void Write(const std::string& path, const Bytes& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!out) Fail("cannot write " + path);
}

const Spec kFixtures[] = {
    {"bm1-info.bmp", 1, 37, 23, false, 0, 0, false},
    {"bm1-core.bmp", 1, 37, 23, true, 0, 0, false},
    {"bm4-info.bmp", 4, 37, 23, false, 0, 0, false},
    {"bm4-core.bmp", 4, 37, 23, true, 0, 0, false},
    {"bm8-info.bmp", 8, 37, 23, false, 0, 0, false},
    {"bm8-core.bmp", 8, 37, 23, true, 0, 0, false},
    {"bm24-info.bmp", 24, 37, 23, false, 0, 0, false},
    {"bm24-core.bmp", 24, 37, 23, true, 0, 0, false},
    {"bm8-used16.bmp", 8, 37, 23, false, 0, 16, false},
    {"bm8-bands.bmp", 8, 37, 23, false, 0, 0, true},
    {"bm8-rle.bmp", 8, 37, 23, false, 1, 0, true},
    {"big8.bmp", 8, 300, 240, false, 0, 0, false},
    {"big24.bmp", 24, 150, 150, false, 0, 0, false},
    {"small8.bmp", 8, 20, 10, false, 0, 0, false},
};

// Indexes of the blocks picture, y from the top: squares of side / 4, and
// squares of side / 64 in the top-left one.
Bytes BlocksFile(int side) {
  Bytes f;
  int rowBytes = (side + 3) / 4 * 4;
  uint32_t offset = 14 + 40 + 4 * 256;
  uint32_t image = static_cast<uint32_t>(rowBytes) * side;
  f.push_back('B'), f.push_back('M');
  Put32(f, offset + image), Put32(f, 0), Put32(f, offset);
  Put32(f, 40), Put32(f, side), Put32(f, side), Put16(f, 1), Put16(f, 8);
  Put32(f, 0), Put32(f, image);
  for (int i = 0; i < 4; i++) Put32(f, 0);
  for (int i = 0; i < 256; i++) {
    Rgb c = TableColour(8, i);
    f.push_back(c.b), f.push_back(c.g), f.push_back(c.r), f.push_back(0);
  }
  int big = side / 4, small = side / 64;
  for (int y = side - 1; y >= 0; y--) {
    for (int x = 0; x < rowBytes; x++) {
      bool fine = x < big && y < big;
      int index = x >= side ? 0 : fine ? 16 + x / small + y / small * 16 : x / big + y / big * 4;
      f.push_back(static_cast<uint8_t>(index));
    }
  }
  return f;
}

long Number(const char* text) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 0);
  if (!*text || *end) Fail(std::string("not a number: ") + text);
  return v;
}

}  // namespace

const tools::Usage kUsage = {
    "dorvik-testpics",
    "Usage: dorvik-testpics make DIR | blocks FILE SIDE | patch FILE OFFSET BYTE...\n"
    "Writes the picture test fixtures.\n"};

int main(int argc, char** argv) {
  if (tools::AnswerHelp(argc, argv, kUsage)) return 0;
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "make" && argc == 3) {
    for (const Spec& s : kFixtures) Write(std::string(argv[2]) + "/" + s.name, BitmapFile(s));
    return 0;
  }
  if (command == "blocks" && argc == 4) {
    long side = Number(argv[3]);
    if (side < 64 || side > 32767) Fail("the side must be 64 to 32767");
    Write(argv[2], BlocksFile(static_cast<int>(side)));
    return 0;
  }
  if (command == "patch" && argc >= 5) {
    std::fstream f(argv[2], std::ios::binary | std::ios::in | std::ios::out);
    if (!f) Fail(std::string("cannot open ") + argv[2]);
    f.seekp(Number(argv[3]));
    for (int i = 4; i < argc; i++) f.put(static_cast<char>(Number(argv[i])));
    if (!f) Fail(std::string("cannot patch ") + argv[2]);
    return 0;
  }
  return tools::UsageError(kUsage);
}
