// Writers of recorded animations, one per file format. The recorder hands a
// frame over once its duration is known, so a writer only encodes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "win16/run.h"

namespace record {

class FrameWriter {
 public:
  virtual ~FrameWriter() = default;
  // frame has the size the writer was opened with; changed is the part of it
  // that differs from the frame before (all of it for the first frame).
  virtual bool AddFrame(const run::RgbImage& frame, const RECT& changed, int64_t durationMs) = 0;
  // Completes the file; nothing is added afterwards.
  virtual bool Finish() = 0;

  // Why the last call failed: "OUT: reason".
  const std::string& error() const { return error_; }
  // What the user should know about the file (said once), or empty.
  std::string TakeNotice() { return std::exchange(notice_, {}); }

 protected:
  bool Fail(const std::string& reason) {
    error_ = reason;
    return false;
  }
  // The file name and the reason errno gives.
  bool FailErrno(const std::string& path);
  void Notice(const std::string& text) { notice_ = text; }

 private:
  std::string error_;
  std::string notice_;
};

enum class Format { PngFolder, Webp, Gif };
// The format OUT names: a folder when it ends in '/', else by its extension
// (.webp, .gif, in any case).
std::optional<Format> FormatOf(const std::string& out);
// What a name of another format is told.
constexpr const char* kFormatsText = "a recording is a .webp or .gif file, or a folder ending in /";

// Opens OUT for frames of width x height; nullptr with the reason in *error.
std::unique_ptr<FrameWriter> OpenFrameWriter(const std::string& out, int width, int height,
                                             std::string* error);

}  // namespace record
