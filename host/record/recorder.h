// A recording of a host window's client area over the run's clock: a frame at
// every moment the picture changed, each lasting until the next change. The
// frames go to the writer as they end; only two pictures are kept.
#pragma once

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
                                         std::optional<long> plannedMs, std::string* error);

  // Called when the run's work at the current time is done (the clock is about
  // to move on): the picture now is the one of this moment, unless another
  // look at the same moment follows.
  bool Look();
  // Ends the recording at the current time: the last frame lasts until now.
  bool Finish();
  // Why Look or Finish failed: "OUT: reason".
  const std::string& error() const { return writer_->error(); }

 private:
  struct Shot {
    DWORD time = 0;
    run::RgbImage image;
  };

  Recorder(HWND hwnd, std::unique_ptr<FrameWriter> writer, Shot first, Progress progress);
  run::RgbImage Capture() const;
  // The picture of a moment that is over: a frame starts when it differs.
  bool Settle(Shot shot);
  bool Write(DWORD end);

  HWND hwnd_;
  std::unique_ptr<FrameWriter> writer_;
  DWORD start_;
  std::optional<Shot> frame_;  // the frame being shown, not written yet
  RECT frameChanged_{};        // where it differs from the frame before
  Shot latest_;                // the latest look
  int frames_ = 0;
  Progress progress_;
};

}  // namespace record
