// The fields of a picture file's headers, decoded byte by byte: a BM file, or
// a container and the BM image it holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "win16/little_endian.h"

namespace picpack {

using Bytes = std::vector<uint8_t>;

using le::Get16;
using le::Get32;
using le::Put16;
using le::Put32;

constexpr size_t kContainerHeader = 48;

struct ContainerFields {
  int method = 0;
  int tableSize = 0;  // signed 16 bits
  int32_t packedSize = 0;
  uint32_t fileSize = 0;
  bool fileSizeMatches = false;
  int x = 0, y = 0;  // signed 16 bits
};

struct BitmapFields {
  uint32_t headerSize = 0;  // 40: info header, 12: core header
  int64_t width = 0, height = 0;
  int bitCount = 0;
  std::optional<uint32_t> compression;  // info header only
  std::optional<uint32_t> coloursUsed;  // info header only
  int64_t colours = 0;                  // entries of the colour table: 0 above 8 bits
};

// The bytes from the start of a file that hold every field ReadFields reads:
// a container's header, the bitmap file header and an info header.
constexpr size_t kFieldsEnd = kContainerHeader + 14 + 40;

// What can be read of a file's headers; fields the file is too short for stay
// empty.
struct PictureFields {
  enum class Kind { Bm, Container, Other } kind = Kind::Other;
  std::optional<ContainerFields> container;
  std::optional<BitmapFields> bitmap;
  size_t headerPosition = 0;  // of the info or core header: 14, or 62 in a container
};

// `head` is the file's first bytes (kFieldsEnd or all of a shorter file), and
// fileSize its whole length.
PictureFields ReadFields(const Bytes& head, uint64_t fileSize);

}  // namespace picpack
