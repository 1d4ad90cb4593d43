// The writer of each format (one file each), behind OpenFrameWriter.
#pragma once

#include "host/record/frame_writer.h"

namespace record {

std::unique_ptr<FrameWriter> OpenPngFolder(const std::string& dir, std::string* error);
std::unique_ptr<FrameWriter> OpenWebp(const std::string& path, int width, int height,
                                      std::string* error);
std::unique_ptr<FrameWriter> OpenGif(const std::string& path, int width, int height,
                                     std::string* error);

}  // namespace record
