// What `info` says of one file: its header fields and Dorvik's verdict.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "bitmap_file.h"

namespace picpack {

// `head` is the file's first kFieldsEnd bytes (all of a shorter file) and
// fileSize its length. Needs the reader started (StartReader).
nlohmann::ordered_json Describe(const std::string& path, const Bytes& head, uint64_t fileSize);

}  // namespace picpack
