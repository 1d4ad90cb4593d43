// Files: OpenFile with its search order, and the _l* calls over host file
// descriptors named by 16-bit handles.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kernel/dos_paths.h"
#include "kernel/handle_table.h"
#include "kernel/kernel_parts.h"
#include "runtime/accounting.h"
#include "win16/kernel.h"
#include "win16/run.h"
#include "win16/testing.h"

namespace kernel {
namespace {

// DOS error codes reported in OFSTRUCT.nErrCode.
constexpr UINT kFileNotFound = 2;
constexpr UINT kPathNotFound = 3;
constexpr UINT kTooManyOpenFiles = 4;
constexpr UINT kAccessDenied = 5;

// Handles 0 to 4 belong to DOS's standard devices.
HandleTable<int>& Files() {
  static HandleTable<int> files(5, 0x7FFF);
  return files;
}

UINT ErrorCode(int error) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    default:
      return kAccessDenied;
  }
}

std::function<void(const std::string&)>& MissingFileFetcher() {
  static std::function<void(const std::string&)> fetcher;
  return fetcher;
}

// Asks the fetcher, when there is one, for a host file that does not exist.
void FetchWhenMissing(const std::string& host) {
  struct stat st;
  if (MissingFileFetcher() && stat(host.c_str(), &st) != 0 && errno == ENOENT)
    MissingFileFetcher()(host);
}

