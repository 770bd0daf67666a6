// The real program's use on the command line: usage errors with exit status 64 and a
// hint, a run in a pipe as a batch run, "-" as standard input, and --help and
// --version on standard output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/faults_fixture.h"

namespace corvex::testing {
namespace {

struct UsageCase {
  const char* label;
  std::vector<std::string> args;
  std::string named;
};

class BinaryUsageErrors : public Faults, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(BinaryUsageErrors, ExitWith64AndAHint) {
  const BinaryResult result = Run(GetParam().args);
  ExpectEnded(result);
  EXPECT_EQ(result.status, 64);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find(GetParam().named), std::string::npos) << result.err;
  if (GetParam().named != "--batch") {
    EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
  }
  EXPECT_FALSE(dir.Has("out.lst"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BinaryUsageErrors,
    ::testing::Values(
        UsageCase{"unknown_option", {"--batch", "--bogus", "-o", "out.lst", "a.pas"}, "--bogus"},
        UsageCase{"bad_number", {"--batch", "--cpi=x", "-o", "out.lst", "a.pas"}, "--cpi"},
        UsageCase{"out_of_range",
                  {"--batch", "--end-page=10000", "-o", "out.lst", "a.pas"},
                  "--end-page"},
        // The command line is checked first: before the missing source file.
        UsageCase{
            "before_not_found", {"--batch", "--heap=0", "-o", "out.lst", "nofile.pas"}, "--heap"},
        UsageCase{"no_page_in_the_range",
                  {"-b", "--start-page=5", "--end-page=3", "-o", "out.lst", "a.pas"},
                  "--end-page=3"}),
    [](const ::testing::TestParamInfo<UsageCase>& param) {
      return std::string(param.param.label);
    });

// Away from a terminal corvex is a filter: without --batch it lists at once, and
// without FILE it lists standard input; without an output named, standard output gets
// the listing as text, and nothing is printed.
TEST_F(Faults, InAPipeTheRunIsABatchRun) {
  const BinaryResult toDisk = Run({"-o", "out.lst", "a.pas"});
  ExpectEnded(toDisk);
  EXPECT_EQ(toDisk.status, 0) << toDisk.err;
  EXPECT_EQ(dir.Read("out.lst").substr(0, 5), kSetUp17);

  BinaryRun filter;
  filter.directory = dir.path.string();
  filter.standardInput = dir / "a.pas";
  filter.environment.push_back("CORVEX_PRINTER=cat > printed.lst");
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--batch"}}) {
    filter.args = args;
    const BinaryResult result = RunCorvex(filter);
    ExpectEnded(result);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Listing File : -\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("PROGRAM A;\n"), std::string::npos) << result.out;
    EXPECT_FALSE(dir.Has("printed.lst"));
  }
}

TEST_F(Faults, UsageErrorComesBeforeTheShortPrinterDefinition) {
  dir.Write("corvex.pdf", "short");
  const BinaryResult result = Run({"--batch", "--level-limit=100", "-o", "out.lst", "a.pas"});
  EXPECT_EQ(result.status, 64);
}

// "-" lists standard input under the name "-"; its include files are looked up
// from the working folder.
TEST_F(Faults, DashListsStandardInput) {
  dir.Write("b.inc", "x := 1;\r\n");
  dir.Write("input.pas", "program A;\r\n{$I b.inc}\r\nbegin\r\nend.\r\n");
  BinaryRun fromFile;
  fromFile.args = {"-bs", "input.pas"};
  fromFile.directory = dir.path.string();
  const BinaryResult named = RunCorvex(fromFile);
  BinaryRun fromInput = fromFile;
  fromInput.args = {"-bs", "-"};
  fromInput.standardInput = dir / "input.pas";
  const BinaryResult piped = RunCorvex(fromInput);
  ExpectEnded(piped);
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err, "");
  ASSERT_NE(named.out.find("x := 1;"), std::string::npos);
  std::string expected = named.out;
  const std::string heading = "Listing File : input.pas";
  ASSERT_NE(expected.find(heading), std::string::npos);
  expected.replace(expected.find(heading), heading.size(), "Listing File : -");
  EXPECT_EQ(piped.out, expected);
}

TEST_F(Faults, HelpAndVersionGoToStandardOutput) {
  const BinaryResult help = Run({"--help"});
  ExpectEnded(help);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: corvex", 0), 0u);
  EXPECT_EQ(help.err, "");
  const BinaryResult version = Run({"-V"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("corvex ", 0), 0u);
}

}  // namespace
}  // namespace corvex::testing
