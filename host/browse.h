// Walking through files in the real window: the files named or dropped at
// once, in their order, or else the files of the shown file's folder that
// Dorvik can show, by name without regard to case. Both ways go round.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

// Whether Dorvik takes the file for a script: the first three characters
// after the last dot of its name are "rud" in any case.
bool IsScriptName(const std::string& path);
// Whether a line of the file, without the blanks and tabs around it, is
// "Rud Data" in any case: the line the script loader looks for.
bool HasScriptHeader(const std::string& path);
// Whether Dorvik can show the file: a script (".rud") that holds its header
// line, or else a picture whose first bytes are a bitmap's or a container's.
bool Showable(const std::string& path);

// The file to show for a FILE: a folder stands for its first showable file;
// nothing when it has none.
std::optional<std::string> FileToShow(const std::string& path);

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
};

}  // namespace host
