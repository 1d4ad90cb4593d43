// Code page 932 (Shift JIS with the vendor extensions) and Unicode.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kernel {

// Builds the conversion tables now, if not yet; throws std::runtime_error
// with the reason when the C library has no converter for the code page.
void CheckCodePage();
// For tests: the C library's name of the code page (default "CP932"); the
// tables are built again from it when next needed.
void SetCodePageName(const std::string& name);

bool IsLeadByte(unsigned char b);  // 0x81-0x9F, 0xE0-0xFC
// Unicode code points of a code page 932 text; an unmapped character gives
// U+FFFD.
std::u32string Cp932ToUnicode(std::string_view cp932);
std::string Cp932ToUtf8(std::string_view cp932);
// The code point of the UTF-8 sequence at s[i], and i moved past it; false
// (i unchanged) for a malformed, overlong or cut sequence or a surrogate.
bool NextUtf8(std::string_view s, size_t& i, char32_t& cp);
// Nothing when a character has no code page 932 form.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

}  // namespace kernel
