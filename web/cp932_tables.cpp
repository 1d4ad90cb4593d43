// Native build-time tool of the browser build: writes the code page 932
// tables of this system's converter as C++ source (for the browser build's
// converter), the system font's glyphs that code page 932 can reach, or
// (--dump) every conversion as text.
//   cp932-tables TABLES.cpp FONT.hex SUBSET.hex
//   cp932-tables --dump
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include "web/cp932_dump.h"
#include "win16/run.h"

namespace {

// The code points of a UTF-8 text (the converter's own output: well formed).
std::u32string CodePoints(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char b = utf8[i];
    int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) c = c << 6 | (utf8[i + k] & 0x3F);
    out += c;
    i += extra + 1;
  }
  return out;
}

bool IsLead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

int WriteTables(const char* tablesPath, const char* fontPath, const char* subsetPath) {
  std::map<unsigned, char32_t> decode;  // code -> character
  auto add = [&decode](unsigned code, const std::string& bytes) {
    std::u32string chars = CodePoints(run::Cp932ToUtf8(bytes));
    if (chars.size() == 1 && chars[0] != 0xFFFD) decode[code] = chars[0];
  };
  for (int b = 0; b < 256; ++b)
    if (!IsLead(b)) add(b, std::string(1, char(b)));
  for (int lead = 0x81; lead <= 0xFC; ++lead)
    if (IsLead(lead))
      for (int trail = 0x40; trail <= 0xFC; ++trail)
        add(lead << 8 | trail, {char(lead), char(trail)});
  std::map<char32_t, unsigned> encode;  // character -> its preferred code
  for (const auto& [code, c] : decode) {
    if (encode.count(c)) continue;
    std::optional<std::string> bytes = run::Utf8ToCp932(
        run::Cp932ToUtf8(code > 0xFF ? std::string{char(code >> 8), char(code & 0xFF)}
                                     : std::string(1, char(code))));
    if (!bytes || bytes->empty() || bytes->size() > 2) continue;
    unsigned value = static_cast<unsigned char>((*bytes)[0]);
    if (bytes->size() == 2) value = value << 8 | static_cast<unsigned char>((*bytes)[1]);
    encode[c] = value;
  }
  std::ofstream out(tablesPath);
  out << "// Made by cp932-tables from the native converter: do not edit.\n"
         "#include \"web/cp932_tables.h\"\n\nnamespace web {\n\n"
         "const CodeAndChar kCp932Decode[] = {\n";
  for (const auto& [code, c] : decode)
    out << "    {0x" << std::hex << code << ", 0x" << static_cast<uint32_t>(c) << "},\n";
  out << "};\nconst size_t kCp932DecodeSize = " << std::dec << decode.size() << ";\n\n"
      << "const CodeAndChar kCp932Encode[] = {\n";
  for (const auto& [c, code] : encode)
    out << "    {0x" << std::hex << code << ", 0x" << static_cast<uint32_t>(c) << "},\n";
  out << "};\nconst size_t kCp932EncodeSize = " << std::dec << encode.size()
      << ";\n\n}  // namespace web\n";
  if (!out) return std::perror(tablesPath), 1;

  std::set<char32_t> reachable;
  for (const auto& entry : decode) reachable.insert(entry.second);
  reachable.insert(0xFFFD);
  std::ifstream font(fontPath);
  if (!font) return std::perror(fontPath), 1;
  std::ofstream subset(subsetPath);
  for (std::string line; std::getline(font, line);) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    char32_t c = static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
    if (c < 0x100 || reachable.count(c)) subset << line << '\n';
  }
  if (!subset) return std::perror(subsetPath), 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--dump") {
    std::cout << web::DumpCodePage();
    return 0;
  }
  if (argc != 4) {
    std::cerr << "usage: cp932-tables TABLES.cpp FONT.hex SUBSET.hex | --dump\n";
    return 2;
  }
  return WriteTables(argv[1], argv[2], argv[3]);
}
