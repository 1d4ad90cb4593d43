#include "host/browse.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>

#include "host/dos_path.h"
#include "tools/common/file_kind.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// A folder changed less than this before it was listed may change again
// within the same tick of the file system's clock, which its modification
// time would not show: it is listed again at the next look.
constexpr auto kSettledAge = std::chrono::seconds(2);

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

// The user hears once in a run of each folder whose files were skipped for
// their names.
void TellSkippedNames(const std::string& folder) {
  static std::set<std::string> told;
  if (told.insert(folder).second)
    std::fprintf(stderr, "dorvik: %s: files whose names code page 932 cannot spell are skipped\n",
                 folder.c_str());
}

}  // namespace

bool Showable(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  if (tools::IsScriptName(path)) return tools::HasScriptHeader(path);
  std::ifstream in(path, std::ios::binary);
  uint8_t head[2] = {};
  in.read(reinterpret_cast<char*>(head), 2);
  return tools::PictureKindOf(head, static_cast<size_t>(in.gcount())) != tools::PictureKind::Other;
}

const std::vector<std::string>& FolderFiles::Of(const std::string& folder) {
  std::error_code ec;
  fs::file_time_type modified = fs::last_write_time(folder, ec);
  if (folder != folder_ || ec || !modified_ || modified != *modified_) {
    folder_ = folder;
    List();
    modified_ = modified;
    if (ec || fs::file_time_type::clock::now() - modified < kSettledAge) modified_.reset();
  }
  return files_;
}

void FolderFiles::List() {
  files_.clear();
  bool skipped = false;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder_, ec)) {
    std::string path = e.path().string();
    if (!Showable(path)) continue;
    if (NameProblem(path)) {
      skipped = true;
      continue;
    }
    files_.push_back(path);
  }
  std::sort(files_.begin(), files_.end(), Before);
  if (skipped) TellSkippedNames(folder_);
}

std::optional<std::string> FileToShow(const std::string& path, FolderFiles& folders) {
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return path;
  const std::vector<std::string>& files = folders.Of(path);
  if (files.empty()) return std::nullopt;
  return files.front();
}

void Browser::Start(const std::vector<std::string>& files) {
  files_.clear();
  index_ = 0;
  current_.clear();
  for (const std::string& file : files)
    if (std::optional<std::string> shown = FileToShow(file, folders_)) files_.push_back(*shown);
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
    index_ = static_cast<size_t>((static_cast<long>(index_) + direction % n + n) % n);
    return files_[index_];
  }
  if (current_.empty()) return std::nullopt;
  if (direction == 0) return current_;
  // The current file may be gone, or not showable: its place in the order
  // is where it would stand.
  fs::path folder = fs::path(current_).parent_path();
  const std::vector<std::string>& files = folders_.Of(folder.empty() ? "." : folder.string());
  if (files.empty()) return std::nullopt;
  auto after = std::upper_bound(files.begin(), files.end(), current_, Before);
  auto before = std::lower_bound(files.begin(), files.end(), current_, Before);
  if (direction > 0)
    current_ = after == files.end() ? files.front() : *after;
  else
    current_ = before == files.begin() ? files.back() : *(before - 1);
  return current_;
}

}  // namespace host
