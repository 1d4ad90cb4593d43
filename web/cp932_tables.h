// The code page 932 tables of the browser build, made from the native
// converter at build time (cp932-tables).
#pragma once

#include <cstddef>
#include <cstdint>

namespace web {

struct CodeAndChar {
  uint16_t code;  // one byte, or lead byte << 8 | trail byte
  uint32_t character;
};
// Every code that decodes to one character, by code.
extern const CodeAndChar kCp932Decode[];
extern const size_t kCp932DecodeSize;
// Each decoded character's preferred code, by character.
extern const CodeAndChar kCp932Encode[];
extern const size_t kCp932EncodeSize;

}  // namespace web
