// How the event log writes a text of the program: UTF-8 in double quotes.
#include "kernel/cp932.h"
#include "win16/run.h"

namespace run {

// A line feed is escaped as \n as well, so that every event stays one line.
std::string QuoteText(std::string_view cp932) {
  std::string out = "\"";
  for (char c : kernel::Cp932ToUtf8(cp932)) {
    switch (c) {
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
        out += c;
    }
  }
  return out + "\"";
}

}  // namespace run
