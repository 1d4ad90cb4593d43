#include "host/dos_path.h"

#include <filesystem>

#include "win16/run.h"

namespace host {
namespace {

bool Fits(const std::string& dos) {
  size_t slash = dos.rfind('\\');
  size_t dirLength = slash == std::string::npos ? 0 : slash + 1;
  return dos.size() <= kDosPathMax && dirLength <= kDosPartMax &&
         dos.size() - dirLength <= kDosPartMax;
}

}  // namespace

std::optional<std::string> DosPathOf(const std::string& hostPath, const std::string& startDir) {
  namespace fs = std::filesystem;
  fs::path path(hostPath);
  if (path.is_relative()) path = fs::path(startDir) / path;
  path = path.lexically_normal();
  if (!run::Utf8ToCp932(path.filename().string())) return std::nullopt;
  if (auto dos = run::HostPathToDos(path.string()); dos && Fits(*dos)) return dos;
  // A drive of its own for the file's directory, which code page 932 may not
  // spell or which makes the path too long; a second look finds it as the
  // drive with the longest root that holds the path.
  if (!run::MapFreeDrive(path.parent_path().string())) return std::nullopt;
  // A name too long for Dorvik is still sent: Dorvik refuses it itself.
  return run::HostPathToDos(path.string());
}

}  // namespace host
