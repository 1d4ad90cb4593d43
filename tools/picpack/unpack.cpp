// unpack: any picture Dorvik shows, as a plain BM file or a PNG file. The BM
// file holds the rows Dorvik hands to the display, exactly, with the file's
// own colour table; pictures whose rows the display decodes itself (RLE, bit
// counts without a plain row layout) are written as the 24-bit rows shown.
#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "bitmap_file.h"
#include "commands.h"
#include "dorvik_read.h"
#include "tools/common/file_kind.h"
#include "win16/run.h"

namespace picpack {
namespace {

constexpr size_t kFileHeader = 14, kInfoHeader = 40;

bool EndsWithPng(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return name.size() >= 4 && name.compare(name.size() - 4, 4, ".png") == 0;
}

Bytes BmFile(const Bytes& info, const Bytes& colours, const Bytes& rows) {
  Bytes out(kFileHeader, 0);
  std::copy(std::begin(tools::kBmMagic), std::end(tools::kBmMagic), out.begin());
  Put32(out, 10, static_cast<uint32_t>(kFileHeader + info.size() + colours.size()));
  out.reserve(out.size() + info.size() + colours.size() + rows.size());
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), colours.begin(), colours.end());
  out.insert(out.end(), rows.begin(), rows.end());
  Put32(out, 2, static_cast<uint32_t>(out.size()));
  return out;
}

// The header Dorvik handed to the display, its colour table cut back to the
// file's own count, and the rows as unpacked.
std::optional<Bytes> PlainRows(const Reading& r, int64_t fileColours) {
  uint16_t bits = Get16(r.header, 14);
  uint32_t compression = Get32(r.header, 16), imageSize = Get32(r.header, 20);
  bool plainRows = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  if (compression != 0 || !plainRows || r.bits.size() < imageSize) return std::nullopt;
  Bytes info(r.header.begin(), r.header.begin() + kInfoHeader);
  size_t colours = bits <= 8 ? static_cast<size_t>(std::min<int64_t>(fileColours, 1 << bits)) : 0;
  Put32(info, 32, static_cast<uint32_t>(colours));  // biClrUsed
  Put32(info, 36, 0);                               // biClrImportant
  Bytes table(r.header.begin() + kInfoHeader, r.header.begin() + kInfoHeader + 4 * colours);
  return BmFile(info, table, Bytes(r.bits.begin(), r.bits.begin() + imageSize));
}

Bytes ShownRows(const Reading& r) {
  Bytes info(kInfoHeader, 0);
  Put32(info, 0, kInfoHeader);
  Put32(info, 4, static_cast<uint32_t>(r.width));
  Put32(info, 8, static_cast<uint32_t>(r.height));
  Put16(info, 12, 1);
  Put16(info, 14, 24);
  Put32(info, 20, static_cast<uint32_t>(r.shownRows.size()));
  return BmFile(info, {}, r.shownRows);
}

}  // namespace

int Unpack(const std::string& input, const std::string& output) {
  std::string why;
  std::optional<Input> file = ReadInput(input, kFieldsEnd, &why);
  if (!file) return FileError(input, why);
  StartReader();
  Reading r = ReadWithDorvik(input, true);
  if (!r.problem.empty()) return FileError(input, r.problem);
  if (!r.shown) {
    std::string reason = r.message.empty()
                             ? "Dorvik does not show it (the display refuses the bitmap)"
                             : "Dorvik does not show it: \"" + r.message + "\"";
    return FileError(input, reason);
  }
  if (EndsWithPng(output)) {
    errno = 0;
    if (run::WritePng(output, ShownImage(r))) return 0;
    return FileError(output, errno ? std::strerror(errno) : "cannot write the PNG file");
  }
  PictureFields fields = ReadFields(file->head, file->size);
  std::optional<Bytes> bm = PlainRows(r, fields.bitmap ? fields.bitmap->colours : 0);
  if (!bm) {
    std::fprintf(stderr, "dorvik-picpack: %s: written with the 24-bit rows shown\n", input.c_str());
    bm = ShownRows(r);
  }
  if (!WriteWholeFile(output, *bm, &why)) return FileError(output, why);
  return 0;
}

}  // namespace picpack
