/*
 * Keeps one status line on a terminal by returning to its start and overwriting it. drawn_ tells
 * whether that line is still open, so that Say can end it before printing a message.
 */
#include "host/record/progress.h"

#include <unistd.h>

#include <cstdio>

namespace record {

Progress::Progress(std::string out, std::optional<int64_t> plannedMs)
    : out_(std::move(out)), plannedMs_(plannedMs), terminal_(isatty(STDERR_FILENO) == 1) {}

void Progress::Show(int64_t doneMs, int frames) {
  if (!terminal_) return;
  auto now = std::chrono::steady_clock::now();
  // The 200 ms limit holds only for an open line: after Say the next call draws at once.
  if (drawn_ && now - last_ < std::chrono::milliseconds(200)) return;
  last_ = now;
  Draw(doneMs, frames);
}

void Progress::End(int64_t doneMs, int frames) {
  if (!terminal_) return;
  Draw(doneMs, frames);
  std::fputc('\n', stderr);
  drawn_ = false;
}

void Progress::Say(const std::string& text) {
  if (drawn_) std::fputc('\n', stderr);
  drawn_ = false;
  std::fprintf(stderr, "dorvik: %s\n", text.c_str());
}

void Progress::Draw(int64_t doneMs, int frames) {
  std::fprintf(stderr, "\rrecording %s: %.1f s", out_.c_str(),
               static_cast<double>(doneMs) / 1000.0);
  if (plannedMs_) std::fprintf(stderr, " of %.1f s", static_cast<double>(*plannedMs_) / 1000.0);
  // The closing escape erases what a longer earlier line left behind.
  std::fprintf(stderr, ", %d frame%s\x1b[K", frames, frames == 1 ? "" : "s");
  std::fflush(stderr);
  drawn_ = true;
}

}  // namespace record
