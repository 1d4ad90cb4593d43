/*
 * Keeps one status line on standard error, redrawn in place and only on a terminal; drawn_ tells
 * whether the cursor still stands on it, so that a message first moves to a new line.
 */
#include "host/record/progress.h"

#include <unistd.h>

#include <cstdio>

namespace record {

Progress::Progress(std::string out, std::optional<long> plannedMs)
    : out_(std::move(out)), plannedMs_(plannedMs), terminal_(isatty(STDERR_FILENO) == 1) {}

void Progress::Show(long doneMs, int frames) {
  if (!terminal_) return;
  auto now = std::chrono::steady_clock::now();
  // The first drawing is immediate, later ones at least 200 ms apart. End skips this limit so that
  // the final figures appear.
  if (drawn_ && now - last_ < std::chrono::milliseconds(200)) return;
  last_ = now;
  Draw(doneMs, frames);
}

void Progress::End(long doneMs, int frames) {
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

void Progress::Draw(long doneMs, int frames) {
  std::fprintf(stderr, "\rrecording %s: %.1f s", out_.c_str(), doneMs / 1000.0);
  if (plannedMs_) std::fprintf(stderr, " of %.1f s", *plannedMs_ / 1000.0);
  std::fprintf(stderr, ", %d frame%s\x1b[K", frames, frames == 1 ? "" : "s");
  std::fflush(stderr);
  drawn_ = true;
}

}  // namespace record
