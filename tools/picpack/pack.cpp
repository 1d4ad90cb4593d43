// pack: a picture container from a Windows bitmap file. The container is a
// 48-byte header (magic "CS", method, value table size, packed size, file
// size, placement) followed by the bitmap's file header, its info or core
// header and colour table as they stand in the input, then for method 0 the
// plain pixel rows, for method 1 the value table and the run table stream, for
// method 2 the LZSS stream. The rows are those that follow the colour table,
// where Dorvik reads them whatever the file header's pixel offset says. Only
// uncompressed bitmaps of 1, 4, 8 or 24 bits are accepted.
#include <algorithm>
#include <cstdio>

#include "bitmap_file.h"
#include "commands.h"
#include "encoders.h"
#include "tools/common/file_kind.h"

namespace picpack {
namespace {

struct Parts {
  uint64_t headerEnd = 0;  // end of file header, info/core header and colour table
  uint64_t imageSize = 0;
  uint32_t ownPixelStart = 0;  // the file header's pixel offset
};

// The largest image Dorvik reads: its size is a signed 32-bit number.
constexpr uint64_t kMaxImageSize = 0x7FFFFFFF;

// Checks the bitmap and finds its parts as the picture reader will size them:
// the pixels follow the colour table, wherever the file header says they
// start. The sizes are worked out in 64 bits and compared by division, so
// that no side can overflow them.
std::optional<Parts> Examine(const Input& file, std::string* why) {
  PictureFields fields = ReadFields(file.head, file.size);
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
  } else if (bm->bitCount <= 8 && bm->colours > int64_t{1} << bm->bitCount) {
    *why = "more colours than the bit count allows";
  } else {
    Parts p;
    p.headerEnd =
        14 + bm->headerSize + static_cast<uint64_t>(bm->colours) * (bm->headerSize == 40 ? 4 : 3);
    p.ownPixelStart = Get32(file.head, 10);
    uint64_t row =
        (static_cast<uint64_t>(bm->bitCount) * static_cast<uint64_t>(bm->width) + 31) / 32 * 4;
    uint64_t height = static_cast<uint64_t>(bm->height);
    if (height > kMaxImageSize / row) {
      *why = "the image is larger than Dorvik reads (2 GiB)";
    } else if (p.headerEnd > file.size || height > (file.size - p.headerEnd) / row) {
      *why = "bitmap file is shorter than its header says";
    } else {
      p.imageSize = row * height;
      return p;
    }
  }
  return std::nullopt;
}

// `file` holds the headers, the colour table and the pixels (Parts::headerEnd
// + Parts::imageSize bytes).
Bytes Container(const Bytes& file, const Parts& parts, int method, long x, long y) {
  Bytes pixels(file.begin() + static_cast<ptrdiff_t>(parts.headerEnd), file.end());
  Bytes table, packed;
  if (method == 1) packed = EncodeRunTable(pixels, table);
  if (method == 2) packed = EncodeLzss(pixels);

  Bytes out(kContainerHeader, 0);
  std::copy(std::begin(tools::kContainerMagic), std::end(tools::kContainerMagic), out.begin());
  Put16(out, 2, method);
  Put16(out, 4, static_cast<uint32_t>(table.size()));
  Put32(out, 6, static_cast<uint32_t>(packed.size()));
  Put16(out, 18, static_cast<uint32_t>(x));
  Put16(out, 20, static_cast<uint32_t>(y));
  const Bytes& data = method == 0 ? pixels : table;
  out.reserve(out.size() + parts.headerEnd + data.size() + packed.size());
  out.insert(out.end(), file.begin(), file.begin() + static_cast<ptrdiff_t>(parts.headerEnd));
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
  std::optional<Input> head = ReadInput(r.input, kFieldsEnd, &why);
  if (!head) return FileError(r.input, why);
  std::optional<Parts> parts = Examine(*head, &why);
  if (!parts) return FileError(r.input, why);
  std::optional<Input> file = ReadInput(r.input, parts->headerEnd + parts->imageSize, &why);
  if (!file) return FileError(r.input, why);
  if (file->head.size() != parts->headerEnd + parts->imageSize)
    return FileError(r.input, "the file changed while it was read");
  if (parts->ownPixelStart != parts->headerEnd)
    std::fprintf(stderr,
                 "dorvik-picpack: %s: the pixels packed start at byte %llu, where the colour table "
                 "ends, as Dorvik reads them; the file's own pixel offset %u was not used\n",
                 r.input.c_str(), static_cast<unsigned long long>(parts->headerEnd),
                 parts->ownPixelStart);

  Bytes chosen;
  int method = 0;
  if (r.method) {
    method = *r.method;
    chosen = Container(file->head, *parts, method, r.x, r.y);
  } else {
    // Every method is tried; the smallest file wins, the simpler on a tie.
    std::string sizes;
    for (int m = 0; m <= 2; m++) {
      Bytes candidate = Container(file->head, *parts, m, r.x, r.y);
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
