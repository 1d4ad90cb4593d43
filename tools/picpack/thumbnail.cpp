/*
 * Makes one RGB image from the input and writes it as a scaled PNG. A script is played by a child
 * dorvik process, driven by a steps file and judged by its exit status, its event log and its
 * snapshot; another file goes through Dorvik's reader in this process. Both paths meet in
 * Thumbnail, where scaling and writing come last, so an input that cannot be shown is reported
 * before the output is opened.
 */
#include "thumbnail.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "commands.h"
#include "dorvik_read.h"
#include "tools/common/child_process.h"
#include "tools/common/file_kind.h"
#include "tools/common/scratch_dir.h"

namespace picpack {
namespace {

namespace fs = std::filesystem;

// A script's moment of play, and the largest part of its picture shown.
constexpr int kPlayMs = 1000;
constexpr int kHostWidth = 1600, kHostHeight = 1200;

// The number after "result NAME " in an event log; nothing when absent.
std::optional<long> Result(const std::string& log, const std::string& name) {
  std::istringstream lines(log);
  // The space that ends the prefix keeps "width" from matching a longer name. The 8 is "result "
  // plus that space: for "result width 320" the number starts at 5 + 8 = 13. Text that is not a
  // number gives 0, which PlayScript refuses.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("result " + name + " ", 0) == 0)
      return std::strtol(line.c_str() + name.size() + 8, nullptr, 10);
  return std::nullopt;
}

// The script played headless by the dorvik command beside this one, its host
// window cut to the script's picture; nothing, with the reason, when it shows
// nothing.
std::optional<run::RgbImage> PlayScript(const std::string& input, std::string* why) {
  std::error_code ec;
  // The link names the running program itself, so its sibling is found whatever the working folder
  // or PATH. ec is tested only after the scratch folder is made, together with it.
  fs::path dorvik = fs::read_symlink("/proc/self/exe", ec).parent_path() / "dorvik";
  tools::ScratchDir scratch;
  if (ec || scratch.path().empty()) return *why = "no scratch folder", std::nullopt;
  std::string script = scratch / "steps", events = scratch / "events", shot = scratch / "shot.png";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // steps before the child reads them. The snapshot must come after the wait and before the close.
  std::ofstream(script) << "window host " << kHostWidth << ' ' << kHostHeight << "\nattach\nshow "
                        << fs::absolute(input).string() << "\nwait " << kPlayMs
                        << "\nwidth\nheight\nsnapshot " << shot << "\nclose\n";
  // The screen is 64 pixels larger each way than the host window, 1664x1264.
  int status =
      tools::RunChild({dorvik.string(), "--headless", "--seed", "1", "--screen",
                       std::to_string(kHostWidth + 64) + "x" + std::to_string(kHostHeight + 64),
                       "--script", script, "--events", events},
                      tools::ChildIo{.err = scratch / "stderr"});
  // An events file that cannot be opened leaves the log empty, so no width or height is found
  // below and the script is refused.
  std::ifstream in(events);
  std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (status != 0) return *why = "dorvik could not play it", std::nullopt;
  if (log.find("messagebox") != std::string::npos)
    return *why = "Dorvik does not show it (it raises a message box)", std::nullopt;
  std::optional<long> width = Result(log, "width"), height = Result(log, "height");
  run::RgbImage image;
  if (!width || !height || *width <= 0 || *height <= 0 || !run::ReadPng(shot, &image))
    return *why = "Dorvik does not show it", std::nullopt;
  // The reported size may exceed the snapshot: a width of 2000 against a snapshot of 1600 is cut
  // to 1600, so the row copies below stay inside both images.
  int w = static_cast<int>(std::min<long>(*width, image.width));
  int h = static_cast<int>(std::min<long>(*height, image.height));
  run::RgbImage cut{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 3)};
  for (int y = 0; y < h; ++y)
    std::memcpy(&cut.rgb[static_cast<size_t>(y) * w * 3],
                &image.rgb[static_cast<size_t>(y) * image.width * 3], static_cast<size_t>(w) * 3);
  return cut;
}

}  // namespace

run::RgbImage ScaleToThumbnail(const run::RgbImage& image, int size) {
  int longest = std::max(image.width, image.height);
  if (longest <= 0) return image;
  if (longest <= size) {
    // Whole steps only: a longest side of 100 in 256 gives factor 2 and a side of 200, while 200
    // gives factor 1 and a plain copy.
    int factor = size / longest;
    run::RgbImage out{image.width * factor, image.height * factor, {}};
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x)
        std::memcpy(&out.rgb[(static_cast<size_t>(y) * out.width + x) * 3],
                    &image.rgb[(static_cast<size_t>(y / factor) * image.width + x / factor) * 3],
                    3);
    return out;
  }
  // Rounded to the nearest pixel: 1000x300 at size 256 becomes 256x77. The floor of 1 keeps a very
  // thin image, such as 2000x2, from losing a side.
  int64_t w = std::max<int64_t>(1, (int64_t{image.width} * size + longest / 2) / longest);
  int64_t h = std::max<int64_t>(1, (int64_t{image.height} * size + longest / 2) / longest);
  run::RgbImage out{static_cast<int>(w), static_cast<int>(h), {}};
  out.rgb.resize(static_cast<size_t>(w * h * 3));
  for (int64_t y = 0; y < h; ++y) {
    // Neighbouring bands share their bound, so no source row is skipped or counted twice: with 300
    // rows reduced to 77, row 0 averages rows 0 to 2 and row 1 rows 3 to 6. A band has at least
    // one row, which keeps count above zero.
    int64_t top = y * image.height / h, bottom = std::max(top + 1, (y + 1) * image.height / h);
    for (int64_t x = 0; x < w; ++x) {
      int64_t left = x * image.width / w, right = std::max(left + 1, (x + 1) * image.width / w);
      uint64_t sum[3] = {0, 0, 0};
      for (int64_t sy = top; sy < bottom; ++sy)
        for (int64_t sx = left; sx < right; ++sx)
          for (int c = 0; c < 3; ++c) sum[c] += image.rgb[(sy * image.width + sx) * 3 + c];
      uint64_t count = static_cast<uint64_t>((bottom - top) * (right - left));
      for (int c = 0; c < 3; ++c)
        out.rgb[(y * w + x) * 3 + c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
    }
  }
  return out;
}

int Thumbnail(const std::string& input, const std::string& output, int size) {
  std::string why;
  // The bytes are dropped; this only reports an unreadable input before a child or the reader is
  // started.
  if (!ReadInput(input, 2, &why)) return FileError(input, why);
  run::RgbImage image;
  if (tools::IsScriptName(input)) {
    std::optional<run::RgbImage> played = PlayScript(input, &why);
    if (!played) return FileError(input, why);
    image = std::move(*played);
  } else {
    StartReader();
    Reading r = ReadWithDorvik(input, true);
    if (!r.problem.empty()) return FileError(input, r.problem);
    if (!r.shown)
      return FileError(input, r.message.empty() ? "Dorvik does not show it"
                                                : "Dorvik does not show it: \"" + r.message + "\"");
    image = ShownImage(r);
  }
  // Cleared so that a nonzero value afterwards comes from the scaling and writing, not from an
  // earlier call.
  errno = 0;
  if (!run::WritePng(output, ScaleToThumbnail(image, size)))
    return FileError(output, errno ? std::strerror(errno) : "cannot write the PNG file");
  return 0;
}

}  // namespace picpack
