// The real memory of a run that fills its tables: the peak resident set of the program
// stays within the heap's size, the 4 MiB of slack and what the same run takes with no
// room for any record, at every heap size up to the default.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

#include "driver/run_binary.h"

namespace corvex {
namespace {

#if !defined(__SANITIZE_ADDRESS__)
// A million declared names, each used once: far more than the default heap holds.
std::string MillionNames() {
  constexpr int kNames = 1000000;
  std::string source = "program Big;\r\nvar\r\n";
  source.reserve(27u << 20);
  for (int i = 0; i < kNames; i += 10) {
    source += " ";
    for (int k = i; k < i + 10; ++k) source += " v" + std::to_string(1000000 + k) + (k + 1 < i + 10 ? "," : ": integer;\r\n");
  }
  source += "begin\r\n";
  for (int i = 0; i < kNames; i += 10) {
    source += " ";
    for (int k = i; k < i + 10; ++k) source += " v" + std::to_string(1000000 + k) + " := 0;";
    source += "\r\n";
  }
  return source + "end.\r\n";
}

// The peak resident set of one batch run in KiB, or -1 when it did not end well.
// Taken through /usr/bin/time: a child forked from the test itself would start from
// the test's own resident set, and the peak it reports would hold that.
long PeakKiB(const testing::ScratchDirectory& dir, const std::string& heap) {
  const std::string figure = dir / "peak.txt";
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir.path.c_str()) != 0) ::_exit(126);
    const std::string heapOption = "--heap=" + heap;
    const char* argv[] = {"/usr/bin/time", "-f", "%M", "-o", figure.c_str(), CORVEX_BINARY, "--batch",
                          "--variables", heapOption.c_str(), "-o", "/dev/null", "big.pas", nullptr};
    ::execv(argv[0], const_cast<char* const*>(argv));
    ::_exit(127);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  try {
    return std::stol(dir.Read("peak.txt"));
  } catch (const std::exception&) {
    return -1;
  }
}

#endif

TEST(HeapMemory, PeakStaysWithinTheHeapAndItsSlack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator and shadow memory are not the program's memory";
#else
  if (::access("/usr/bin/time", X_OK) != 0) GTEST_SKIP() << "needs /usr/bin/time (apt-get install time)";
  const testing::ScratchDirectory dir;
  dir.Write("big.pas", MillionNames());
  // The process floor: the same run, with a heap too small for a single record.
  const long floor = PeakKiB(dir, "1000");
  ASSERT_GT(floor, 0);
  for (const long paragraphs : {262144L, 1048576L, 4194304L}) {
    const long peak = PeakKiB(dir, std::to_string(paragraphs));
    ASSERT_GT(peak, 0) << "--heap=" << paragraphs;
    const long heapKiB = paragraphs * 16 / 1024;
    EXPECT_LE(peak, heapKiB + 4096 + floor) << "--heap=" << paragraphs << ", floor " << floor << " KiB";
    // The tables did fill the heap: the bound was under test.
    EXPECT_GE(peak, floor + heapKiB / 2) << "--heap=" << paragraphs;
  }
#endif
}

}  // namespace
}  // namespace corvex
