// WriteAll (see fd_write.h).
#include "platform/fd_write.h"

#include <unistd.h>

#include <cerrno>

namespace corvex {

// Shrinks the view by the count each write took, so 3 bytes taken of 10 leave 7 for the next pass.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

}  // namespace corvex
