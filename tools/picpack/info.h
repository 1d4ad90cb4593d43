// What `info` says of one file: its header fields and Dorvik's verdict.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "bitmap_file.h"

namespace picpack {

// Needs the reader started (StartReader).
nlohmann::ordered_json Describe(const std::string& path, const Bytes& file);

}  // namespace picpack
