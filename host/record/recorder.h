// A recording of a host window's client area over the run's clock: a frame at
// every moment the picture changed, each lasting until the next change. The
// frames go to the writer as they end; only two pictures are kept.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/record/frame_writer.h"
#include "host/record/progress.h"

namespace record {

class Recorder {
 public:
  // Records hwnd into OUT from the current time; plannedMs is the length the
  // progress line counts towards, when known. nullptr with *error on failure.
  static std::unique_ptr<Recorder> Start(HWND hwnd, const std::string& out,
                                         std::optional<int64_t> plannedMs, std::string* error);

  // Called when the run's work at the current time is done (the clock is about
  // to move on): captures the picture of this moment, which a later capture
  // at the same moment replaces.
  bool CaptureCurrentPicture();
  // Ends the recording at the current time: the last frame lasts until now.
  bool Finish();
  // Why a capture or Finish failed: "OUT: reason".
  const std::string& error() const { return writer_->error(); }

 private:
  struct Shot {
    int64_t timeMs = 0;  // since the recording started
    run::RgbImage image;
  };

  Recorder(HWND hwnd, std::unique_ptr<FrameWriter> writer, run::RgbImage first, Progress progress);
  // The run's clock in 64 bits since the start: the 32-bit clock's steps
  // added up (the recorder sees the clock far more often than it wraps).
  int64_t ElapsedMs();
  run::RgbImage Capture() const;
  // The picture of a moment that is over: the frame shown so far is written
  // and a new one starts when it differs.
  bool StartFrameIfChanged(Shot shot);
  bool WriteFrame(int64_t endMs);

  HWND hwnd_;
  std::unique_ptr<FrameWriter> writer_;
  DWORD lastTick_;
  int64_t elapsedMs_ = 0;
  std::optional<Shot> frame_;  // the frame being shown, not written yet
  RECT frameChanged_{};        // where it differs from the frame before
  Shot latest_;                // the latest capture
  int frames_ = 0;
  Progress progress_;
};

}  // namespace record
