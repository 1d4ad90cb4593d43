// Walking through files in the real window: the files named or dropped at
// once, in their order, or else the files of the shown file's folder that
// Dorvik can show, by name without regard to case. Both ways go round.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {

// Whether Dorvik can show the file: a script (".rud") that holds its header
// line, or else a picture whose first bytes are a bitmap's or a container's
// (tools/common/file_kind.h).
bool Showable(const std::string& path);

// The files of one folder that Dorvik can show and whose names code page 932
// spells, in browsing order. The folder is listed once and again only when its
// modification time has changed (or was too recent to tell a later change by).
// Names code page 932 cannot spell are skipped; standard error says so once
// for each folder in a run.
class FolderFiles {
 public:
  const std::vector<std::string>& Of(const std::string& folder);

 private:
  void List();

  std::string folder_;
  std::optional<std::filesystem::file_time_type> modified_;  // nothing: list again
  std::vector<std::string> files_;
};

// The file to show for a FILE: a folder stands for its first showable file;
// nothing when it has none.
std::optional<std::string> FileToShow(const std::string& path, FolderFiles& folders);

class Browser {
 public:
  // Several files are walked in their order (a folder stands for its first
  // showable file); one walks its folder.
  void Start(const std::vector<std::string>& files);
  // The file after (+1) or before (-1) the current one, or the current one
  // again (0), which becomes the current one; nothing when there is none.
  std::optional<std::string> Step(int direction);

 private:
  std::vector<std::string> files_;  // empty: the current file's folder
  size_t index_ = 0;
  std::string current_;
  FolderFiles folders_;
};

}  // namespace host
