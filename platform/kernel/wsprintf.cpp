// wsprintf: the conversions of printf without floating point, into at most
// 1024 bytes with the terminating zero.
#include <cstring>
#include <string>

#include "win16/kernel.h"

namespace {

constexpr size_t kMaxOutput = 1024;

// Holds one parsed conversion. Precision -1 means that none was given, which differs from an
// explicit 0.
struct Spec {
  bool left = false, zero = false, alternate = false, isLong = false;
  int width = 0;
  int precision = -1;
};

// Pads body to the width but never cuts it. The first signLength characters stay ahead of the
// zeros: "-42" in width 5 with signLength 1 gives "-0042". Left alignment wins over zero fill.
void Pad(std::string& out, const std::string& body, const Spec& spec, size_t signLength) {
  size_t len = body.size();
  size_t width = size_t(spec.width);
  if (len >= width) {
    out += body;
  } else if (spec.left) {
    out += body;
    out.append(width - len, ' ');
  } else if (spec.zero) {
    out.append(body, 0, signLength);
    out.append(width - len, '0');
    out.append(body, signLength);
  } else {
    out.append(width - len, ' ');
    out += body;
  }
}

// The loop yields nothing for value 0, so "0" is added only when no precision was given; precision
// 0 leaves it empty. Value 7 with precision 3 gives "007".
std::string Digits(uint32_t value, unsigned base, bool upper, int precision) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string d;
  while (value) {
    d.insert(d.begin(), set[value % base]);
    value /= base;
  }
  if (precision < 0 && d.empty()) d = "0";
  if (precision > 0 && d.size() < size_t(precision)) d.insert(0, precision - d.size(), '0');
  return d;
}

}  // namespace

int wvsprintf(LPSTR out, LPCSTR format, va_list args) {
  std::string r;
  // The limit is checked between conversions only, so the last one may overshoot it; the resize
  // after the loop cuts the excess.
  for (const char* p = format; *p && r.size() < kMaxOutput; ++p) {
    if (*p != '%') {
      r += *p;
      continue;
    }
    Spec spec;
    // Zeros count as flags only before the first width digit: "%010d" sets the zero flag and then
    // reads width 10.
    for (++p; *p == '-' || *p == '0' || *p == '#'; ++p) {
      if (*p == '-') spec.left = true;
      if (*p == '0') spec.zero = true;
      if (*p == '#') spec.alternate = true;
    }
    for (; *p >= '0' && *p <= '9'; ++p) spec.width = spec.width * 10 + (*p - '0');
    if (*p == '.') {
      spec.precision = 0;
      for (++p; *p >= '0' && *p <= '9'; ++p) spec.precision = spec.precision * 10 + (*p - '0');
    }
    if (*p == 'l' || *p == 'L')
      spec.isLong = true, ++p;
    else if (*p == 'h')
      ++p;
    if (spec.width > int(kMaxOutput)) spec.width = int(kMaxOutput);
    // As in printf, a precision cancels zero fill: 7 under "%05.3d" becomes two spaces and "007".
    if (spec.precision >= 0) spec.zero = false;
    switch (*p) {
      case 'd':
      case 'i': {
        // Without an l the value is cut to the 16 bits of a Win16 int, so 40000 prints as -25536.
        int32_t v = spec.isLong ? va_arg(args, int32_t) : int16_t(va_arg(args, int));
        // Negates in unsigned arithmetic, because the lowest int32_t has no positive counterpart;
        // it gives 2147483648.
        uint32_t magnitude = v < 0 ? 0u - uint32_t(v) : uint32_t(v);
        std::string body = (v < 0 ? "-" : "") + Digits(magnitude, 10, false, spec.precision);
        Pad(r, body, spec, v < 0);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        uint32_t v = spec.isLong ? va_arg(args, uint32_t) : uint16_t(va_arg(args, unsigned));
        unsigned base = *p == 'u' ? 10 : 16;
        std::string prefix = spec.alternate && base == 16 && v ? (*p == 'x' ? "0x" : "0X") : "";
        // Passing the prefix length as signLength puts the zeros after "0x": 255 under "%#06x"
        // gives "0x00ff". A zero value gets no prefix.
        Pad(r, prefix + Digits(v, base, *p == 'X', spec.precision), spec, prefix.size());
        break;
      }
      case 'c':
        Pad(r, std::string(1, char(va_arg(args, int))), spec, 0);
        break;
      case 's': {
        const char* s = va_arg(args, const char*);
        if (!s) s = "(null)";
        size_t len = std::strlen(s);
        // Precision is an upper limit for strings and never lengthens them.
        if (spec.precision >= 0 && size_t(spec.precision) < len) len = size_t(spec.precision);
        Pad(r, std::string(s, len), spec, 0);
        break;
      }
      case '\0':
        // Steps back so that the loop's own increment lands on the terminating zero again instead
        // of beyond it.
        --p;  // a lone '%' at the end
        break;
      default:  // "%%" and unknown conversions show the character itself
        r += *p;
        break;
    }
  }
  // Keeps at most 1023 characters, which with the zero makes 1024 bytes; the caller's buffer must
  // have room for them.
  if (r.size() >= kMaxOutput) r.resize(kMaxOutput - 1);
  std::memcpy(out, r.c_str(), r.size() + 1);
  return int(r.size());
}

int wsprintf(LPSTR out, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  int n = wvsprintf(out, format, args);
  va_end(args);
  return n;
}
