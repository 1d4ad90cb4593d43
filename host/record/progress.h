// The progress line of a recording on standard error, shown only when standard
// error is a terminal: "recording OUT: 3.2 s of 10.0 s, 45 frames".
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace record {

class Progress {
 public:
  Progress(std::string out, std::optional<long> plannedMs);
  // Redrawn at most a few times a second.
  void Show(long doneMs, int frames);
  // Ends the line (the last figures stay).
  void End(long doneMs, int frames);
  // A line of its own, below the progress line.
  void Say(const std::string& text);

 private:
  void Draw(long doneMs, int frames);

  std::string out_;
  std::optional<long> plannedMs_;
  bool terminal_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace record
