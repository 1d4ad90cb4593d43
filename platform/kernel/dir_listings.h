// Host directory entries matched without regard to the case of ASCII letters,
// with each directory's listing kept while the directory stays as it was.
#pragma once

#include <string>

namespace kernel {

// The entry of dir named name without regard to case: the exact name when it
// exists, else the first matching name in sorted order; empty if none.
std::string MatchEntry(const std::string& dir, const std::string& name);
// Forgets the kept listings (a new run).
void ForgetListings();

}  // namespace kernel
