// Code page 932 conversion through tables built once from the C library's
// converter: every single byte and every lead/trail pair is decoded, and each
// decoded character is encoded back to learn its preferred code.
//
// The converter is asked in bulk: all codes in one buffer, each followed by a
// line feed, and all decoded characters likewise the other way. A call stops
// at a code it cannot convert; that code is marked and the next call goes on
// behind it. The line feeds show where each code's result ends, and a result
// of any other form is asked for alone, as the one-code-a-call way did.
#include "kernel/cp932.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "win16/run.h"

namespace kernel {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Tables {
  std::array<char32_t, 256> single{};   // 0: not a character
  std::array<char32_t, 0x8000> pair{};  // index (lead - 0x80) << 8 | trail
  std::vector<uint16_t> encode;         // by code point: 1 or 2 bytes, 0 for none
};

std::string& CodePageName() {
  static std::string name = "CP932";
  return name;
}

bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// One open converter, closed with its owner.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == iconv_t(-1))
      throw std::runtime_error(std::string("the C library cannot convert from ") + from + " to " +
                               to + " (iconv_open: " + std::strerror(errno) +
                               "): Japanese texts cannot be read or written");
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts from the start of `in` as far as it can; returns the bytes
  // written to `out` and leaves `in` behind the last code converted and
  // `error` the reason it stopped (0 at the end).
  size_t Convert(const char*& in, size_t inLeft, char* out, size_t outSize, int& error) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    char* dst = out;
    size_t dstLeft = outSize;
    error = iconv(cd_, &src, &inLeft, &dst, &dstLeft) == size_t(-1) ? errno : 0;
    in = src;
    return outSize - dstLeft;
  }

 private:
  iconv_t cd_;
};

// Converts each of `codes` (byte strings of one code each, `lineFeed` the
// line feed in the same form) and hands each
// code's result to `take(index, result)`; a code that cannot be converted
// gets nothing, and `one(index)` converts a code alone when its result in bulk
// is not of the form `parse` accepts. `parse` reads
// one code's result from the front of the output and returns its length
// (the line feed behind it included), or 0.
template <typename Parse, typename Take, typename One>
void ConvertAll(Converter& converter, const std::vector<std::string>& codes,
                std::string_view lineFeed, Parse parse, Take take, One one) {
  std::string in;
  std::vector<size_t> start;
  for (const std::string& code : codes) {
    start.push_back(in.size());
    in += code;
    in += lineFeed;
  }
  start.push_back(in.size());
  std::vector<char> out(4 * in.size() + 16);  // each byte gives at most one character
  size_t k = 0;
  while (k < codes.size()) {
    const char* from = in.data() + start[k];
    int error;
    size_t written = converter.Convert(from, in.size() - start[k], out.data(), out.size(), error);
    size_t consumed = static_cast<size_t>(from - in.data());
    size_t at = 0;
    while (k < codes.size() && start[k + 1] <= consumed) {
      size_t length = parse(out.data() + at, written - at);
      if (length == 0) break;
      take(k, std::string_view(out.data() + at, length));
      at += length;
      k++;
    }
    if (k == codes.size()) break;
    // Stopped at this code: it has no counterpart, as it would have alone. Or
    // its result had another form: it is asked alone.
    if (!(error == EILSEQ && consumed == start[k])) one(k);
    k++;
  }
}

