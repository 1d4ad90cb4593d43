// Which file Dorvik takes for what: a BM file or a picture container by its
// first two bytes, whatever its name; a script by its name, which the script
// loader then plays only when a line of its head is "Rud Data". The host, the
// tools and the tests ask here; the program decides in its own code, the
// picture reader by the bytes and the load dispatcher by the name.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace tools {

// The first two bytes of a BM file and of a picture container.
inline constexpr uint8_t kBmMagic[2] = {'B', 'M'};
inline constexpr uint8_t kContainerMagic[2] = {'C', 'S'};

enum class PictureKind { Bm, Container, Other };

// The kind told by a file's first bytes (Other for fewer than two).
inline PictureKind PictureKindOf(const uint8_t* head, size_t size) {
  if (size < 2) return PictureKind::Other;
  if (head[0] == kBmMagic[0] && head[1] == kBmMagic[1]) return PictureKind::Bm;
  if (head[0] == kContainerMagic[0] && head[1] == kContainerMagic[1]) return PictureKind::Container;
  return PictureKind::Other;
}

namespace file_kind_detail {

inline std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace file_kind_detail

// Whether Dorvik takes a file for a script: the first three characters after
// the last dot of its name are "rud" in any case.
inline bool IsScriptName(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  size_t dot = name.rfind('.');
  return dot != std::string::npos && file_kind_detail::Lower(name.substr(dot + 1, 3)) == "rud";
}

// How much of a script is searched for its header line: the script loader's
// first buffer-full. A header further on is not looked for, so that a large
// file named as a script costs no more than any other.
inline constexpr size_t kScriptHeadBytes = 65534;

// Whether a line of `head` (lines end at CR or LF), without the blanks and
// tabs around it, is "Rud Data" in any case: the line the script loader looks
// for.
inline bool HoldsScriptHeader(std::string_view head) {
  head = head.substr(0, std::min(head.size(), kScriptHeadBytes));
  for (size_t start = 0; start < head.size();) {
    size_t end = std::min(head.find_first_of("\r\n", start), head.size());
    std::string_view line = head.substr(start, end - start);
    size_t first = line.find_first_not_of(" \t");
    size_t last = line.find_last_not_of(" \t");
    if (first != std::string_view::npos &&
        file_kind_detail::Lower(line.substr(first, last - first + 1)) == "rud data")
      return true;
    start = end + 1;
  }
  return false;
}

// The same for the head of the file at path (false when it cannot be read).
inline bool HasScriptHeader(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string head(kScriptHeadBytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  return HoldsScriptHeader(head);
}

}  // namespace tools
