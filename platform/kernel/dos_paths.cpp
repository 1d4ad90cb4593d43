// DOS drives mapped to host directories, the current drive and directories,
// and the resolution of DOS paths without regard to case.
#include "kernel/dos_paths.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "kernel/cp932.h"
#include "kernel/cp932_text.h"
#include "kernel/dir_listings.h"
#include "kernel/kernel_parts.h"
#include "win16/kernel.h"

namespace kernel {
namespace {

namespace fs = std::filesystem;

struct Drive {
  std::string hostRoot;          // empty: not mapped
  std::vector<std::string> cwd;  // DOS components below the root, upper case
};

std::array<Drive, 26> g_drives;
int g_current = 2;                                    // C
std::string g_windowsDir, g_systemDir, g_programDir;  // full DOS forms
// The host paths that run::HostPathToDos handed out, by their full DOS form in
// upper case; empty for a form that two spellings of the host share.
std::map<std::string, std::string> g_named;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

int DriveIndex(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return -1;
}

// Splits at single-byte separators only: a trail byte 0x5C is part of its character.
std::vector<std::string> SplitDos(std::string_view path) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsLeadByte(path[i]) && i + 1 < path.size()) {
      parts.back() += path.substr(i, 2);
      ++i;
    } else if (IsSeparator(path[i])) {
      parts.emplace_back();
    } else {
      parts.back() += path[i];
    }
  }
  return parts;
}

// The full form of a path, in upper case as DOS reports it.
std::string Join(int drive, const std::vector<std::string>& parts) {
  std::string out = {char('A' + drive), ':', '\\'};
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
  ToUpper(out);
  return out;
}

// A drive and the DOS components of a full DOS path; false for a malformed
// path or one that climbs above its root.
bool ParseDos(std::string_view path, int& drive, std::vector<std::string>& parts) {
  drive = g_current;
  parts.clear();
  if (path.size() >= 2 && path[1] == ':') {
    drive = DriveIndex(path[0]);
    if (drive < 0) return false;
    path.remove_prefix(2);
  }
  if (path.empty() || !IsSeparator(path[0])) parts = g_drives[drive].cwd;
  for (std::string& part : SplitDos(path)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
      continue;
    }
    if (part.find(':') != std::string::npos) return false;
    parts.push_back(std::move(part));
  }
  return true;
}

std::string Normalized(const std::string& hostPath) {
  std::error_code ec;
  fs::path p = fs::absolute(hostPath, ec).lexically_normal();
  std::string s = p.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The full DOS form of a host directory, mapping a free drive to it when no
// drive holds it.
std::string DosFormOrMap(const std::string& hostDir) {
  if (auto dos = run::HostPathToDos(hostDir)) {
    ToUpper(*dos);
    return *dos;
  }
  char letter = run::MapFreeDrive(hostDir);
  return letter ? std::string{letter, ':', '\\'} : std::string();
}

std::string DefaultWindowsDirectory() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    return std::string(xdg) + "/dorvik/windows";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/") + "/.config/dorvik/windows";
}

void RememberNamed(const std::string& dos, const std::string& host) {
  std::string key = dos;
  ToUpper(key);
  auto [it, added] = g_named.try_emplace(key, host);
  if (!added && it->second != host) it->second.clear();
}

// The host path of the longest leading part of parts that the host named, and
// the number of parts it covers; the drive's root when it named none.
std::pair<std::string, size_t> NamedPrefix(int drive, const std::vector<std::string>& parts) {
  std::pair<std::string, size_t> best = {g_drives[drive].hostRoot, 0};
  std::string key = {char('A' + drive), ':', '\\'};
  for (size_t i = 0; i < parts.size() && !g_named.empty(); ++i) {
    std::string part = parts[i];
    ToUpper(part);
    key += (i ? "\\" : "") + part;
    auto it = g_named.find(key);
    if (it != g_named.end() && !it->second.empty()) best = {it->second, i + 1};
  }
  return best;
}

}  // namespace

bool IsBareName(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') return false;
  return SplitDos(path).size() == 1;
}

std::optional<std::string> FullDosPath(std::string_view path) {
  int drive;
  std::vector<std::string> parts;
  if (!ParseDos(path, drive, parts)) return std::nullopt;
  return Join(drive, parts);
}

std::optional<std::string> HostPathOf(std::string_view dosPath) {
  int drive;
  std::vector<std::string> parts;
  if (!ParseDos(dosPath, drive, parts) || g_drives[drive].hostRoot.empty()) return std::nullopt;
  auto [host, named] = NamedPrefix(drive, parts);
  bool exists = true;
  for (size_t i = named; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::u32string wide = Cp932ToUnicode(part);
    if (wide.find(U'\uFFFD') != std::u32string::npos || wide.find(U'\0') != std::u32string::npos)
      return std::nullopt;
    std::string name = Cp932ToUtf8(part);
    if (exists) {
      std::string match = MatchEntry(host, name);
      exists = !match.empty();
      if (exists) name = match;
    }
    if (host.back() != '/') host += '/';
    host += name;
  }
  return host;
}

