// info: every header field the picture reader looks at, and what Dorvik does
// with the file, as text or as JSON.
#include <algorithm>
#include <cstdio>
#include <iostream>

#include "bitmap_file.h"
#include "commands.h"
#include "dorvik_read.h"
#include "info.h"

namespace picpack {
namespace {

using nlohmann::ordered_json;

const char* KindName(PictureFields::Kind kind) {
  switch (kind) {
    case PictureFields::Kind::Bm:
      return "bm";
    case PictureFields::Kind::Container:
      return "container";
    default:
      return "other";
  }
}

const char* HeaderKind(uint32_t size) {
  return size == 40 ? "info" : size == 12 ? "core" : "unknown";
}

// An absent field becomes JSON null, so its key is still there; a core header, for instance, has
// no compression.
template <typename T>
ordered_json OrNull(const std::optional<T>& value) {
  return value ? ordered_json(*value) : ordered_json(nullptr);
}

// Width and height are present only for a shown picture and "problem" only when there is one,
// while "message" is always there, null when no box appeared. Text relies on this.
ordered_json Verdict(const Reading& r) {
  ordered_json v;
  v["shown"] = r.shown;
  if (r.shown) {
    v["width"] = r.width;
    v["height"] = r.height;
  }
  if (!r.problem.empty()) v["problem"] = r.problem;
  if (r.message.empty()) {
    v["message"] = nullptr;
  } else {
    v["message"] = {{"id", r.messageId}, {"text", r.message}};
  }
  return v;
}

}  // namespace

// Joins two independent views of the file: the fields decoded from `head`, and the result of
// Dorvik's reader, which opens `path` itself. Sections that could not be read are left out of the
// object.
ordered_json Describe(const std::string& path, const Bytes& head, uint64_t fileSize) {
  PictureFields f = ReadFields(head, fileSize);
  ordered_json j;
  j["file"] = path;
  j["size"] = fileSize;
  j["kind"] = KindName(f.kind);
  if (f.container) {
    const ContainerFields& c = *f.container;
    j["container"] = {{"method", c.method},
                      {"tableSize", c.tableSize},
                      {"packedSize", c.packedSize},
                      {"fileSize", c.fileSize},
                      {"fileSizeMatches", c.fileSizeMatches},
                      {"x", c.x},
                      {"y", c.y}};
  }
  if (f.bitmap) {
    const BitmapFields& b = *f.bitmap;
    ordered_json h = {{"kind", HeaderKind(b.headerSize)}, {"size", b.headerSize}};
    // With all three at zero, as when the header is of an unknown size or cut short, only its kind
    // and size are reported.
    if (b.bitCount || b.width || b.height) {
      h["width"] = b.width;
      h["height"] = b.height;
      h["bitCount"] = b.bitCount;
      h["compression"] = OrNull(b.compression);
      h["coloursUsed"] = OrNull(b.coloursUsed);
      h["colours"] = b.colours;
    }
    j["header"] = h;
  }
  Reading r = ReadWithDorvik(path, false);
  // Offset 20 is biSizeImage in a BITMAPINFOHEADER. The block is empty when the reader stopped
  // early, hence the length check.
  if (r.header.size() >= 40) j["imageSize"] = Get32(r.header, 20);  // as handed to GDI
  j["dorvik"] = Verdict(r);
  return j;
}

namespace {

// Renders the object made by Describe, so the text and JSON forms draw on the same values.
std::string Text(const ordered_json& j) {
  auto line = [](const std::string& name, const ordered_json& value) {
    // Strings are taken raw because dump would put them in quotes and escape them; numbers,
    // booleans and null go through dump.
    std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    return "  " + name + ": " + text + "\n";
  };
  std::string out = j["file"].get<std::string>() + ":\n";
  out += line("kind", j["kind"]);
  out += line("file size", j["size"]);
  if (j.contains("container"))
    for (const auto& [name, value] : j["container"].items()) out += line(name, value);
  // The header's "kind" and "size" are renamed, as the file has lines of its own for both.
  if (j.contains("header")) {
    for (const auto& [name, value] : j["header"].items())
      out += line(name == "kind" ? "header" : name == "size" ? "header size" : name, value);
  }
  if (j.contains("imageSize")) out += line("imageSize", j["imageSize"]);
  const ordered_json& v = j["dorvik"];
  std::string verdict;
  if (v["shown"].get<bool>()) {
    verdict = "shown, " + v["width"].dump() + " x " + v["height"].dump();
  } else if (v.contains("problem")) {
    // A problem means the reader was never called, so it is tested before the missing message,
    // which would be null here too.
    verdict = "not read: " + v["problem"].get<std::string>();
  } else if (v["message"].is_null()) {
    verdict = "not shown, without a message (the display refuses the bitmap)";
  } else {
    verdict = "not shown, message " + v["message"]["id"].dump();
  }
  // Applies to a shown picture as well, if a box came up. An unshown one reads like: not shown,
  // message 7: "text".
  if (!v["message"].is_null()) {
    std::string text = v["message"]["text"].get<std::string>();
    std::replace(text.begin(), text.end(), '\r', ' ');  // the box's lines
    verdict += ": \"" + text + "\"";
  }
  return out + line("Dorvik", verdict);
}

}  // namespace

// A file that ReadInput refuses sets the status to 1 and is skipped; the rest are still described.
// In JSON mode the objects are collected and printed as one array at the end, which is empty if no
// file could be read.
int Info(const std::vector<std::string>& files, bool json) {
  StartReader();
  int status = 0;
  ordered_json all = ordered_json::array();
  for (size_t i = 0; i < files.size(); i++) {
    std::string why;
    std::optional<Input> file = ReadInput(files[i], kFieldsEnd, &why);
    if (!file) {
      status = FileError(files[i], why);
      continue;
    }
    ordered_json j = Describe(files[i], file->head, file->size);
    if (json) {
      all.push_back(j);
    } else {
      std::cout << (i ? "\n" : "") << Text(j);
    }
  }
  // The replace handler matters for file names that are not valid UTF-8: the default one would
  // throw.
  if (json) std::cout << all.dump(2, ' ', false, ordered_json::error_handler_t::replace) << "\n";
  return status;
}

}  // namespace picpack
