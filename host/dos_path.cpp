#include "host/dos_path.h"

#include <filesystem>

#include "tools/common/code_page.h"
#include "win16/run.h"

namespace host {
namespace {

bool Fits(const std::string& dos) { return dos.size() <= kDosPathMax; }

}  // namespace

std::optional<std::string> NameProblem(const std::string& hostPath) {
  return tools::Cp932Problem(std::filesystem::path(hostPath).filename().string(), hostPath);
}

std::optional<std::string> DosPathOf(const std::string& hostPath, const std::string& startDir,
                                     std::string* problem) {
  namespace fs = std::filesystem;
  auto fail = [problem](std::string why) {
    if (problem) *problem = std::move(why);
    return std::nullopt;
  };
  if (auto why = NameProblem(hostPath)) return fail(*why);
  fs::path path(hostPath);
  if (path.is_relative()) path = fs::path(startDir) / path;
  path = path.lexically_normal();
  if (auto dos = run::HostPathToDos(path.string()); dos && Fits(*dos)) return dos;
  // A drive of its own for the file's directory, which code page 932 may not
  // spell or which makes the path too long; a second look finds it as the
  // drive with the longest root that holds the path.
  if (!run::MapFreeDrive(path.parent_path().string()))
    return fail("no drive letter is free for " + run::QuoteUtf8(hostPath));
  // A name too long for Dorvik is still sent: Dorvik refuses it itself.
  return run::HostPathToDos(path.string());
}

}  // namespace host
