/*
 * Decodes the header fields of a picture file from its first bytes. ReadFields picks the layout by
 * the file's kind and passes ReadBitmap the place where the bitmap header should begin. Reads
 * follow a length check, so a short file leaves fields empty or at their defaults and is not an
 * error.
 */
#include "bitmap_file.h"

#include "tools/common/file_kind.h"

namespace picpack {

namespace {

std::optional<BitmapFields> ReadBitmap(const Bytes& file, size_t at) {
  if (file.size() < at + 4) return std::nullopt;
  BitmapFields f;
  f.headerSize = Get32(file, at);
  if (f.headerSize == 40 && file.size() >= at + 40) {
    f.width = static_cast<int32_t>(Get32(file, at + 4));
    f.height = static_cast<int32_t>(Get32(file, at + 8));
    f.bitCount = Get16(file, at + 14);
    f.compression = Get32(file, at + 16);
    f.coloursUsed = Get32(file, at + 32);
    // A count of 0 stands for the full table: 4 bits with coloursUsed 0 give 16 entries, with
    // coloursUsed 10 they give 10.
    if (f.bitCount <= 8) f.colours = *f.coloursUsed ? *f.coloursUsed : int64_t{1} << f.bitCount;
  } else if (f.headerSize == 12 && file.size() >= at + 12) {
    f.width = Get16(file, at + 4);
    f.height = Get16(file, at + 6);
    f.bitCount = Get16(file, at + 10);
    if (f.bitCount <= 8) f.colours = int64_t{1} << f.bitCount;
  }  // otherwise only the header size is known
  return f;
}

}  // namespace

PictureFields ReadFields(const Bytes& file, uint64_t fileSize) {
  PictureFields p;
  tools::PictureKind kind = tools::PictureKindOf(file.data(), file.size());
  if (kind == tools::PictureKind::Bm) {
    p.kind = PictureFields::Kind::Bm;
    p.headerPosition = 14;
  } else if (kind == tools::PictureKind::Container) {
    p.kind = PictureFields::Kind::Container;
    p.headerPosition = kContainerHeader + 14;
    if (file.size() >= 22) {
      ContainerFields c;
      c.method = Get16(file, 2);
      c.tableSize = static_cast<int16_t>(Get16(file, 4));
      c.packedSize = static_cast<int32_t>(Get32(file, 6));
      c.fileSize = Get32(file, 14);
      // Compared with the length passed in, since `file` may hold only the first bytes.
      c.fileSizeMatches = c.fileSize == fileSize;
      c.x = static_cast<int16_t>(Get16(file, 18));
      c.y = static_cast<int16_t>(Get16(file, 20));
      p.container = c;
    }
  } else {
    return p;
  }
  p.bitmap = ReadBitmap(file, p.headerPosition);
  return p;
}

}  // namespace picpack
