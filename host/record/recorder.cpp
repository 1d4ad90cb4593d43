#include "host/record/recorder.h"

#include <algorithm>
#include <cstring>

#include "windows.h"
#include "win16/run.h"

namespace record {
namespace {

// The recording keeps the size of its first frame: a picture of another size
// (a resized window, one partly off the screen or gone) is cut to it, and what
// it lacks is black.
run::RgbImage FitTo(run::RgbImage image, int width, int height) {
  if (image.width == width && image.height == height) return image;
  run::RgbImage fit{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
  int w = std::min(width, image.width), h = std::min(image.height, height);
  for (int y = 0; y < h; ++y)
    std::memcpy(&fit.rgb[size_t(y) * width * 3], &image.rgb[size_t(y) * image.width * 3],
                size_t(w) * 3);
  return fit;
}

// The smallest rectangle holding every pixel in which a and b (of one size)
// differ; empty when they are the same.
RECT Difference(const run::RgbImage& a, const run::RgbImage& b) {
  RECT r{a.width, a.height, 0, 0};
  size_t stride = size_t(a.width) * 3;
  for (int y = 0; y < a.height; ++y) {
    const uint8_t* pa = &a.rgb[y * stride];
    const uint8_t* pb = &b.rgb[y * stride];
    if (std::memcmp(pa, pb, stride) == 0) continue;
    int left = 0, right = a.width;
    while (std::memcmp(pa + left * 3, pb + left * 3, 3) == 0) ++left;
    while (std::memcmp(pa + (right - 1) * 3, pb + (right - 1) * 3, 3) == 0) --right;
    r = {std::min<int>(r.left, left), std::min<int>(r.top, y), std::max<int>(r.right, right),
         y + 1};
  }
  return r.left < r.right ? r : RECT{0, 0, 0, 0};
}

}  // namespace

std::unique_ptr<Recorder> Recorder::Start(HWND hwnd, const std::string& out,
                                          std::optional<int64_t> plannedMs, std::string* error) {
  run::RgbImage first = run::CaptureWindow(hwnd);
  if (first.width == 0) {
    *error = run::EscapeText(out) + ": the host window shows nothing to record";
    return nullptr;
  }
  auto writer = OpenFrameWriter(out, first.width, first.height, error);
  if (!writer) return nullptr;
  return std::unique_ptr<Recorder>(
      new Recorder(hwnd, std::move(writer), std::move(first), Progress(out, plannedMs)));
}

Recorder::Recorder(HWND hwnd, std::unique_ptr<FrameWriter> writer, run::RgbImage first,
                   Progress progress)
    : hwnd_(hwnd),
      writer_(std::move(writer)),
      lastTick_(GetCurrentTime()),
      latest_{0, std::move(first)},
      progress_(std::move(progress)) {}

int64_t Recorder::ElapsedMs() {
  DWORD tick = GetCurrentTime();
  elapsedMs_ += static_cast<DWORD>(tick - lastTick_);
  lastTick_ = tick;
  return elapsedMs_;
}

run::RgbImage Recorder::Capture() const {
  return FitTo(run::CaptureWindow(hwnd_), latest_.image.width, latest_.image.height);
}

bool Recorder::CaptureCurrentPicture() {
  int64_t now = ElapsedMs();
  if (now == latest_.timeMs) {
    latest_.image = Capture();
    return true;
  }
  Shot shot{now, Capture()};
  if (!StartFrameIfChanged(std::exchange(latest_, std::move(shot)))) return false;
  progress_.Show(now, frames_);
  return true;
}

bool Recorder::StartFrameIfChanged(Shot shot) {
  if (!frame_) {
    frameChanged_ = {0, 0, shot.image.width, shot.image.height};
    frame_ = std::move(shot);
    return true;
  }
  RECT changed = Difference(frame_->image, shot.image);
  if (changed.right == 0) return true;
  if (!WriteFrame(shot.timeMs)) return false;
  frameChanged_ = changed;
  frame_ = std::move(shot);
  return true;
}

bool Recorder::WriteFrame(int64_t endMs) {
  ++frames_;
  bool ok = writer_->AddFrame(frame_->image, frameChanged_, endMs - frame_->timeMs);
  std::string notice = writer_->TakeNotice();
  if (!notice.empty()) progress_.Say(notice);
  return ok;
}

// The picture of this very moment would last no time; it counts only when
// the whole recording is this moment.
bool Recorder::Finish() {
  int64_t now = ElapsedMs();
  if (latest_.timeMs != now || !frame_) {
    if (!StartFrameIfChanged(std::move(latest_))) return false;
  }
  bool ok = WriteFrame(now) && writer_->Finish();
  progress_.End(now, frames_);
  return ok;
}

}  // namespace record
