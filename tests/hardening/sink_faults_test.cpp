// Sinks that stop taking bytes: standard output into a pipe whose reader went away,
// onto a full device or closed; a printer command that closes its input halfway.
// Each ends in bounded time with its own status, and a write error is never lost,
// not even when it only shows at the final flush of a short listing.
#include <gtest/gtest.h>

#include "hardening/shell_run.h"

namespace corvex::testing {
namespace {

struct SinkCase {
  const char* name;
  const char* script;
  int status;
  const char* err;
};

class SinkFaults : public ::testing::TestWithParam<SinkCase> {};

TEST_P(SinkFaults, EndWithTheirStatusAndMessage) {
  const ScratchDir dir;
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "x := x + 1;  { a line to make the listing long }\n";
  dir.Write("big.pas", big);
  dir.Write("tiny.pas", "begin\nend.\n");
  const ShellResult result = RunShell(dir.path(), GetParam().script, 20);
  EXPECT_EQ(result.status, GetParam().status);
  EXPECT_EQ(result.err, GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SinkFaults,
    ::testing::Values(
        // The reader chose to stop: quiet, and a success.
        SinkCase{"ScreenIntoClosedPipe",
                 "\"$CORVEX\" --batch --screen big.pas | head -1 >/dev/null; exit ${PIPESTATUS[0]}",
                 0, ""},
        SinkCase{"ScreenToFullDevice", "\"$CORVEX\" --batch --screen big.pas >/dev/full", 101,
                 "Runtime error 101\n"},
        SinkCase{"ShortScreenListingToFullDevice",
                 "\"$CORVEX\" --batch --screen tiny.pas >/dev/full", 101, "Runtime error 101\n"},
        SinkCase{"ScreenClosed", "\"$CORVEX\" --batch --screen big.pas >&-", 101,
                 "Runtime error 101\n"},
        SinkCase{"ShortDiskListingToFullDevice", "\"$CORVEX\" --batch -o /dev/full tiny.pas", 101,
                 "Runtime error 101\n"},
        SinkCase{"PrinterClosesItsInputHalfway",
                 "CORVEX_PRINTER='head -c 100 >/dev/null' \"$CORVEX\" --batch big.pas", 160,
                 "Runtime error 160\n"}),
    [](const ::testing::TestParamInfo<SinkCase>& param) { return std::string(param.param.name); });

// The printer command is a shell pipeline of its own: it gets the usual SIGPIPE, so
// that a stage whose reader is gone ends instead of running on.
TEST(PrinterCommand, RunsWithTheDefaultBrokenPipeSignal) {
  const ScratchDir dir;
  dir.Write("tiny.pas", "begin\nend.\n");
  const ShellResult result = RunShell(
      dir.path(),
      "CORVEX_PRINTER='cat >/dev/null; grep SigIgn /proc/self/status >ignored' "
      "\"$CORVEX\" --batch tiny.pas");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string line = dir.Read("ignored");
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
  EXPECT_EQ(mask & (1ull << (13 - 1)), 0u) << "SIGPIPE is ignored in the printer command";
}

}  // namespace
}  // namespace corvex::testing
