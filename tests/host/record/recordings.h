// Recordings read back with the formats' own libraries, frame by frame: each
// frame the whole picture it shows and its duration in milliseconds.
#pragma once

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "win16/run.h"
#include "tests/support/scratch_dir.h"

namespace recordtest {

namespace fs = std::filesystem;

struct Frame {
  run::RgbImage image;
  int64_t durationMs = 0;
};

inline std::vector<Frame> ReadFolder(const fs::path& dir) {
  std::vector<Frame> frames;
  std::ifstream list(dir / "frames.txt");
  std::string name;
  for (int64_t ms; list >> name >> ms;) {
    Frame frame;
    frame.durationMs = ms;
    EXPECT_TRUE(run::ReadPng((dir / name).string(), &frame.image)) << name;
    frames.push_back(std::move(frame));
  }
  return frames;
}

// How a reader keeps frames that show what the frame before them shows (a
// frame too long for the format continued, or the only one): each as it is,
// or joined to the one before, so that a long recording holds only its
// distinct pictures in memory.
enum class Continuations { Kept, Joined };

inline void AddFrame(std::vector<Frame>* frames, const run::RgbImage& canvas, int64_t durationMs,
                     Continuations continuations) {
  if (continuations == Continuations::Joined && !frames->empty() &&
      frames->back().image.rgb == canvas.rgb)
    frames->back().durationMs += durationMs;
  else
    frames->push_back({canvas, durationMs});
}

// What a WebP file says of itself beside its frames.
struct WebpFacts {
  bool animated = false;
  uint32_t loopCount = 1;
};

// Each WebP frame drawn over the canvas, as its disposal (none) and blending
// (none) say; the durations are added up in 64 bits.
inline std::vector<Frame> ReadWebp(const fs::path& path, WebpFacts* facts = nullptr,
                                   Continuations continuations = Continuations::Kept) {
  std::string bytes = testsupport::ReadFile(path);
  WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  std::vector<Frame> frames;
  WebPDemuxer* demux = WebPDemux(&data);
  if (!demux) return frames;
  if (facts) {
    facts->animated = WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG;
    facts->loopCount = WebPDemuxGetI(demux, WEBP_FF_LOOP_COUNT);
  }
  int width = static_cast<int>(WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH));
  int height = static_cast<int>(WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT));
  run::RgbImage canvas{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
  WebPIterator at;
  if (WebPDemuxGetFrame(demux, 1, &at)) {
    do {
      EXPECT_EQ(at.dispose_method, WEBP_MUX_DISPOSE_NONE);
      EXPECT_EQ(at.blend_method, WEBP_MUX_NO_BLEND);
      int w = 0, h = 0;
      uint8_t* rgb = WebPDecodeRGB(at.fragment.bytes, at.fragment.size, &w, &h);
      if (!rgb) {
        ADD_FAILURE() << "frame " << at.frame_num << " of " << path << " cannot be decoded";
        break;
      }
      for (int y = 0; y < h; ++y)
        std::copy_n(rgb + size_t(y) * w * 3, size_t(w) * 3,
                    &canvas.rgb[(size_t(at.y_offset + y) * width + at.x_offset) * 3]);
      WebPFree(rgb);
      AddFrame(&frames, canvas, at.duration, continuations);
    } while (WebPDemuxNextFrame(&at));
    WebPDemuxReleaseIterator(&at);
  }
  WebPDemuxDelete(demux);
  return frames;
}

// Each GIF image drawn over the canvas, as its disposal (none) says.
inline std::vector<Frame> ReadGif(const fs::path& path,
                                  Continuations continuations = Continuations::Kept) {
  std::vector<Frame> frames;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return frames;
  if (DGifSlurp(gif) == GIF_OK) {
    run::RgbImage canvas{gif->SWidth, gif->SHeight,
                         std::vector<uint8_t>(size_t(gif->SWidth) * gif->SHeight * 3)};
    for (int i = 0; i < gif->ImageCount; ++i) {
      const SavedImage& part = gif->SavedImages[i];
      const GifImageDesc& at = part.ImageDesc;
      const ColorMapObject* map = at.ColorMap ? at.ColorMap : gif->SColorMap;
      for (int y = 0; y < at.Height; ++y)
        for (int x = 0; x < at.Width; ++x) {
          const GifColorType& c = map->Colors[part.RasterBits[y * at.Width + x]];
          uint8_t* p = &canvas.rgb[(size_t(at.Top + y) * canvas.width + at.Left + x) * 3];
          p[0] = c.Red, p[1] = c.Green, p[2] = c.Blue;
        }
      GraphicsControlBlock control;
      DGifSavedExtensionToGCB(gif, i, &control);
      EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
      AddFrame(&frames, canvas, control.DelayTime * int64_t{10}, continuations);
    }
  }
  DGifCloseFile(gif, &error);
  return frames;
}

}  // namespace recordtest
