/*
 * Loads a bitmap or icon file whole, checks it and cuts out the DIB a resource holds. Both public
 * functions take the sizes from CheckInfoHeader, work out how many bytes the image needs and
 * compare that with what is there before copying. Sums are kept in 64 bits so that 32-bit fields
 * from the file cannot wrap them, and the length checks must stay ahead of the reads they cover.
 */
#include "images.h"

#include <fstream>
#include <iterator>

#include "rc_error.h"
#include "win16/little_endian.h"

namespace rc {
namespace {

using Bytes = std::vector<unsigned char>;

using le::Get16;
using le::Get32;
using le::Put32;
// The signed view lets a negative width or height be refused as a bad size.
int32_t GetSigned32(const Bytes& b, size_t at) { return int32_t(Get32(b, at)); }

Bytes ReadAll(const std::string& path, const std::string& script, int line) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(script, line, "cannot read \"" + path + "\"");
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct DibLayout {
  uint64_t colours = 0;   // entries of the colour table
  uint64_t rowBytes = 0;  // one row of the colour image
  uint64_t rows = 0;
};

// Checks the BITMAPINFOHEADER at `at`; rows is the header's height, which
// for an icon counts the mask as well.
DibLayout CheckInfoHeader(const Bytes& b, size_t at, const std::string& what,
                          const std::string& script, int line) {
  // Always throws; the return type only lets callers write "return fail(...)".
  auto fail = [&](const std::string& why) -> DibLayout {
    throw Error(script, line, what + ": " + why);
  };
  if (b.size() < at + 40) return fail("too short for its header");
  if (Get32(b, at) != 40)
    return fail("not a Windows 3 bitmap (header of " + std::to_string(Get32(b, at)) + " bytes)");
  int32_t width = GetSigned32(b, at + 4), height = GetSigned32(b, at + 8);
  uint32_t planes = Get16(b, at + 12), bits = Get16(b, at + 14), compression = Get32(b, at + 16);
  uint32_t used = Get32(b, at + 32);
  // Even within these limits an image can pass 32 bits: 32767 pixels of 24 bits make rows of 98304
  // bytes, and 65535 of them about 6.4 billion.
  if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0xFFFF) return fail("bad size");
  if (planes != 1) return fail("more than one plane");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
    return fail(std::to_string(bits) + " bits per pixel are not supported");
  if (compression != 0) return fail("compressed bitmaps are not supported");
  DibLayout d;
  // At 24 bits full is 0, so any colour table is refused. At lower depths a count of 0 stands for
  // the full table, 256 entries at 8 bits.
  uint64_t full = bits <= 8 ? 1u << bits : 0;
  if (used > full) return fail("colour table larger than its bit depth allows");
  d.colours = used ? used : full;
  // Rows are padded to four bytes: 10 pixels of 24 bits take 30 bytes, stored as 32.
  d.rowBytes = (uint64_t(width) * bits + 31) / 32 * 4;
  d.rows = uint64_t(height);
  return d;
}

}  // namespace

Bytes PackedBitmap(const std::string& path, const std::string& script, int line) {
  Bytes f = ReadAll(path, script, line);
  std::string what = "bitmap \"" + path + "\"";
  if (f.size() < 14 || f[0] != 'B' || f[1] != 'M')
    throw Error(script, line, what + ": not a bitmap file");
  DibLayout d = CheckInfoHeader(f, 14, what, script, line);
  uint64_t table = 40 + d.colours * 4, image = d.rowBytes * d.rows;
  // The pixels are taken from the file's own offset, so a gap after the colour table is allowed
  // and left out of the result. As the offset may not fall inside the table, the second test also
  // proves the table is in the file.
  uint64_t bitsAt = Get32(f, 10);
  if (bitsAt < 14 + table || bitsAt + image > f.size())
    throw Error(script, line, what + ": holds less data than its header describes");
  Bytes out(f.begin() + 14, f.begin() + 14 + table);
  out.insert(out.end(), f.begin() + bitsAt, f.begin() + bitsAt + image);
  Put32(out, 20, uint32_t(image));  // biSizeImage, exact
  return out;
}

Bytes PackedIcon(const std::string& path, const std::string& script, int line) {
  Bytes f = ReadAll(path, script, line);
  std::string what = "icon \"" + path + "\"";
  // 22 bytes are the 6-byte directory and its first 16-byte entry, the only entry used.
  if (f.size() < 22 || Get16(f, 0) != 0 || Get16(f, 2) != 1 || Get16(f, 4) == 0)
    throw Error(script, line, what + ": not an icon file");
  uint64_t size = Get32(f, 6 + 8), at = Get32(f, 6 + 12);
  // The second test covers the signature bytes read next, even when the entry states a tiny size.
  if (at + size > f.size() || at + 8 > f.size())
    throw Error(script, line, what + ": its image lies outside the file");
  if (f[at + 1] == 'P' && f[at + 2] == 'N' && f[at + 3] == 'G')
    throw Error(script, line, what + ": PNG images are not supported");
  DibLayout d = CheckInfoHeader(f, size_t(at), what, script, line);
  if (d.rows % 2) throw Error(script, line, what + ": height is not doubled for its mask");
  uint64_t width = Get32(f, size_t(at) + 4), h = d.rows / 2;
  // The mask has one bit per pixel, with rows padded like the image's. A 32x32 icon of 4 bits
  // needs 40 + 64 + 512 + 128 = 744 bytes; what the entry holds beyond that is dropped.
  uint64_t mask = (width + 31) / 32 * 4 * h;
  uint64_t total = 40 + d.colours * 4 + d.rowBytes * h + mask;
  if (total > size) throw Error(script, line, what + ": holds less data than its header describes");
  Bytes out(f.begin() + at, f.begin() + at + total);
  Put32(out, 20, uint32_t(d.rowBytes * h + mask));
  return out;
}

}  // namespace rc
