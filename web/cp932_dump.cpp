/*
 * Both directions go through the run converter and are written as hex, so a control byte or line
 * break in the data cannot split a line.
 */
#include "web/cp932_dump.h"

#include <cstdio>

#include "win16/run.h"

namespace web {
namespace {

std::string Hex(const std::string& bytes) {
  std::string out;
  char two[3];
  // Unsigned, because where char is signed 0x81 would widen to a negative int and print as FF.
  for (unsigned char b : bytes) {
    std::snprintf(two, sizeof two, "%02X", b);
    out += two;
  }
  return out;
}

std::string Utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += char(c);
  } else if (c < 0x800) {
    s += char(0xC0 | c >> 6), s += char(0x80 | (c & 0x3F));
  } else {
    // Three bytes reach U+FFFF, where the caller stops: U+3042 gives E3 81 82.
    s += char(0xE0 | c >> 12), s += char(0x80 | (c >> 6 & 0x3F)), s += char(0x80 | (c & 0x3F));
  }
  return s;
}

bool IsLead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

std::string DumpCodePage() {
  std::string out;
  auto decode = [&out](const std::string& code) {
    out += Hex(code) + " " + Hex(run::Cp932ToUtf8(code)) + "\n";
  };
  for (int b = 0; b < 256; ++b)
    if (!IsLead(b)) decode(std::string(1, char(b)));
  for (int lead = 0x81; lead <= 0xFC; ++lead)
    if (IsLead(lead))
      for (int trail = 0; trail < 256; ++trail) decode({char(lead), char(trail)});
  for (char32_t c = 1; c <= 0xFFFF; ++c) {
    // Surrogates have no valid UTF-8 form.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::optional<std::string> code = run::Utf8ToCp932(Utf8Of(c));
    // A dash marks a character the converter gives no code for.
    out += "U+" + Hex({char(c >> 8), char(c & 0xFF)}) + " " + (code ? Hex(*code) : "-") + "\n";
  }
  return out;
}

}  // namespace web
