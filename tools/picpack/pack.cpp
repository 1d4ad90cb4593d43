// pack: a picture container from a Windows bitmap file. The container is a
// 48-byte header (magic "CS", method, value table size, packed size, file
// size, placement) followed by the bitmap's file header, its info or core
// header and colour table as they stand in the input, then for method 0 the
// plain pixel rows, for method 1 the value table and the run table stream, for
// method 2 the LZSS stream. Only uncompressed bitmaps of 1, 4, 8 or 24 bits
// are accepted.
#include <cstdio>

#include "bitmap_file.h"
#include "commands.h"
#include "encoders.h"

namespace picpack {
namespace {

struct Parts {
  size_t headerEnd = 0;  // end of file header, info/core header and colour table
  size_t pixelStart = 0;
  size_t imageSize = 0;
};

// Checks the bitmap and finds its parts as the picture reader will size them.
std::optional<Parts> Examine(const Bytes& file, std::string* why) {
  PictureFields fields = ReadFields(file);
  const std::optional<BitmapFields>& bm = fields.bitmap;
  if (fields.kind != PictureFields::Kind::Bm || !bm) {
    *why = "not a bitmap file";
  } else if (bm->headerSize != 40 && bm->headerSize != 12) {
    *why = "header size is neither 40 nor 12";
  } else if (bm->bitCount == 0) {
    *why = "short header";
  } else if (bm->compression.value_or(0) != 0) {
    *why = "compressed bitmaps are not packed";
  } else if (bm->bitCount != 1 && bm->bitCount != 4 && bm->bitCount != 8 && bm->bitCount != 24) {
    *why = "bit count must be 1, 4, 8 or 24";
  } else if (bm->width <= 0 || bm->height <= 0) {
    *why = "width and height must be positive";
  } else {
    Parts p;
    p.headerEnd = 14 + bm->headerSize + bm->colours * (bm->headerSize == 40 ? 4 : 3);
    p.pixelStart = Get32(file, 10);
    p.imageSize = static_cast<size_t>(((bm->bitCount * bm->width + 31) >> 5) * 4 * bm->height);
    if (p.headerEnd <= file.size() && p.pixelStart >= p.headerEnd &&
        p.pixelStart + p.imageSize <= file.size())
      return p;
    *why = "bitmap file is shorter than its header says";
  }
  return std::nullopt;
}

Bytes Container(const Bytes& file, const Parts& parts, int method, long x, long y) {
  Bytes pixels(file.begin() + parts.pixelStart, file.begin() + parts.pixelStart + parts.imageSize);
  Bytes table, packed;
  if (method == 1) packed = EncodeRunTable(pixels, table);
  if (method == 2) packed = EncodeLzss(pixels);

  Bytes out(kContainerHeader, 0);
  out[0] = 'C';
  out[1] = 'S';
  Put16(out, 2, method);
  Put16(out, 4, static_cast<uint32_t>(table.size()));
  Put32(out, 6, static_cast<uint32_t>(packed.size()));
  Put16(out, 18, static_cast<uint32_t>(x));
  Put16(out, 20, static_cast<uint32_t>(y));
  const Bytes& data = method == 0 ? pixels : table;
  out.reserve(out.size() + parts.headerEnd + data.size() + packed.size());
  out.insert(out.end(), file.begin(), file.begin() + parts.headerEnd);
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), packed.begin(), packed.end());
  Put32(out, 14, static_cast<uint32_t>(out.size()));
  return out;
}

const char* MethodName(int method) {
  static const char* names[] = {"plain", "run table", "LZSS"};
  return names[method];
}

}  // namespace

int Pack(const PackRequest& r) {
  std::string why;
  std::optional<Bytes> file = ReadWholeFile(r.input, &why);
  if (!file) return FileError(r.input, why);
  std::optional<Parts> parts = Examine(*file, &why);
  if (!parts) return FileError(r.input, why);

  Bytes chosen;
  int method = 0;
  if (r.method) {
    method = *r.method;
    chosen = Container(*file, *parts, method, r.x, r.y);
  } else {
    // Every method is tried; the smallest file wins, the simpler on a tie.
    std::string sizes;
    for (int m = 0; m <= 2; m++) {
      Bytes candidate = Container(*file, *parts, m, r.x, r.y);
      sizes += std::string(m ? ", " : "") + MethodName(m) + " " + std::to_string(candidate.size());
      if (m == 0 || candidate.size() < chosen.size()) chosen = std::move(candidate), method = m;
    }
    std::printf("%s: method %d (%s), %zu bytes; sizes: %s\n", r.output.c_str(), method,
                MethodName(method), chosen.size(), sizes.c_str());
  }
  if (!WriteWholeFile(r.output, chosen, &why)) return FileError(r.output, why);
  return 0;
}

}  // namespace picpack
