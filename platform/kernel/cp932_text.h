// Rules of code page 932 texts: only single-byte letters have a case, and the
// trail byte of a double-byte character is never a letter or a separator.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kernel {

// <0, 0 or >0, comparing single-byte letters without regard to case.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualNoCase(std::string_view a, std::string_view b);
void ToUpper(std::string& text);
// The longest length of at most n bytes that does not split a double-byte
// character of text.
size_t CutLength(std::string_view text, size_t n);

}  // namespace kernel
