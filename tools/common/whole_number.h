// Whole numbers written in full in a command-line option or a host script
// word: the text holds the number and nothing else (no spaces, no plus sign).
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace tools {

enum class NumberForm {
  Digits,       // decimal digits only
  Signed,       // decimal with an optional minus
  SignedOrHex,  // decimal with an optional minus, or 0x and hexadecimal digits
};

inline std::optional<long long> ParseWhole(std::string_view text, NumberForm form) {
  int base = 10;
  if (form == NumberForm::SignedOrHex && text.size() > 2 && text[0] == '0' &&
      (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  bool minus = !text.empty() && text[0] == '-';
  if (minus && (base == 16 || form == NumberForm::Digits)) return std::nullopt;
  if (text.size() <= size_t{minus}) return std::nullopt;
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// ParseWhole within [low, high].
inline std::optional<long long> ParseWhole(std::string_view text, NumberForm form, long long low,
                                           long long high) {
  std::optional<long long> value = ParseWhole(text, form);
  if (value && (*value < low || *value > high)) return std::nullopt;
  return value;
}

}  // namespace tools
