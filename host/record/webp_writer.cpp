// Lossless animated WebP through libwebp's animation encoder, which keeps the
// frames compressed until the file is assembled. It loops for ever.
#include <webp/encode.h>
#include <webp/mux.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/record/writers.h"

namespace record {
namespace {

// Takes over the open file and the encoder and keeps them until Finish or the destructor. The
// encoder is told when each frame starts, not how long it lasts, so timestampMs_ carries the sum
// of the durations so far: frames of 200 and 300 ms are added at 0 and 200, and Finish ends the
// animation at 500.
class WebpWriter final : public FrameWriter {
 public:
  WebpWriter(std::string path, FILE* file, WebPAnimEncoder* encoder, const WebPConfig& config)
      : path_(std::move(path)), file_(file), encoder_(encoder), config_(config) {}
  ~WebpWriter() override {
    WebPAnimEncoderDelete(encoder_);
    // Null once Finish has closed the file; still open when a recording is dropped before that.
    if (file_) std::fclose(file_);
  }

  bool AddFrame(const run::RgbImage& frame, const RECT&, long durationMs) override {
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return Fail(path_ + ": libwebp is not the version built for");
    // Makes the import fill the ARGB buffer that lossless coding works from, not YUV planes.
    picture.use_argb = 1;
    picture.width = frame.width;
    picture.height = frame.height;
    bool ok = WebPPictureImportRGB(&picture, frame.rgb.data(), frame.width * 3) &&
              WebPAnimEncoderAdd(encoder_, &picture, timestampMs_, &config_);
    WebPPictureFree(&picture);
    timestampMs_ += static_cast<int>(durationMs);
    return ok || EncoderFailed();
  }

  bool Finish() override {
    WebPData data;
    WebPDataInit(&data);
    // A null frame adds no picture: its timestamp tells the encoder where the last frame ends.
    if (!WebPAnimEncoderAdd(encoder_, nullptr, timestampMs_, nullptr) ||
        !WebPAnimEncoderAssemble(encoder_, &data))
      return EncoderFailed();
    bool written = std::fwrite(data.bytes, 1, data.size, file_) == data.size;
    WebPDataClear(&data);
    // file_ is cleared before the close so that the destructor cannot close it again. The close
    // can fail too, as buffered bytes may be written only then.
    FILE* file = std::exchange(file_, nullptr);
    if (std::fclose(file) != 0) written = false;
    return written || FailErrno(path_);
  }

 private:
  bool EncoderFailed() {
    const char* why = WebPAnimEncoderGetError(encoder_);
    return Fail(path_ + ": " + (why && *why ? why : "the encoder failed"));
  }

  std::string path_;
  FILE* file_;
  WebPAnimEncoder* encoder_;
  WebPConfig config_;
  int timestampMs_ = 0;
};

}  // namespace

// Frames are encoded with a middle effort: the files stay small and the
// encoding keeps pace with the run.
std::unique_ptr<FrameWriter> OpenWebp(const std::string& path, int width, int height,
                                      std::string* error) {
  WebPConfig config;
  WebPAnimEncoderOptions options;
  if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, 3) ||
      !WebPAnimEncoderOptionsInit(&options)) {
    *error = path + ": libwebp is not the version built for";
    return nullptr;
  }
  options.anim_params.loop_count = 0;
  options.allow_mixed = 0;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    *error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(width, height, &options);
  if (!encoder) {
    // No WebpWriter owns the file yet, so it is closed by hand.
    std::fclose(file);
    *error = path + ": the encoder cannot be made";
    return nullptr;
  }
  return std::make_unique<WebpWriter>(path, file, encoder, config);
}

}  // namespace record
