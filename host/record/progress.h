// The progress line of a recording on standard error, shown only when standard
// error is a terminal: "recording OUT: 3.2 s of 10.0 s, 45 frames".
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace record {

class Progress {
 public:
  Progress(std::string out, std::optional<int64_t> plannedMs);
  // Redrawn at most a few times a second.
  void Show(int64_t doneMs, int frames);
  // Ends the line (the last figures stay).
  void End(int64_t doneMs, int frames);
  // A line of its own, below the progress line.
  void Say(const std::string& text);

 private:
  void Draw(int64_t doneMs, int frames);

  std::string out_;
  std::optional<int64_t> plannedMs_;
  bool terminal_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace record
