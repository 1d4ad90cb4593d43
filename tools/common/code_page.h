// Whether a UTF-8 text has a code page 932 form, the code page Dorvik reads,
// and the one wording of why not.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "win16/run.h"

namespace tools {

// Nothing when code page 932 spells utf8; else `"SHOWN" cannot be written in
// code page 932`, with shown quoted as the event log quotes texts.
inline std::optional<std::string> Cp932Problem(std::string_view utf8, std::string_view shown) {
  if (run::Utf8ToCp932(utf8)) return std::nullopt;
  return run::QuoteUtf8(shown) + " cannot be written in code page 932";
}

inline std::optional<std::string> Cp932Problem(std::string_view utf8) {
  return Cp932Problem(utf8, utf8);
}

}  // namespace tools
