// Code page 932 conversion through tables built once from the C library's
// converter: every single byte and every lead/trail pair is decoded, and each
// decoded character is encoded back to learn its preferred code.
#include "kernel/cp932.h"

#include <iconv.h>

#include <array>
#include <unordered_map>

#include "win16/run.h"

namespace kernel {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Tables {
  std::array<char32_t, 256> single{};             // 0: not a character
  std::array<char32_t, 0x8000> pair{};            // index (lead - 0x80) << 8 | trail
  std::unordered_map<char32_t, uint16_t> encode;  // code point -> 1 or 2 bytes
};

bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Decodes one sequence with iconv; 0 when it is not one character.
char32_t DecodeOnce(iconv_t cd, const char* in, size_t len) {
  char32_t out[2] = {0, 0};
  char* src = const_cast<char*>(in);
  char* dst = reinterpret_cast<char*>(out);
  size_t srcLeft = len, dstLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1) || srcLeft != 0 ||
      dstLeft != sizeof out - sizeof(char32_t))
    return 0;
  return out[0];
}

// The bytes iconv prefers for a code point; 0 when it has none.
uint16_t EncodeOnce(iconv_t cd, char32_t cp) {
  unsigned char out[4] = {};
  char* src = reinterpret_cast<char*>(&cp);
  char* dst = reinterpret_cast<char*>(out);
  size_t srcLeft = sizeof cp, dstLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) return 0;
  size_t n = sizeof out - dstLeft;
  if (n == 1) return out[0];
  if (n == 2) return uint16_t(out[0] << 8 | out[1]);
  return 0;
}

Tables BuildTables() {
  Tables t;
  iconv_t dec = iconv_open("UTF-32LE", "CP932");
  iconv_t enc = iconv_open("CP932", "UTF-32LE");
  if (dec == iconv_t(-1) || enc == iconv_t(-1)) return t;
  for (int b = 0; b < 256; ++b) {
    if (IsLeadByte(b)) continue;
    char c = char(b);
    t.single[b] = b == 0 ? 0 : DecodeOnce(dec, &c, 1);
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(lead)) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (!IsTrailByte(trail)) continue;
      char s[2] = {char(lead), char(trail)};
      t.pair[(lead - 0x80) << 8 | trail] = DecodeOnce(dec, s, 2);
    }
  }
  auto learn = [&](char32_t cp) {
    if (cp && !t.encode.count(cp)) {
      uint16_t code = EncodeOnce(enc, cp);
      if (code) t.encode.emplace(cp, code);
    }
  };
  for (char32_t cp : t.single) learn(cp);
  for (char32_t cp : t.pair) learn(cp);
  iconv_close(dec);
  iconv_close(enc);
  return t;
}

const Tables& Get() {
  static const Tables tables = BuildTables();
  return tables;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | cp >> 6);
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | cp >> 12);
    out += char(0x80 | (cp >> 6 & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | cp >> 18);
    out += char(0x80 | (cp >> 12 & 0x3F));
    out += char(0x80 | (cp >> 6 & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// The next code point of a UTF-8 text; false for a malformed sequence.
bool NextUtf8(std::string_view s, size_t& i, char32_t& cp) {
  unsigned char b = s[i];
  int extra = b < 0x80             ? 0
              : (b & 0xE0) == 0xC0 ? 1
              : (b & 0xF0) == 0xE0 ? 2
              : (b & 0xF8) == 0xF0 ? 3
                                   : -1;
  if (extra < 0 || i + extra >= s.size()) return false;
  cp = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char c = s[i + k];
    if ((c & 0xC0) != 0x80) return false;
    cp = cp << 6 | (c & 0x3F);
  }
  static const char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += extra + 1;
  return true;
}

}  // namespace

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

std::u32string Cp932ToUnicode(std::string_view s) {
  const Tables& t = Get();
  std::u32string out;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char b = s[i];
    if (!IsLeadByte(b)) {
      char32_t cp = t.single[b];
      out += (cp || b == 0) ? cp : kReplacement;
    } else if (i + 1 < s.size() && IsTrailByte(s[i + 1])) {
      char32_t cp = t.pair[(b - 0x80) << 8 | (unsigned char)s[++i]];
      out += cp ? cp : kReplacement;
    } else {
      out += kReplacement;  // a lead byte without its trail byte
    }
  }
  return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
  std::string out;
  for (char32_t cp : Cp932ToUnicode(cp932)) AppendUtf8(out, cp);
  return out;
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
  const Tables& t = Get();
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp;
    if (!NextUtf8(utf8, i, cp)) return std::nullopt;
    if (cp == 0) {
      out += '\0';
      continue;
    }
    auto it = t.encode.find(cp);
    if (it == t.encode.end()) return std::nullopt;
    if (it->second > 0xFF) out += char(it->second >> 8);
    out += char(it->second & 0xFF);
  }
  return out;
}

}  // namespace kernel

namespace run {
std::string Cp932ToUtf8(std::string_view cp932) { return kernel::Cp932ToUtf8(cp932); }
std::optional<std::string> Utf8ToCp932(std::string_view utf8) { return kernel::Utf8ToCp932(utf8); }
}  // namespace run
