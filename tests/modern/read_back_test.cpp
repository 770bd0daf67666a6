// The modern dialect's listings of real Object Pascal read back by bench/modern-check,
// over a bounded subset of Free Pascal's sources: the checks this dialect already
// passes must keep passing on (nearly) every file. The whole run is by hand
// (bench/modern-check). Without fpc-source or python3 the test skips with a message.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace corvex {
namespace {

bool FpcSourceInstalled() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/share/fpcsrc", error)) {
    if (std::filesystem::is_directory(entry.path() / "rtl")) return true;
  }
  return false;
}

TEST(ModernReadBack, RealObjectPascalKeepsItsLinesTextAndBars) {
  if (!FpcSourceInstalled()) GTEST_SKIP() << "fpc-source is not installed (apt-get install fpc-source)";
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  const std::string command = std::string("python3 ") + CORVEX_SOURCE_DIR + "/bench/modern-check --corvex " +
                              CORVEX_BINARY + " --limit 60 --jobs 4 --require lines=99 --require text=99 --require bars=99 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string report;
  char buffer[4096];
  while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) report.append(buffer, got);
  const int status = ::pclose(pipe);
  EXPECT_EQ(status, 0) << report;
}

}  // namespace
}  // namespace corvex
