/*
 * Picks the writer for a recording from the ending of its output name and opens it, so that
 * callers deal only with the FrameWriter interface. An unsupported name fails before anything is
 * opened.
 */
#include "host/record/frame_writer.h"

#include <cerrno>
#include <cstring>
#include <strings.h>

#include "host/record/writers.h"
#include "win16/run.h"

namespace record {

bool FrameWriter::FailErrno(const std::string& path) {
  return Fail(run::EscapeText(path) + ": " + std::strerror(errno));
}

std::optional<Format> FormatOf(const std::string& out) {
  // Tested first, so "a.gif/" is a folder and not a GIF.
  if (!out.empty() && out.back() == '/') return Format::PngFolder;
  auto endsWith = [&out](const char* suffix) {
    size_t n = std::strlen(suffix);
    // The name must be longer than the suffix: "a.GIF" (5 > 4) matches, a bare ".gif" does not.
    return out.size() > n && strncasecmp(out.c_str() + out.size() - n, suffix, n) == 0;
  };
  if (endsWith(".webp")) return Format::Webp;
  if (endsWith(".gif")) return Format::Gif;
  return std::nullopt;
}

std::unique_ptr<FrameWriter> OpenFrameWriter(const std::string& out, int width, int height,
                                             std::string* error) {
  std::optional<Format> format = FormatOf(out);
  if (!format) {
    *error = run::EscapeText(out) + ": " + kFormatsText;
    return nullptr;
  }
  switch (*format) {
    case Format::PngFolder:
      return OpenPngFolder(out, error);
    case Format::Webp:
      return OpenWebp(out, width, height, error);
    case Format::Gif:
      return OpenGif(out, width, height, error);
  }
  return nullptr;
}

}  // namespace record