Tables BuildTables() {
  Tables t;
  Converter dec("UTF-32LE", CodePageName().c_str());
  Converter enc(CodePageName().c_str(), "UTF-32LE");

  // One code a call, for what the bulk conversion leaves out.
  auto decodeOnce = [&](const std::string& code) -> char32_t {
    char32_t out[2] = {0, 0};
    const char* in = code.data();
    int error;
    size_t n = dec.Convert(in, code.size(), reinterpret_cast<char*>(out), sizeof out, error);
    return in == code.data() + code.size() && n == sizeof(char32_t) ? out[0] : 0;
  };
  auto encodeOnce = [&](char32_t cp) -> uint16_t {
    unsigned char out[4] = {};
    const char* in = reinterpret_cast<const char*>(&cp);
    int error;
    size_t n = enc.Convert(in, sizeof cp, reinterpret_cast<char*>(out), sizeof out, error);
    if (in != reinterpret_cast<const char*>(&cp) + sizeof cp) return 0;
    if (n == 1) return out[0];
    if (n == 2) return uint16_t(out[0] << 8 | out[1]);
    return 0;
  };

  std::vector<std::string> codes;
  std::vector<char32_t*> slots;
  for (int b = 1; b < 256; ++b) {
    if (IsLeadByte(b)) continue;
    codes.push_back(std::string(1, char(b)));
    slots.push_back(&t.single[b]);
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(lead)) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (!IsTrailByte(trail)) continue;
      codes.push_back({char(lead), char(trail)});
      slots.push_back(&t.pair[(lead - 0x80) << 8 | trail]);
    }
  }
  ConvertAll(
      dec, codes, "\n",
      [](const char* out, size_t left) -> size_t {  // one character, then the line feed
        char32_t cp[2];
        if (left < sizeof cp) return 0;
        std::memcpy(cp, out, sizeof cp);
        return cp[1] == U'\n' ? sizeof cp : 0;
      },
      [&](size_t k, std::string_view result) { std::memcpy(slots[k], result.data(), 4); },
      [&](size_t k) { *slots[k] = decodeOnce(codes[k]); });

  char32_t last = 0;
  for (char32_t cp : t.single) last = std::max(last, cp);
  for (char32_t cp : t.pair) last = std::max(last, cp);
  t.encode.assign(last + 1, 0);
  std::vector<bool> seen(last + 1);
  std::vector<char32_t> characters;
  auto learn = [&](char32_t cp) {
    if (cp && !seen[cp]) seen[cp] = true, characters.push_back(cp);
  };
  for (char32_t cp : t.single) learn(cp);
  for (char32_t cp : t.pair) learn(cp);
  std::vector<std::string> units;
  for (char32_t cp : characters) units.emplace_back(reinterpret_cast<const char*>(&cp), 4);
  ConvertAll(
      enc, units, std::string_view("\n\0\0\0", 4),
      [](const char* out, size_t left) -> size_t {  // one or two bytes, then the line feed
        auto byte = [&](size_t i) { return static_cast<unsigned char>(out[i]); };
        size_t length = left > 0 && IsLeadByte(byte(0)) ? 2 : 1;
        if (left <= length || out[length] != '\n') return 0;
        return length == 1 || IsTrailByte(byte(1)) ? length + 1 : 0;
      },
      [&](size_t k, std::string_view result) {
        auto byte = [&](size_t i) { return static_cast<unsigned char>(result[i]); };
        t.encode[characters[k]] = result.size() == 3 ? uint16_t(byte(0) << 8 | byte(1)) : byte(0);
      },
      [&](size_t k) { t.encode[characters[k]] = encodeOnce(characters[k]); });
  return t;
}

std::unique_ptr<const Tables>& TheTables() {
  static std::unique_ptr<const Tables> tables;
  return tables;
}

const Tables& Get() {
  auto& tables = TheTables();
  if (!tables) tables = std::make_unique<const Tables>(BuildTables());
  return *tables;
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

void CheckCodePage() { Get(); }

void SetCodePageName(const std::string& name) {
  CodePageName() = name;
  TheTables().reset();
}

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
    uint16_t code = cp < t.encode.size() ? t.encode[cp] : 0;
    if (code == 0) return std::nullopt;
    if (code > 0xFF) out += char(code >> 8);
    out += char(code & 0xFF);
  }
  return out;
}

}  // namespace kernel

namespace run {
std::string Cp932ToUtf8(std::string_view cp932) { return kernel::Cp932ToUtf8(cp932); }
std::optional<std::string> Utf8ToCp932(std::string_view utf8) { return kernel::Utf8ToCp932(utf8); }
}  // namespace run
