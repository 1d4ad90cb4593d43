// A folder of numbered PNG frames (frame-00001.png ...) and frames.txt, which
// lists each frame's file and duration in milliseconds, one a line.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/record/writers.h"
#include "win16/run.h"

namespace record {
namespace {

std::string FrameName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05d.png", number);
  return name;
}

class PngFolderWriter final : public FrameWriter {
 public:
  PngFolderWriter(std::filesystem::path dir, FILE* list) : dir_(std::move(dir)), list_(list) {}
  ~PngFolderWriter() override {
    if (list_) std::fclose(list_);
  }

  bool AddFrame(const run::RgbImage& frame, const RECT&, int64_t durationMs) override {
    std::string name = FrameName(++frames_);
    if (!run::WritePng((dir_ / name).string(), frame)) return FailErrno((dir_ / name).string());
    if (std::fprintf(list_, "%s %" PRId64 "\n", name.c_str(), durationMs) < 0) return FailList();
    return true;
  }

  // Frames left by an earlier, longer recording into the same folder go, so
  // that the folder holds this recording only.
  bool Finish() override {
    FILE* list = std::exchange(list_, nullptr);
    if (std::fclose(list) != 0) return FailList();
    std::error_code ec;
    for (int n = frames_ + 1; std::filesystem::remove(dir_ / FrameName(n), ec); ++n) {
    }
    return true;
  }

 private:
  bool FailList() { return FailErrno((dir_ / "frames.txt").string()); }

  std::filesystem::path dir_;
  FILE* list_;
  int frames_ = 0;
};

}  // namespace

std::unique_ptr<FrameWriter> OpenPngFolder(const std::string& dir, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    *error = run::EscapeText(dir) + ": " + ec.message();
    return nullptr;
  }
  std::string list = (std::filesystem::path(dir) / "frames.txt").string();
  FILE* file = std::fopen(list.c_str(), "w");
  if (!file) {
    *error = run::EscapeText(list) + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<PngFolderWriter>(dir, file);
}

}  // namespace record
