// Included before every source of the browser build: what the C++ library of
// emscripten 3.1.6 lacks of C++20, in the form the standard gives it.
#pragma once

#include <bit>
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
