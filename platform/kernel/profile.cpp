// Profile strings, read only. The file is read at each call, so a change on
// disk is seen at once. Lines are "[section]", "key=value" (blanks around the
// key and the value are dropped) or comments starting with ';'. The first
// section of a name and its first key of a name count.
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "kernel/cp932_text.h"
#include "kernel/dos_paths.h"
#include "win16/kernel.h"

namespace kernel {
namespace {

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return TrimEnd(s);
}

// The lines of a profile: a bare name lies in the Windows directory.
std::optional<std::vector<std::string>> ReadProfile(LPCSTR fileName) {
  std::string name = fileName && *fileName ? fileName : "WIN.INI";
  auto host = HostPathOf(IsBareName(name) ? WindowsDirectory() + "\\" + name : name);
  if (!host) return std::nullopt;
  std::ifstream in(*host, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct Lookup {
  bool sectionFound = false;
  std::vector<std::string> names;  // the section names, or the keys of the section
  std::optional<std::string> value;
};

// section null: the section names; key null: the section's keys.
Lookup Find(const std::vector<std::string>& lines, LPCSTR section, LPCSTR key) {
  Lookup r;
  bool inSection = false;
  for (const std::string& raw : lines) {
    std::string_view line = Trim(raw);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      std::string_view name =
          Trim(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
      if (!section) {
        r.names.emplace_back(name);
        continue;
      }
      if (inSection) break;  // the first section of the name counts
      inSection = EqualNoCase(name, section);
      r.sectionFound |= inSection;
      continue;
    }
    if (!inSection) continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view k = Trim(line.substr(0, eq));
    if (!key) {
      r.names.emplace_back(k);
    } else if (EqualNoCase(k, key)) {
      r.value = std::string(Trim(line.substr(eq + 1)));
      break;
    }
  }
  return r;
}

// Copies text, cut to fit size with its zero; returns the length copied.
int CopyText(std::string_view text, LPSTR buffer, int size) {
  size_t n = CutLength(text, size_t(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return int(n);
}

// Copies names as a list of zero-terminated texts ending with an empty one.
// A list that does not fit is cut and still ends with two zeros; the result
// is then size - 2.
int CopyList(const std::vector<std::string>& names, LPSTR buffer, int size) {
  std::string list;
  for (const std::string& n : names) list += n + '\0';
  if (list.size() + 1 <= size_t(size)) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = 0;
    return int(list.size());
  }
  if (size < 2) {
    buffer[0] = 0;
    return 0;
  }
  std::memcpy(buffer, list.data(), size_t(size - 2));
  buffer[size - 2] = 0;
  buffer[size - 1] = 0;
  return size - 2;
}

}  // namespace
}  // namespace kernel

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size,
                            LPCSTR fileName) {
  if (!buffer || size <= 0) return 0;
  // Trailing blanks of the default are dropped, as documented.
  std::string_view fallback = kernel::TrimEnd(defaultText ? defaultText : "");
  auto lines = kernel::ReadProfile(fileName);
  if (!lines) return kernel::CopyText(fallback, buffer, size);
  kernel::Lookup found = kernel::Find(*lines, section, key);
  if (!section || (!key && found.sectionFound)) return kernel::CopyList(found.names, buffer, size);
  if (found.value) return kernel::CopyText(*found.value, buffer, size);
  return kernel::CopyText(fallback, buffer, size);
}

// A value that does not start with a number gives 0.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName) {
  if (!section || !key) return UINT(defaultValue);
  auto lines = kernel::ReadProfile(fileName);
  if (!lines) return UINT(defaultValue);
  kernel::Lookup found = kernel::Find(*lines, section, key);
  if (!found.value) return UINT(defaultValue);
  const char* p = found.value->c_str();
  bool negative = *p == '-';
  if (negative) ++p;
  long v = 0;
  for (; *p >= '0' && *p <= '9' && v < 0x10000; ++p) v = v * 10 + (*p - '0');
  return UINT(negative ? -v : v);
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size) {
  return GetPrivateProfileString(section, key, defaultText, buffer, size, "WIN.INI");
}

namespace {
// A directory without its trailing backslash (the root keeps it). A buffer
// too small gets nothing, and the result is the size needed.
UINT CopyDirectory(std::string dir, LPSTR buffer, UINT size) {
  if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  if (!buffer || dir.size() + 1 > size) return UINT(dir.size() + 1);
  std::memcpy(buffer, dir.c_str(), dir.size() + 1);
  return UINT(dir.size());
}
}  // namespace

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
  return CopyDirectory(kernel::WindowsDirectory(), buffer, size);
}

UINT GetSystemDirectory(LPSTR buffer, UINT size) {
  return CopyDirectory(kernel::SystemDirectory(), buffer, size);
}
