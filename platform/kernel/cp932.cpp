// Code page 932 conversion through tables filled from the C library's
// converter as they are needed: the single bytes at once, the pairs of a lead
// byte together, when first decoded; a character's preferred code when first
// encoded. The tables are those of decoding every code and encoding each
// decoded character back, one code a call, without asking for what a run
// never uses.
//
// Codes are decoded in bulk: all of them in one buffer, each followed by a
// line feed. A call stops at a code that has no counterpart; that code is
// marked and the next call goes on behind it. The line feeds show where each
// code's result ends, and a result of any other form is asked for alone.
#include "kernel/cp932.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "win16/run.h"

namespace kernel {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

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

class Tables {
 public:
  Tables()
      : decoder_("UTF-32LE", CodePageName().c_str()),
        encoder_(CodePageName().c_str(), "UTF-32LE") {}

  // The character of a single byte that is no lead byte; 0 for none.
  char32_t Single(unsigned char b) {
    if (!singlesDone_) {
      std::vector<std::string> codes;
      std::vector<char32_t*> slots;
      for (int c = 1; c < 256; ++c) {
        if (IsLeadByte(c)) continue;
        codes.push_back(std::string(1, char(c)));
        slots.push_back(&single_[c]);
      }
      DecodeAll(codes, slots);
      singlesDone_ = true;
    }
    return single_[b];
  }

  // The character of a lead byte and a trail byte; 0 for none.
  char32_t Pair(unsigned char lead, unsigned char trail) {
    std::vector<char32_t>& row = pairs_[lead - 0x80];
    if (row.empty()) {
      row.resize(256);
      std::vector<std::string> codes;
      std::vector<char32_t*> slots;
      for (int t = 0x40; t <= 0xFC; ++t) {
        if (!IsTrailByte(t)) continue;
        codes.push_back({char(lead), char(t)});
        slots.push_back(&row[t]);
      }
      DecodeAll(codes, slots);
    }
    return row[trail];
  }

  // The code (1 or 2 bytes) of a character that some code decodes to; 0 for
  // none. The converter's preferred code is kept when it decodes back to the
  // character; otherwise only when another code decodes to it.
  uint16_t Encode(char32_t cp) {
    auto known = encode_.find(cp);
    if (known != encode_.end()) return known->second;
    uint16_t code = EncodeOnce(cp);
    if (code && Decode(code) != cp && !Decoded().count(cp)) code = 0;
    encode_.emplace(cp, code);
    return code;
  }

 private:
  char32_t Decode(uint16_t code) {
    unsigned char lead = code >> 8, trail = code & 0xFF;
    if (code <= 0xFF) return IsLeadByte(trail) ? 0 : Single(trail);
    return IsLeadByte(lead) && IsTrailByte(trail) ? Pair(lead, trail) : 0;
  }

  // Every character some code decodes to.
  const std::unordered_set<char32_t>& Decoded() {
    if (decoded_.empty()) {
      for (int b = 1; b < 256; ++b)
        if (!IsLeadByte(b) && Single(b)) decoded_.insert(Single(b));
      for (int lead = 0x81; lead <= 0xFC; ++lead)
        for (int trail = 0x40; trail <= 0xFC; ++trail)
          if (IsLeadByte(lead) && IsTrailByte(trail) && Pair(lead, trail))
            decoded_.insert(Pair(lead, trail));
    }
    return decoded_;
  }

  char32_t DecodeOnce(const std::string& code) {
    char32_t out[2] = {0, 0};
    const char* in = code.data();
    int error;
    size_t n = decoder_.Convert(in, code.size(), reinterpret_cast<char*>(out), sizeof out, error);
    return in == code.data() + code.size() && n == sizeof(char32_t) ? out[0] : 0;
  }

  uint16_t EncodeOnce(char32_t cp) {
    unsigned char out[4] = {};
    const char* in = reinterpret_cast<const char*>(&cp);
    int error;
    size_t n = encoder_.Convert(in, sizeof cp, reinterpret_cast<char*>(out), sizeof out, error);
    if (in != reinterpret_cast<const char*>(&cp) + sizeof cp) return 0;
    if (n == 1) return out[0];
    if (n == 2) return uint16_t(out[0] << 8 | out[1]);
    return 0;
  }

  // Decodes each code into its slot, in bulk (see the top of the file).
  void DecodeAll(const std::vector<std::string>& codes, const std::vector<char32_t*>& slots) {
    std::string in;
    std::vector<size_t> start;
    for (const std::string& code : codes) {
      start.push_back(in.size());
      in += code;
      in += '\n';
    }
    start.push_back(in.size());
    std::vector<char32_t> out(in.size() + 1);  // each byte gives at most one character
    size_t k = 0;
    while (k < codes.size()) {
      const char* from = in.data() + start[k];
      int error;
      size_t written =
          decoder_.Convert(from, in.size() - start[k], reinterpret_cast<char*>(out.data()),
                           out.size() * sizeof(char32_t), error) /
          sizeof(char32_t);
      size_t consumed = static_cast<size_t>(from - in.data());
      // Each code fully taken in gave one character and the line feed.
      for (size_t at = 0; k < codes.size() && start[k + 1] <= consumed; at += 2, k++) {
        if (at + 1 >= written || out[at + 1] != U'\n') break;
        *slots[k] = out[at];
      }
      if (k == codes.size()) break;
      // Stopped at this code: it has no counterpart, as it would have alone.
      // Or its result had another form: it is asked alone.
      if (!(error == EILSEQ && consumed == start[k])) *slots[k] = DecodeOnce(codes[k]);
      k++;
    }
  }

  Converter decoder_, encoder_;
  bool singlesDone_ = false;
  std::array<char32_t, 256> single_{};  // 0: not a character
  // By lead byte - 0x80, the characters of each trail byte (0: none); a row
  // is made when first decoded.
  std::array<std::vector<char32_t>, 0x80> pairs_;
  std::unordered_map<char32_t, uint16_t> encode_;
  std::unordered_set<char32_t> decoded_;
};

std::unique_ptr<Tables>& TheTables() {
  static std::unique_ptr<Tables> tables;
  return tables;
}

Tables& Get() {
  auto& tables = TheTables();
  if (!tables) tables = std::make_unique<Tables>();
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

}  // namespace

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

void CheckCodePage() { Get(); }  // opens the converters

void SetCodePageName(const std::string& name) {
  CodePageName() = name;
  TheTables().reset();
}

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

std::u32string Cp932ToUnicode(std::string_view s) {
  Tables& t = Get();
  std::u32string out;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char b = s[i];
    if (!IsLeadByte(b)) {
      char32_t cp = t.Single(b);
      out += (cp || b == 0) ? cp : kReplacement;
    } else if (i + 1 < s.size() && IsTrailByte(s[i + 1])) {
      char32_t cp = t.Pair(b, (unsigned char)s[++i]);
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
  Tables& t = Get();
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp;
    if (!NextUtf8(utf8, i, cp)) return std::nullopt;
    if (cp == 0) {
      out += '\0';
      continue;
    }
    uint16_t code = t.Encode(cp);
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
