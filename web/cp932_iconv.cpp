// The C library's converter for the browser build: emscripten's C library
// knows Shift_JIS but not code page 932, so conversions between code page 932
// and UTF-32LE (the only ones the platform asks for) come from tables made
// from the native converter. It behaves as the native one does where the
// platform looks: stops with EILSEQ at a code without a counterpart, EINVAL
// at a lead byte that ends the input, E2BIG when the output is full.
#include <iconv.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "web/cp932_tables.h"

namespace {

enum class Direction { Decode, Encode };
Direction g_decode = Direction::Decode;
Direction g_encode = Direction::Encode;

bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The entry of a table sorted by `key` whose key is value, or nullptr.
template <typename Key>
const web::CodeAndChar* Find(const web::CodeAndChar* table, size_t size, Key web::CodeAndChar::*key,
                             uint32_t value) {
  const web::CodeAndChar* end = table + size;
  const web::CodeAndChar* at =
      std::lower_bound(table, end, value,
                       [key](const web::CodeAndChar& entry, uint32_t v) { return entry.*key < v; });
  return at != end && at->*key == value ? at : nullptr;
}

const web::CodeAndChar* FindCode(uint16_t code) {
  return Find(web::kCp932Decode, web::kCp932DecodeSize, &web::CodeAndChar::code, code);
}

const web::CodeAndChar* FindChar(uint32_t c) {
  return Find(web::kCp932Encode, web::kCp932EncodeSize, &web::CodeAndChar::character, c);
}

size_t Fail(int error) {
  errno = error;
  return static_cast<size_t>(-1);
}

size_t Decode(char** in, size_t* inLeft, char** out, size_t* outLeft) {
  while (*inLeft > 0) {
    auto* src = reinterpret_cast<unsigned char*>(*in);
    size_t length = IsLead(src[0]) ? 2 : 1;
    if (*inLeft < length) return Fail(EINVAL);
    const web::CodeAndChar* entry = FindCode(length == 2 ? uint16_t(src[0] << 8 | src[1]) : src[0]);
    if (!entry) return Fail(EILSEQ);
    if (*outLeft < 4) return Fail(E2BIG);
    for (int k = 0; k < 4; ++k) (*out)[k] = static_cast<char>(entry->character >> (8 * k) & 0xFF);
    *out += 4, *outLeft -= 4, *in += length, *inLeft -= length;
  }
  return 0;
}

size_t Encode(char** in, size_t* inLeft, char** out, size_t* outLeft) {
  while (*inLeft > 0) {
    if (*inLeft < 4) return Fail(EINVAL);
    auto* src = reinterpret_cast<unsigned char*>(*in);
    uint32_t c = src[0] | src[1] << 8 | src[2] << 16 | uint32_t(src[3]) << 24;
    const web::CodeAndChar* entry = FindChar(c);
    if (!entry) return Fail(EILSEQ);
    size_t length = entry->code > 0xFF ? 2 : 1;
    if (*outLeft < length) return Fail(E2BIG);
    if (length == 2) *(*out)++ = static_cast<char>(entry->code >> 8);
    *(*out)++ = static_cast<char>(entry->code & 0xFF);
    *outLeft -= length, *in += 4, *inLeft -= 4;
  }
  return 0;
}

}  // namespace

extern "C" {

iconv_t iconv_open(const char* to, const char* from) {
  if (!strcasecmp(to, "UTF-32LE") && !strcasecmp(from, "CP932")) return &g_decode;
  if (!strcasecmp(to, "CP932") && !strcasecmp(from, "UTF-32LE")) return &g_encode;
  errno = EINVAL;
  return reinterpret_cast<iconv_t>(-1);
}

size_t iconv(iconv_t cd, char** in, size_t* inLeft, char** out, size_t* outLeft) {
  if (!in || !*in) return 0;  // a reset: the converter keeps no state
  return *static_cast<Direction*>(cd) == Direction::Decode ? Decode(in, inLeft, out, outLeft)
                                                           : Encode(in, inLeft, out, outLeft);
}

int iconv_close(iconv_t) { return 0; }

}  // extern "C"