bool IsRegularFile(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Opens a host file as a new handle; HFILE_ERROR with *error set on failure.
// Only a file opened to be read is fetched when missing: a probe or a search
// of the path is not.
HFILE OpenHost(const std::string& host, int flags, mode_t mode, UINT* error) {
  if (!(flags & O_CREAT)) FetchWhenMissing(host);
  int fd = ::open(host.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0) {
    *error = ErrorCode(errno);
    return HFILE_ERROR;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    *error = kAccessDenied;
    return HFILE_ERROR;
  }
  HFILE h = HFILE(Files().Add(fd));
  if (!h) {
    ::close(fd);
    *error = kTooManyOpenFiles;
    return HFILE_ERROR;
  }
  runtime::CountCreated(runtime::ObjectKind::File);
  return h;
}

int AccessFlags(int mode) {
  switch (mode & 3) {
    case OF_WRITE:
      return O_WRONLY;
    case OF_READWRITE:
      return O_RDWR;
    default:
      return O_RDONLY;
  }
}

// The search order of a bare name: the current directory, the Windows
// directory, the system directory, the program's directory, then the
// directories of the DOS PATH (DORVIK_PATH, separated by ';').
std::vector<std::string> SearchDirectories() {
  std::vector<std::string> dirs = {CurrentDirectory(), WindowsDirectory(), SystemDirectory(),
                                   ProgramDirectory()};
  if (const char* path = std::getenv("DORVIK_PATH")) {
    std::string list = path;
    for (size_t start = 0; start <= list.size();) {
      size_t end = list.find(';', start);
      if (end == std::string::npos) end = list.size();
      if (end > start) dirs.push_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
  return dirs;
}

// The DOS path of an existing file of that bare name on the search path.
std::optional<std::string> Search(const std::string& name) {
  for (const std::string& dir : SearchDirectories()) {
    if (dir.empty()) continue;
    std::string path = dir + "\\" + name;
    auto host = HostPathOf(path);
    if (host && IsRegularFile(*host)) return path;
  }
  return std::nullopt;
}

HFILE Fail(OFSTRUCT* of, UINT error) {
  of->nErrCode = error;
  return HFILE_ERROR;
}

int* Descriptor(HFILE f) { return f > 0 ? Files().Find(uint16_t(f)) : nullptr; }

}  // namespace

void ReleaseFiles() {
  for (auto& [h, fd] : Files().Objects()) ::close(fd);
  Files().Clear();
}

}  // namespace kernel

// A bare name is looked for on the search path unless the file is to be
// made; any other path is completed with the current drive and directory.
HFILE OpenFile(LPCSTR fileName, OFSTRUCT* of, UINT style) {
  using namespace kernel;
  if (!of) return HFILE_ERROR;
  std::string name = (style & OF_REOPEN)
                         ? std::string(of->szPathName, strnlen(of->szPathName, OFS_MAXPATHNAME))
                         : std::string(fileName ? fileName : "");
  of->cBytes = sizeof(OFSTRUCT);
  of->fFixedDisk = 1;
  of->nErrCode = 0;
  if (testing_controls::ShouldFail(testing_controls::Fault::OpenFile))
    return Fail(of, kTooManyOpenFiles);
  if (name.empty()) return Fail(of, kFileNotFound);

  if (IsBareName(name) && !(style & (OF_CREATE | OF_PARSE))) {
    auto found = Search(name);
    if (!found) return Fail(of, kFileNotFound);
    name = *found;
  }
  auto full = FullDosPath(name);
  if (!full) return Fail(of, kPathNotFound);
  if (full->size() >= OFS_MAXPATHNAME) return Fail(of, kPathNotFound);
  std::memcpy(of->szPathName, full->c_str(), full->size() + 1);
  if (style & OF_PARSE) return 0;

  auto host = HostPathOf(name);
  if (!host) return Fail(of, kPathNotFound);
  if (style & OF_DELETE) {
    if (!IsRegularFile(*host)) return Fail(of, kFileNotFound);
    if (::unlink(host->c_str()) != 0) return Fail(of, ErrorCode(errno));
    return 1;
  }
  if ((style & OF_EXIST) && !(style & OF_CREATE)) {
    if (!IsRegularFile(*host)) return Fail(of, kFileNotFound);
    // The handle it had while open, as the original system reports it.
    HFILE h = HFILE(Files().Add(-1));
    Files().Remove(uint16_t(h));
    return h ? h : 1;
  }
  int flags = AccessFlags(style);
  if (style & OF_CREATE) flags = (flags == O_RDONLY ? O_RDWR : flags) | O_CREAT | O_TRUNC;
  UINT error = 0;
  HFILE h = OpenHost(*host, flags, 0644, &error);
  if (h == HFILE_ERROR) return Fail(of, error);
  if (style & OF_EXIST) _lclose(h);  // made, then closed again
  return h;
}

HFILE _lopen(LPCSTR path, int mode) {
  auto host = path ? kernel::HostPathOf(path) : std::nullopt;
  if (!host) return HFILE_ERROR;
  UINT error;
  return kernel::OpenHost(*host, kernel::AccessFlags(mode), 0644, &error);
}

// Attribute 1 (read-only) makes a file that cannot be opened for writing later.
HFILE _lcreat(LPCSTR path, int attribute) {
  auto host = path ? kernel::HostPathOf(path) : std::nullopt;
  if (!host) return HFILE_ERROR;
  UINT error;
  return kernel::OpenHost(*host, O_RDWR | O_CREAT | O_TRUNC, (attribute & 1) ? 0444 : 0644, &error);
}

UINT _lread(HFILE f, void* buffer, UINT bytes) {
  int* fd = kernel::Descriptor(f);
  if (!fd || (!buffer && bytes)) return UINT(HFILE_ERROR);
  size_t done = 0;
  while (done < bytes) {
    ssize_t n = ::read(*fd, static_cast<char*>(buffer) + done, bytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return UINT(HFILE_ERROR);
    if (n == 0) break;
    done += size_t(n);
  }
  return UINT(done);
}

// Writing 0 bytes writes nothing (it does not cut the file at the pointer).
UINT _lwrite(HFILE f, const void* buffer, UINT bytes) {
  int* fd = kernel::Descriptor(f);
  if (!fd || (!buffer && bytes)) return UINT(HFILE_ERROR);
  size_t done = 0;
  while (done < bytes) {
    ssize_t n = ::write(*fd, static_cast<const char*>(buffer) + done, bytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return UINT(HFILE_ERROR);
    done += size_t(n);
  }
  return UINT(done);
}

LONG _llseek(HFILE f, LONG offset, int origin) {
  int* fd = kernel::Descriptor(f);
  if (!fd || origin < FILE_BEGIN || origin > FILE_END) return -1;
  static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  off_t at = ::lseek(*fd, off_t(offset), kWhence[origin]);
  if (at < 0 || at > 0x7FFFFFFF) return -1;
  return LONG(at);
}

HFILE _lclose(HFILE f) {
  int* fd = kernel::Descriptor(f);
  if (!fd) return HFILE_ERROR;
  ::close(*fd);
  kernel::Files().Remove(uint16_t(f));
  runtime::CountDestroyed(runtime::ObjectKind::File);
  return 0;
}

void run::SetMissingFileFetcher(std::function<void(const std::string& hostPath)> fetcher) {
  kernel::MissingFileFetcher() = std::move(fetcher);
}
