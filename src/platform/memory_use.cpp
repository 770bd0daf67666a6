#include "platform/memory_use.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace corvex {

void OutOfMemoryReason(char* text, std::size_t size) {
  // The first figure of /proc/self/statm is the address space in use, in pages: the
  // figure an address space limit (ulimit -v) is set against.
  char figures[128];
  ssize_t got = -1;
  const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    got = ::read(fd, figures, sizeof figures - 1);
    ::close(fd);
  }
  const long page = ::sysconf(_SC_PAGESIZE);
  if (got <= 0 || page <= 0) {
    std::snprintf(text, size, "out of memory");
    return;
  }
  figures[got] = '\0';
  const unsigned long long pages = std::strtoull(figures, nullptr, 10);
  const unsigned long long mebibytes = (pages * static_cast<unsigned long long>(page) + (1u << 19)) >> 20;
  std::snprintf(text, size, "out of memory (%llu MiB in use)", mebibytes);
}

}  // namespace corvex
