// Lossless animated WebP, assembled with libwebp's mux. Each frame is the part
// that changed (from an even corner: WebP places frames at even offsets),
// encoded on its own and drawn over the frame before without blending. A WebP
// frame lasts less than 2^24 ms: a longer one goes on as one-pixel frames of
// the same colour, as does the only frame of a recording, so that the file is
// always an animation whose durations add up to the time recorded. It loops
// for ever; the mux keeps the compressed frames until the file is written.
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "host/record/writers.h"
#include "win16/run.h"

namespace record {
namespace {

constexpr int64_t kLongestMs = (int64_t{1} << 24) - 1;

// A frame of the file: its encoded picture, where it goes and how long it lasts.
struct Piece {
  std::vector<uint8_t> webp;
  int x = 0, y = 0;
  int durationMs = 0;
};

class WebpWriter final : public FrameWriter {
 public:
  WebpWriter(std::string path, FILE* file, WebPMux* mux, const WebPConfig& config)
      : path_(std::move(path)), file_(file), mux_(mux), config_(config) {}
  ~WebpWriter() override {
    WebPMuxDelete(mux_);
    if (file_) std::fclose(file_);
  }

  bool AddFrame(const run::RgbImage& frame, const RECT& changed, int64_t durationMs) override {
    RECT part{changed.left & ~1, changed.top & ~1, changed.right, changed.bottom};
    Piece piece;
    if (!Encode(frame, part, &piece.webp)) return false;
    piece.x = part.left;
    piece.y = part.top;
    std::copy_n(frame.rgb.begin(), 3, corner_);
    int64_t left = durationMs;
    piece.durationMs = static_cast<int>(std::min(left, kLongestMs));
    if (!Put(std::move(piece))) return false;
    for (left -= kLongestMs; left > 0; left -= kLongestMs)
      if (!PutContinuation(std::min(left, kLongestMs))) return false;
    return true;
  }

  // A recording of one frame shows it for half its time and the rest as
  // its continuation.
  bool Finish() override {
    if (held_ && !pushed_) {
      int total = held_->durationMs;
      held_->durationMs = total - total / 2;
      if (!PutContinuation(total / 2)) return false;
    }
    if (held_ && !Push(*held_)) return false;
    WebPMuxAnimParams params{0xFFFFFFFF, 0};  // white behind, looping for ever
    WebPData data;
    WebPDataInit(&data);
    WebPMuxError error = WebPMuxSetAnimationParams(mux_, &params);
    if (error == WEBP_MUX_OK) error = WebPMuxAssemble(mux_, &data);
    if (error != WEBP_MUX_OK) return MuxFailed(error);
    bool written = std::fwrite(data.bytes, 1, data.size, file_) == data.size;
    WebPDataClear(&data);
    FILE* file = std::exchange(file_, nullptr);
    if (std::fclose(file) != 0) written = false;
    return written || FailErrno(path_);
  }

 private:
  bool Encode(const run::RgbImage& frame, const RECT& part, std::vector<uint8_t>* out) {
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
      return Fail(run::EscapeText(path_) + ": libwebp is not the version built for");
    WebPMemoryWriter memory;
    WebPMemoryWriterInit(&memory);
    picture.use_argb = 1;
    picture.width = part.right - part.left;
    picture.height = part.bottom - part.top;
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &memory;
    const uint8_t* corner = &frame.rgb[(size_t(part.top) * frame.width + part.left) * 3];
    bool ok =
        WebPPictureImportRGB(&picture, corner, frame.width * 3) && WebPEncode(&config_, &picture);
    if (ok) out->assign(memory.mem, memory.mem + memory.size);
    WebPMemoryWriterClear(&memory);
    WebPPictureFree(&picture);
    return ok || Fail(run::EscapeText(path_) + ": the frame cannot be encoded (libwebp error " +
                      std::to_string(picture.error_code) + ")");
  }

  // The frame before goes on: its top-left pixel drawn again.
  bool PutContinuation(int64_t durationMs) {
    run::RgbImage pixel{1, 1, std::vector<uint8_t>(corner_, corner_ + 3)};
    Piece piece;
    if (!Encode(pixel, RECT{0, 0, 1, 1}, &piece.webp)) return false;
    piece.durationMs = static_cast<int>(durationMs);
    return Put(std::move(piece));
  }

  // The latest piece is held back until another follows, so that Finish can
  // still continue the only one.
  bool Put(Piece piece) {
    if (held_ && !Push(*held_)) return false;
    held_ = std::move(piece);
    return true;
  }

  bool Push(const Piece& piece) {
    WebPMuxFrameInfo info{};
    info.bitstream = {piece.webp.data(), piece.webp.size()};
    info.x_offset = piece.x;
    info.y_offset = piece.y;
    info.duration = piece.durationMs;
    info.id = WEBP_CHUNK_ANMF;
    info.dispose_method = WEBP_MUX_DISPOSE_NONE;
    info.blend_method = WEBP_MUX_NO_BLEND;
    WebPMuxError error = WebPMuxPushFrame(mux_, &info, 1);
    if (error != WEBP_MUX_OK) return MuxFailed(error);
    pushed_ = true;
    return true;
  }

  bool MuxFailed(WebPMuxError error) {
    if (error == WEBP_MUX_MEMORY_ERROR) return Fail(run::EscapeText(path_) + ": out of memory");
    return Fail(run::EscapeText(path_) + ": the frames cannot be assembled (libwebp mux error " +
                std::to_string(error) + ")");
  }

  std::string path_;
  FILE* file_;
  WebPMux* mux_;
  WebPConfig config_;
  std::optional<Piece> held_;
  bool pushed_ = false;
  uint8_t corner_[3] = {};  // the top-left pixel of the latest frame
};

}  // namespace

// Frames are encoded with a middle effort: the files stay small and the
// encoding keeps pace with the run.
std::unique_ptr<FrameWriter> OpenWebp(const std::string& path, int width, int height,
                                      std::string* error) {
  WebPConfig config;
  if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, 3)) {
    *error = run::EscapeText(path) + ": libwebp is not the version built for";
    return nullptr;
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    *error = run::EscapeText(path) + ": " + std::strerror(errno);
    return nullptr;
  }
  WebPMux* mux = WebPMuxNew();
  if (!mux || WebPMuxSetCanvasSize(mux, width, height) != WEBP_MUX_OK) {
    WebPMuxDelete(mux);
    std::fclose(file);
    *error = run::EscapeText(path) + ": the WebP muxer cannot be made";
    return nullptr;
  }
  return std::make_unique<WebpWriter>(path, file, mux, config);
}

}  // namespace record
