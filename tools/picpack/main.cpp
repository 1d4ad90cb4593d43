// dorvik-picpack: writes a picture container from a Windows bitmap file.
//
//   dorvik-picpack [--method 0|1|2] [--at X,Y] INPUT.bmp OUTPUT
//
// The container is a 48-byte header (magic "CS", method, value table size,
// packed size, file size, placement) followed by the bitmap's file header,
// its info or core header and colour table as they stand in the input, then
// for method 0 the plain pixel rows, for method 1 the value table and the run
// table stream, for method 2 the LZSS stream. Only uncompressed bitmaps of 1,
// 4, 8 or 24 bits are accepted.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "encoders.h"

namespace {

using picpack::Bytes;

uint32_t Get32(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t Get16(const Bytes& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v);
  Put16(b, at + 2, v >> 16);
}

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "dorvik-picpack: %s\n", why.c_str());
  std::exit(1);
}

struct Bitmap {
  size_t headerEnd = 0;  // end of file header, info/core header and colour table
  size_t pixelStart = 0;
  size_t imageSize = 0;
};

// Checks the bitmap and finds its parts as the picture reader will size them.
Bitmap Examine(const Bytes& file) {
  if (file.size() < 26 || file[0] != 'B' || file[1] != 'M') Fail("not a bitmap file");
  uint32_t headerSize = Get32(file, 14);
  long width, height, bits, colours;
  if (headerSize == 40) {
    if (file.size() < 54) Fail("short info header");
    width = static_cast<int32_t>(Get32(file, 18));
    height = static_cast<int32_t>(Get32(file, 22));
    bits = Get16(file, 28);
    if (Get32(file, 30) != 0) Fail("compressed bitmaps are not packed");
    colours = bits <= 8 ? (Get32(file, 46) ? Get32(file, 46) : 1L << bits) * 4 : 0;
  } else if (headerSize == 12) {
    width = Get16(file, 18);
    height = Get16(file, 20);
    bits = Get16(file, 24);
    colours = bits <= 8 ? (1L << bits) * 3 : 0;
  } else {
    Fail("header size is neither 40 nor 12");
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) Fail("bit count must be 1, 4, 8 or 24");
  if (width <= 0 || height <= 0) Fail("width and height must be positive");
  Bitmap bm;
  bm.headerEnd = 14 + headerSize + colours;
  bm.pixelStart = Get32(file, 10);
  bm.imageSize = static_cast<size_t>(((bits * width + 31) >> 5) * 4 * height);
  if (bm.headerEnd > file.size() || bm.pixelStart < bm.headerEnd ||
      bm.pixelStart + bm.imageSize > file.size())
    Fail("bitmap file is shorter than its header says");
  return bm;
}

}  // namespace

int main(int argc, char** argv) {
  int method = 0;
  long x = 0, y = 0;
  std::string input, output;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    if (arg == "--method" && i + 1 < argc) {
      method = std::atoi(argv[++i]);
    } else if (arg == "--at" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%ld,%ld", &x, &y) != 2) Fail("--at wants X,Y");
    } else if (input.empty()) {
      input = arg;
    } else if (output.empty()) {
      output = arg;
    } else {
      Fail("usage: dorvik-picpack [--method 0|1|2] [--at X,Y] INPUT.bmp OUTPUT");
    }
  }
  if (output.empty()) Fail("usage: dorvik-picpack [--method 0|1|2] [--at X,Y] INPUT.bmp OUTPUT");
  if (method < 0 || method > 2) Fail("method must be 0, 1 or 2");
  if (x < -32768 || x > 32767 || y < -32768 || y > 32767) Fail("placement out of range");

  std::ifstream in(input, std::ios::binary);
  if (!in) Fail("cannot read " + input);
  Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Bitmap bm = Examine(file);
  Bytes pixels(file.begin() + bm.pixelStart, file.begin() + bm.pixelStart + bm.imageSize);

  Bytes table, packed;
  if (method == 1) packed = picpack::EncodeRunTable(pixels, table);
  if (method == 2) packed = picpack::EncodeLzss(pixels);

  Bytes out(48, 0);
  out[0] = 'C';
  out[1] = 'S';
  Put16(out, 2, method);
  Put16(out, 4, static_cast<uint32_t>(table.size()));
  Put32(out, 6, static_cast<uint32_t>(packed.size()));
  Put16(out, 18, static_cast<uint32_t>(x));
  Put16(out, 20, static_cast<uint32_t>(y));
  out.insert(out.end(), file.begin(), file.begin() + bm.headerEnd);
  if (method == 0) {
    out.insert(out.end(), pixels.begin(), pixels.end());
  } else {
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), packed.begin(), packed.end());
  }
  Put32(out, 14, static_cast<uint32_t>(out.size()));

  std::ofstream of(output, std::ios::binary);
  of.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!of) Fail("cannot write " + output);
  return 0;
}