std::string CurrentDirectory() { return Join(g_current, g_drives[g_current].cwd); }
std::string WindowsDirectory() { return g_windowsDir; }
std::string SystemDirectory() { return g_systemDir; }
std::string ProgramDirectory() { return g_programDir; }

void StartDrives(const run::Settings& settings) {
  g_drives = {};
  g_named.clear();
  ForgetListings();
  g_drives[2].hostRoot = "/";  // unless the map names C
  for (auto& [letter, dir] : settings.drives)
    if (int d = DriveIndex(letter); d >= 0) g_drives[d].hostRoot = Normalized(dir);
  g_current = 2;
  std::error_code ec;
  std::string work = settings.workDir.empty() ? fs::current_path(ec).string() : settings.workDir;
  std::string workDos = DosFormOrMap(Normalized(work));
  if (!workDos.empty()) {
    int drive;
    std::vector<std::string> parts;
    if (ParseDos(workDos, drive, parts)) {
      g_current = drive;
      g_drives[drive].cwd = parts;
    }
  }
  std::string windows =
      settings.windowsDir.empty() ? DefaultWindowsDirectory() : settings.windowsDir;
  std::string system = settings.systemDir.empty() ? windows + "/system" : settings.systemDir;
  std::string program = settings.programDir.empty() ? work : settings.programDir;
  g_windowsDir = DosFormOrMap(Normalized(windows));
  g_systemDir = DosFormOrMap(Normalized(system));
  g_programDir = DosFormOrMap(Normalized(program));
}

}  // namespace kernel

namespace run {

std::optional<std::string> HostPathToDos(const std::string& hostPath) {
  using kernel::g_drives;
  std::string path = kernel::Normalized(hostPath);
  int best = -1;
  size_t bestLength = 0;
  for (int d = 0; d < 26; ++d) {
    const std::string& root = g_drives[d].hostRoot;
    if (root.empty()) continue;
    bool inside = root == "/" || path == root ||
                  (path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
    if (inside && (best < 0 || root.size() > bestLength)) best = d, bestLength = root.size();
  }
  if (best < 0) return std::nullopt;
  std::string rest = path.substr(std::min(path.size(), bestLength));
  std::string dos = {char('A' + best), ':'};
  std::vector<std::string> parts;
  for (const auto& part : std::filesystem::path(rest).relative_path()) {
    auto cp932 = kernel::Utf8ToCp932(part.string());
    if (!cp932 || cp932->find_first_of("\\:") != std::string::npos) return std::nullopt;
    parts.push_back(*cp932);
  }
  dos += '\\';
  for (size_t i = 0; i < parts.size(); ++i) dos += (i ? "\\" : "") + parts[i];
  kernel::RememberNamed(dos, path);
  return dos;
}

char MapFreeDrive(const std::string& hostDir) {
  for (int d = 2; d < 26; ++d) {
    if (!kernel::g_drives[d].hostRoot.empty()) continue;
    kernel::g_drives[d] = {kernel::Normalized(hostDir), {}};
    return char('A' + d);
  }
  return 0;
}

}  // namespace run

int _getdrive(void) { return kernel::g_current + 1; }

int _chdrive(int drive) {
  if (drive < 1 || drive > 26 || kernel::g_drives[drive - 1].hostRoot.empty()) return -1;
  kernel::g_current = drive - 1;
  return 0;
}

char* _getdcwd(int drive, char* buffer, int size) {
  int d = drive == 0 ? kernel::g_current : drive - 1;
  if (d < 0 || d >= 26 || kernel::g_drives[d].hostRoot.empty()) return nullptr;
  std::string text = kernel::Join(d, kernel::g_drives[d].cwd);
  int need = int(text.size()) + 1;
  if (!buffer) {  // the caller frees the buffer with free()
    buffer = static_cast<char*>(std::malloc(size_t(std::max(size, need))));
    if (!buffer) return nullptr;
  } else if (size < need) {
    return nullptr;
  }
  std::memcpy(buffer, text.c_str(), size_t(need));
  return buffer;
}

// Changes the current directory of the path's drive (the current drive stays).
int _chdir(LPCSTR path) {
  if (!path || !*path) return -1;
  int drive;
  std::vector<std::string> parts;
  if (!kernel::ParseDos(path, drive, parts)) return -1;
  auto host = kernel::HostPathOf(path);
  std::error_code ec;
  if (!host || !std::filesystem::is_directory(*host, ec)) return -1;
  kernel::g_drives[drive].cwd = parts;
  return 0;
}
