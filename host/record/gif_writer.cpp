// GIF through giflib, looping for ever. Each frame after the first is the part
// that changed, drawn over the frame before, with a colour table of its own:
// exact up to 256 colours; a part with more is reduced to 256 by giflib's
// median-cut quantizer (GifQuantizeBuffer, no dithering), and the user is told
// once. Delays are whole hundredths of a second with the rounding carried over.
#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/record/duration_units.h"
#include "host/record/writers.h"
#include "win16/run.h"

namespace record {
namespace {

constexpr int kLongestDelay = 65535;  // hundredths: a longer frame is continued

// A part of a frame as colour indices into its table.
struct IndexedPart {
  std::vector<GifColorType> colours;
  std::vector<GifPixelType> pixels;
  bool reduced = false;
};

uint32_t ColourAt(const run::RgbImage& image, int x, int y) {
  const uint8_t* p = &image.rgb[(size_t(y) * image.width + x) * 3];
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// The table holds the part's colours in ascending order, so that the same
// picture always gives the same bytes.
IndexedPart Index(const run::RgbImage& image, const RECT& part) {
  IndexedPart out;
  std::vector<uint32_t> seen;
  for (int y = part.top; y < part.bottom && seen.size() <= 256; ++y)
    for (int x = part.left; x < part.right; ++x) {
      uint32_t c = ColourAt(image, x, y);
      auto at = std::lower_bound(seen.begin(), seen.end(), c);
      if (at == seen.end() || *at != c) seen.insert(at, c);
      if (seen.size() > 256) break;
    }
  int width = part.right - part.left, height = part.bottom - part.top;
  out.pixels.resize(size_t(width) * height);
  if (seen.size() <= 256) {
    for (uint32_t c : seen) out.colours.push_back({uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    size_t i = 0;
    for (int y = part.top; y < part.bottom; ++y)
      for (int x = part.left; x < part.right; ++x)
        out.pixels[i++] = static_cast<GifPixelType>(
            std::lower_bound(seen.begin(), seen.end(), ColourAt(image, x, y)) - seen.begin());
    return out;
  }
  std::vector<GifByteType> planes[3];
  for (auto& plane : planes) plane.reserve(out.pixels.size());
  for (int y = part.top; y < part.bottom; ++y)
    for (int x = part.left; x < part.right; ++x)
      for (int k = 0; k < 3; ++k)
        planes[k].push_back(image.rgb[(size_t(y) * image.width + x) * 3 + k]);
  int count = 256;
  out.colours.resize(256);
  if (GifQuantizeBuffer(width, height, &count, planes[0].data(), planes[1].data(), planes[2].data(),
                        out.pixels.data(), out.colours.data()) != GIF_OK)
    return {};
  out.colours.resize(count);
  out.reduced = true;
  return out;
}

int WriteToFile(GifFileType* gif, const GifByteType* bytes, int count) {
  return static_cast<int>(std::fwrite(bytes, 1, count, static_cast<FILE*>(gif->UserData)));
}

class GifWriter final : public FrameWriter {
 public:
  GifWriter(std::string path, FILE* file, GifFileType* gif)
      : path_(std::move(path)), file_(file), gif_(gif) {}
  ~GifWriter() override {
    if (gif_) EGifCloseFile(gif_, nullptr);
    if (file_) std::fclose(file_);
  }

  bool AddFrame(const run::RgbImage& frame, const RECT& changed, int64_t durationMs) override {
    IndexedPart part = Index(frame, changed);
    if (part.colours.empty()) return Fail(run::EscapeText(path_) + ": out of memory");
    if (part.reduced && !toldReduced_) {
      toldReduced_ = true;
      Notice(run::EscapeText(path_) +
             ": frames with more than 256 colours are reduced to 256 (median cut)");
    }
    int64_t delay = units_.Take(durationMs);
    if (!PutPart(part, changed, std::min<int64_t>(delay, kLongestDelay))) return false;
    // A frame longer than GIF can say goes on as a one-pixel frame of the
    // same colour.
    for (delay -= kLongestDelay; delay > 0; delay -= kLongestDelay) {
      RECT pixel{changed.left, changed.top, changed.left + 1, changed.top + 1};
      if (!PutPart(Index(frame, pixel), pixel, std::min<int64_t>(delay, kLongestDelay)))
        return false;
    }
    return true;
  }

  bool Finish() override {
    int error = 0;
    if (EGifCloseFile(std::exchange(gif_, nullptr), &error) != GIF_OK) return GifFailed(error);
    return std::fclose(std::exchange(file_, nullptr)) == 0 || FailErrno(path_);
  }

 private:
  bool PutPart(const IndexedPart& part, const RECT& at, int64_t delay) {
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, static_cast<int>(delay),
                                 NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    size_t length = EGifGCBToExtension(&control, extension);
    int size = 2;
    while (size < static_cast<int>(part.colours.size())) size *= 2;
    std::vector<GifColorType> table = part.colours;
    table.resize(size);
    ColorMapObject* map = GifMakeMapObject(size, table.data());
    int width = at.right - at.left, height = at.bottom - at.top;
    bool ok = map &&
              EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
                  GIF_OK &&
              EGifPutImageDesc(gif_, at.left, at.top, width, height, false, map) == GIF_OK;
    GifFreeMapObject(map);
    std::vector<GifPixelType> row(width);
    for (int y = 0; ok && y < height; ++y) {
      std::copy_n(&part.pixels[size_t(y) * width], width, row.data());
      ok = EGifPutLine(gif_, row.data(), width) == GIF_OK;
    }
    return ok || GifFailed(gif_->Error);
  }

  bool GifFailed(int error) {
    if (error == E_GIF_ERR_WRITE_FAILED) return FailErrno(path_);
    return Fail(run::EscapeText(path_) + ": " + GifErrorString(error));
  }

  std::string path_;
  FILE* file_;
  GifFileType* gif_;
  DurationUnits units_{10};
  bool toldReduced_ = false;
};

}  // namespace

std::unique_ptr<FrameWriter> OpenGif(const std::string& path, int width, int height,
                                     std::string* error) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    *error = run::EscapeText(path) + ": " + std::strerror(errno);
    return nullptr;
  }
  int code = 0;
  GifFileType* gif = EGifOpen(file, WriteToFile, &code);
  if (!gif) {
    std::fclose(file);
    *error = run::EscapeText(path) + ": " + GifErrorString(code);
    return nullptr;
  }
  auto writer = std::make_unique<GifWriter>(path, file, gif);
  EGifSetGifVersion(gif, true);
  static const GifByteType kLoop[] = {1, 0, 0};  // repeat for ever
  if (EGifPutScreenDesc(gif, width, height, 8, 0, nullptr) != GIF_OK ||
      EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") != GIF_OK ||
      EGifPutExtensionBlock(gif, 3, kLoop) != GIF_OK || EGifPutExtensionTrailer(gif) != GIF_OK) {
    *error = run::EscapeText(path) + ": " + std::strerror(errno);
    return nullptr;
  }
  return writer;
}

}  // namespace record
