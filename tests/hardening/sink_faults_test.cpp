// The screen sink (standard output) when it cannot take the listing: a full device
// or a closed descriptor is a disk write error, also when the only write is the final
// flush of a short listing. (A pipe whose reader went away, disk files and printer
// commands are covered with the other faults of the real program.)
#include <gtest/gtest.h>

#include "hardening/memory_run.h"
#include "hardening/shell_run.h"

namespace corvex::testing {
namespace {

struct SinkCase {
  const char* name;
  const char* script;
  const char* reason;  // the system's, told before the error number
};

class ScreenSinkFaults : public ::testing::TestWithParam<SinkCase> {};

TEST_P(ScreenSinkFaults, AreADiskWriteError) {
  const ScratchDir dir;
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "x := x + 1;  { a line to make the listing long }\n";
  dir.Write("big.pas", big);
  dir.Write("tiny.pas", "begin\nend.\n");
  const ShellResult result = RunShell(dir.path(), GetParam().script, 20);
  EXPECT_EQ(result.status, 101);
  EXPECT_EQ(result.err, std::string("corvex: standard output: ") + GetParam().reason +
                            "\nRuntime error 101\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenSinkFaults,
    ::testing::Values(
        SinkCase{"FullDevice", "\"$CORVEX\" --batch --screen big.pas >/dev/full",
                 "No space left on device"},
        SinkCase{"FullDeviceAtTheFinalFlush", "\"$CORVEX\" --batch --screen tiny.pas >/dev/full",
                 "No space left on device"},
        SinkCase{"Closed", "\"$CORVEX\" --batch --screen big.pas >&-", "Bad file descriptor"},
        SinkCase{"ClosedAtTheFinalFlush", "\"$CORVEX\" --batch --screen tiny.pas >&-",
                 "Bad file descriptor"}),
    [](const ::testing::TestParamInfo<SinkCase>& param) { return std::string(param.param.name); });

// A small program whose flow diagram runs to its last page: each routine calls the two
// before it. Once a write has failed the diagram stops, at the page it failed on.
TEST(ReportSinkFaults, FlowDiagramStopsAtTheFirstFailedWrite) {
  std::string source = "program F;\r\nprocedure A0; begin end;\r\nprocedure A1; begin A0 end;\r\n";
  for (int k = 2; k <= 19; ++k) {
    source += "procedure A" + std::to_string(k) + "; begin A" + std::to_string(k - 1) + "; A" +
              std::to_string(k - 2) + " end;\r\n";
  }
  source += "begin A19 end.\r\n";
  TestWorld whole;
  const MemoryRun full = ListInMemory(whole, source, {"--flow"});
  ASSERT_EQ(full.status, 0);
  ASSERT_GT(full.ctx->page.pageNumber, 100);

  TestWorld world;
  world.files.failWritesAfter = 20000;  // in the diagram, beyond the listing
  const MemoryRun failed = ListInMemory(world, source, {"--flow"});
  EXPECT_EQ(failed.status, 101);
  EXPECT_LE(failed.ctx->page.pageNumber, 40);  // the sink fails when its 64 KiB buffer is first written
}

}  // namespace
}  // namespace corvex::testing
