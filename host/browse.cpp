/*
 * Decides which files can be shown, by name and content, and steps through them in a circle. Start
 * settles the mode: two or more resolved files are kept as a fixed list walked by index, while a
 * single one leaves the list empty and only its path is remembered. In that second mode Step reads
 * the folder afresh at each move, so files added or removed meanwhile are taken into account.
 */
#include "host/browse.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace host {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// By name without regard to case; names that differ only in case by their bytes.
bool Before(const std::string& a, const std::string& b) {
  // The tie-break on the exact name keeps "A.bmp" and "a.bmp" distinct, so the binary searches in
  // Step can tell them apart.
  std::string la = Lower(fs::path(a).filename().string());
  std::string lb = Lower(fs::path(b).filename().string());
  return la != lb ? la < lb : fs::path(a).filename() < fs::path(b).filename();
}

std::vector<std::string> ShowableFilesOf(const fs::path& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  // With ec, a folder that cannot be opened gives an empty list instead of an exception.
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
    if (Showable(e.path().string())) files.push_back(e.path().string());
  std::sort(files.begin(), files.end(), Before);
  return files;
}

}  // namespace

bool IsScriptName(const std::string& path) {
  std::string name = fs::path(path).filename().string();
  size_t dot = name.rfind('.');
  // Only three characters are compared, so "x.rudy" counts as a script too.
  return dot != std::string::npos && Lower(name.substr(dot + 1, 3)) == "rud";
}

bool HasScriptHeader(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    size_t first = line.find_first_not_of(" \t\r");
    size_t last = line.find_last_not_of(" \t\r");
    if (first != std::string::npos && Lower(line.substr(first, last - first + 1)) == "rud data")
      return true;
  }
  return false;
}

bool Showable(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  if (IsScriptName(path)) return HasScriptHeader(path);
  std::ifstream in(path, std::ios::binary);
  char head[2] = {};
  in.read(head, 2);
  // A file shorter than two bytes fails the read, which makes the stream false.
  return in && ((head[0] == 'B' && head[1] == 'M') || (head[0] == 'C' && head[1] == 'S'));
}

std::optional<std::string> FileToShow(const std::string& path) {
  std::error_code ec;
  // A path that is not a folder is returned unchecked, even if nothing exists there.
  if (!fs::is_directory(path, ec)) return path;
  std::vector<std::string> files = ShowableFilesOf(path);
  if (files.empty()) return std::nullopt;
  return files.front();
}

void Browser::Start(const std::vector<std::string>& files) {
  files_.clear();
  index_ = 0;
  current_.clear();
  for (const std::string& file : files)
    if (std::optional<std::string> shown = FileToShow(file)) files_.push_back(*shown);
  // Counts resolved files, not arguments: one file named with an empty folder also browses that
  // file's folder.
  if (files_.size() == 1) {
    current_ = files_.front();
    files_.clear();
  } else if (files_.empty() && !files.empty()) {
    current_ = files.front();
  }
}

std::optional<std::string> Browser::Step(int direction) {
  if (!files_.empty()) {
    long n = static_cast<long>(files_.size());
    // Adding n keeps the sum from going negative: with 3 files at index 0, -1 gives (0 - 1 + 3) %
    // 3 = 2, the last.
    index_ = static_cast<size_t>((static_cast<long>(index_) + direction % n + n) % n);
    return files_[index_];
  }
  if (current_.empty()) return std::nullopt;
  if (direction == 0) return current_;
  // The current file may be gone, or not showable: its place in the order
  // is where it would stand.
  fs::path folder = fs::path(current_).parent_path();
  std::vector<std::string> files = ShowableFilesOf(folder.empty() ? "." : folder);
  if (files.empty()) return std::nullopt;
  // With a.bmp and c.bmp left and b.bmp current but deleted, both searches land on c.bmp: forward
  // takes it, backward takes a.bmp before it.
  auto after = std::upper_bound(files.begin(), files.end(), current_, Before);
  auto before = std::lower_bound(files.begin(), files.end(), current_, Before);
  if (direction > 0)
    current_ = after == files.end() ? files.front() : *after;
  else
    current_ = before == files.begin() ? files.back() : *(before - 1);
  return current_;
}

}  // namespace host
