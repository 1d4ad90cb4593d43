/*
 * Reads the start of input files, writes whole output files and prints errors. ReadInput and
 * WriteWholeFile print nothing themselves: they leave the reason in a string that a caller can
 * hand to FileError, whose result serves as the exit status.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "commands.h"

namespace picpack {

int FileError(const std::string& file, const std::string& reason) {
  std::fprintf(stderr, "dorvik-picpack: %s: %s\n", file.c_str(), reason.c_str());
  return 1;
}

std::optional<Input> ReadInput(const std::string& path, uint64_t count, std::string* reason) {
  auto fail = [reason](std::string why) {
    *reason = std::move(why);
    return std::nullopt;
  };
  // Opened without waiting: a FIFO would otherwise block until a writer came.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  // Closes the descriptor on every return below, the failing ones included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st;
  if (fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail(std::strerror(EISDIR));
  if (!S_ISREG(st.st_mode)) return fail("not a regular file");
  Input input;
  input.size = static_cast<uint64_t>(st.st_size);
  input.head.resize(static_cast<size_t>(std::min(count, input.size)));
  size_t done = 0;
  // read may deliver less than asked or be interrupted by a signal, so it is repeated until the
  // head is full or the file ends.
  while (done < input.head.size()) {
    ssize_t n = ::read(fd, input.head.data() + done, input.head.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  // A file that shrank after fstat gives fewer bytes; the unread tail is cut off.
  input.head.resize(done);
  return input;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string* reason) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out)
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write error that shows up only then still reaches the test
  // below.
  if (out) out.close();
  if (!out) *reason = std::strerror(errno);
  return static_cast<bool>(out);
}

}  // namespace picpack
