// thumbnail: a small PNG of what Dorvik shows for a picture or a script, for
// file managers' thumbnail services (share/thumbnailers/dorvik.thumbnailer).
#pragma once

#include <string>

#include "win16/run.h"

namespace picpack {

constexpr int kThumbnailSize = 256;

// The image with its longest side `size`: a larger one reduced (each pixel
// the average of the ones it covers), a smaller one enlarged by the largest
// whole step that fits (each pixel a square), or left as it is.
run::RgbImage ScaleToThumbnail(const run::RgbImage& image, int size);

// Writes the thumbnail of `input` to `output` (PNG): a picture as Dorvik's
// reader shows it, a script (.rud) as its host window shows it after a moment
// of play on the virtual clock, cut to the script's picture. 1, and no file,
// when Dorvik cannot show it.
int Thumbnail(const std::string& input, const std::string& output, int size);

}  // namespace picpack
