// How the event log writes a text: UTF-8 in double quotes, escaped so that
// every event stays one line of valid UTF-8.
#include "kernel/cp932.h"
#include "win16/run.h"

namespace run {

std::string EscapeText(std::string_view utf8) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    size_t start = i;
    char32_t cp;
    if (!kernel::NextUtf8(utf8, i, cp)) {
      unsigned char b = utf8[i++];
      out += {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
      continue;
    }
    switch (cp) {
      case 0:
        out += "\\x00";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += utf8.substr(start, i - start);
    }
  }
  return out;
}

std::string QuoteUtf8(std::string_view utf8) { return "\"" + EscapeText(utf8) + "\""; }

std::string QuoteText(std::string_view cp932) { return QuoteUtf8(kernel::Cp932ToUtf8(cp932)); }

}  // namespace run
