// A directory is listed again only when its device, inode, modification or
// change time differ from those it had when listed last. File times advance
// by clock ticks (by two seconds on some file systems), so a change in the
// tick of a listing could leave them as they were: a listing is kept only
// when both times are two seconds old or more, so that any later change,
// setting the modification time back included, gives a later change time.
#include "kernel/dir_listings.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kernel {
namespace {

constexpr time_t kSettledSeconds = 2;

struct Listing {
  struct stat state {};
  std::vector<std::string> names;  // as the directory gave them
};

std::unordered_map<std::string, Listing> g_listings;  // by directory

bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
           return up(x) == up(y);
         });
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SameState(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && SameTime(a.st_mtim, b.st_mtim) &&
         SameTime(a.st_ctim, b.st_ctim);
}

bool Settled(const struct stat& state) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - state.st_mtim.tv_sec >= kSettledSeconds &&
         now.tv_sec - state.st_ctim.tv_sec >= kSettledSeconds;
}

// Lists dir into listing; false when it cannot be read.
bool Read(const std::string& dir, Listing& listing) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  while (dirent* e = readdir(d)) listing.names.emplace_back(e->d_name);
  closedir(d);
  return true;
}

std::string FirstMatch(const Listing& listing, const std::string& name) {
  const std::string* best = nullptr;
  for (const std::string& entry : listing.names)
    if (AsciiEqualNoCase(entry, name) && (!best || entry < *best)) best = &entry;
  return best ? *best : std::string();
}

}  // namespace

std::string MatchEntry(const std::string& dir, const std::string& name) {
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::path(dir) / name, ec)) return name;
  struct stat state {};
  if (stat(dir.c_str(), &state) != 0) return {};
  auto kept = g_listings.find(dir);
  if (kept != g_listings.end() && SameState(kept->second.state, state))
    return FirstMatch(kept->second, name);
  Listing listing{state, {}};
  if (!Read(dir, listing)) return {};
  std::string match = FirstMatch(listing, name);
  if (Settled(state))
    g_listings[dir] = std::move(listing);
  else if (kept != g_listings.end())
    g_listings.erase(kept);
  return match;
}

void ForgetListings() { g_listings.clear(); }

}  // namespace kernel
