// What the real program does when its printer command or its printer definition
// fails: the message, the exit status, and that it neither hangs nor dies of a signal;
// and the default printer command, lp, found on the path.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "driver/faults_fixture.h"

namespace corvex::testing {
namespace {

struct PrinterCase {
  const char* label;
  std::string command;
  bool largeListing;
  std::string told = {};  // what the line before the error number says after the command
};

class FailingPrinters : public Faults, public ::testing::WithParamInterface<PrinterCase> {};

TEST_P(FailingPrinters, AreADeviceWriteFault) {
  if (GetParam().largeListing) dir.Write("a.pas", LargeSource());
  const BinaryResult result =
      Run({"--batch", "--print", "--print-as=raw", "a.pas"}, {"CORVEX_PRINTER=" + GetParam().command});
  ExpectEnded(result);
  EXPECT_EQ(result.status, 160);
  const std::string text = "Runtime error 160\n";
  ASSERT_GE(result.err.size(), text.size()) << result.err;
  EXPECT_EQ(result.err.substr(result.err.size() - text.size()), text);
  EXPECT_EQ(result.out, "");
  // The line before it names the command and says what went wrong.
  const std::string before = result.err.substr(0, result.err.size() - text.size());
  const std::string named = "corvex: printer command '" + GetParam().command + "' ";
  const std::size_t at = before.rfind(named);
  ASSERT_NE(at, std::string::npos) << result.err;
  EXPECT_EQ(before.find('\n', at), before.size() - 1) << result.err;
  if (!GetParam().told.empty()) {
    EXPECT_EQ(before.substr(at + named.size()), GetParam().told + "\n");
  }
}

const std::string kNotFound = "not found; set CORVEX_PRINTER, or list with -o FILE or --screen";

INSTANTIATE_TEST_SUITE_P(
    Table, FailingPrinters,
    ::testing::Values(PrinterCase{"false", "false", false, "failed with exit status 1"},
                      PrinterCase{"exit_3", "exit 3", false, "failed with exit status 3"},
                      PrinterCase{"missing_command", "corvex-no-such-printer-command", false,
                                  kNotFound},
                      PrinterCase{"missing_path", "/nonexistent/print", false, kNotFound},
                      PrinterCase{"reads_nothing", "true", false, "did not take the whole listing"},
                      PrinterCase{"closes_input_at_once", "exec 0<&-; sleep 1", false},
                      PrinterCase{"reads_part_and_fails", "head -c 10 >/dev/null; exit 1", false},
                      PrinterCase{"reads_part_of_a_large_listing", "head -c 10 >/dev/null", true},
                      PrinterCase{"fails_after_reading_all", "cat >/dev/null; exit 2", true}),
    [](const ::testing::TestParamInfo<PrinterCase>& param) {
      return std::string(param.param.label);
    });

// Without CORVEX_PRINTER the listing goes to lp; where there is none, the message
// says what to do. Without a printer definition lp is sent PDF.
TEST_F(Faults, MissingDefaultPrinterCommandSaysWhatToDo) {
  BinaryRun run;
  run.args = {"--batch", "--print", "a.pas"};
  run.directory = dir.path.string();
  run.environment = {"PATH=" + dir.path.string(), "SOURCE_DATE_EPOCH=0"};
  const BinaryResult result = RunCorvex(run);
  ExpectEnded(result);
  EXPECT_EQ(result.status, 160);
  // Nothing is started, so no shell adds its own message.
  EXPECT_EQ(result.err,
            "corvex: printer command 'lp' " + kNotFound + "\nRuntime error 160\n");
}

// The lp found on PATH gets PDF, which every queue of today prints, unless a printer
// definition says which codes the printer obeys or --print-as=raw asks for them.
TEST_F(Faults, DefaultPrinterCommandRunsTheLpFoundOnThePath) {
  ASSERT_EQ(::mkdir((dir / "bin").c_str(), 0755), 0);
  dir.Write("bin/lp", "#!/bin/sh\necho \"$@\" > options.txt\ncat > printed.lst\n");
  ASSERT_EQ(::chmod((dir / "bin/lp").c_str(), 0755), 0);
  struct Case {
    std::vector<std::string> args;
    bool definition;
    std::string options, start;
  };
  for (const Case& c : {Case{{"--batch", "--print", "a.pas"}, false, "\n", "%PDF-"},
                        Case{{"--batch", "--print", "--print-as=raw", "a.pas"}, false, "-o raw\n", kSetUp17},
                        Case{{"--batch", "-p", "a.pas"}, true, "-o raw\n", "\x1b\x40"}}) {
    std::string record(147, '\0');
    record[137] = 1;  // headings
    if (c.definition) dir.Write("corvex.pdf", record);
    BinaryRun run;
    run.args = c.args;
    run.directory = dir.path.string();
    run.environment = {"PATH=" + dir.path.string() + "/bin:/usr/bin:/bin", "SOURCE_DATE_EPOCH=0"};
    const BinaryResult result = RunCorvex(run);
    ExpectEnded(result);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(dir.Read("options.txt"), c.options) << c.args[2];
    EXPECT_EQ(dir.Read("printed.lst").substr(0, c.start.size()), c.start) << c.args[2];
    std::filesystem::remove(dir.path / "corvex.pdf");
  }
}

TEST_F(Faults, PrinterCommandGetsTheSameBytesAsADiskFile) {
  const BinaryResult disk = Run({"--batch", "-o", "out.lst", "a.pas"});
  ExpectEnded(disk);
  ASSERT_EQ(disk.status, 0);
  const BinaryResult printer =
      Run({"--batch", "--print", "--print-as=raw", "a.pas"}, {"CORVEX_PRINTER=cat > printed.lst"});
  ExpectEnded(printer);
  EXPECT_EQ(printer.status, 0);
  EXPECT_EQ(printer.err, "");
  EXPECT_EQ(dir.Read("printed.lst"), dir.Read("out.lst"));
  EXPECT_EQ(dir.Read("printed.lst").substr(0, 5), kSetUp17);
}

// corvex ignores SIGPIPE for itself; the printer command must not inherit that, or a
// pipeline in it would no longer end quietly when its reader goes away.
TEST_F(Faults, PrinterCommandStartsWithTheDefaultSignalActions) {
  const BinaryResult result =
      Run({"--batch", "--print", "a.pas"},
          {"CORVEX_PRINTER=grep SigIgn /proc/self/status > ignored.txt; cat >/dev/null"});
  ExpectEnded(result);
  ASSERT_EQ(result.status, 0);
  const std::string line = dir.Read("ignored.txt");
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  const unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
  EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << line;
}

TEST_F(Faults, SlowPrinterGetsTheWholeListing) {
  dir.Write("big.pas", LargeSource());
  const BinaryResult disk = Run({"--batch", "-o", "out.lst", "big.pas"});
  ASSERT_EQ(disk.status, 0);
  const BinaryResult printer =
      Run({"--batch", "--print", "--print-as=raw", "big.pas"},
          {"CORVEX_PRINTER=sleep 1; cat > printed.lst"});
  ExpectEnded(printer);
  EXPECT_EQ(printer.status, 0);
  EXPECT_EQ(dir.Read("printed.lst"), dir.Read("out.lst"));
}

TEST_F(Faults, ShortPrinterDefinitionEndsTheRunBeforeAnyListing) {
  dir.Write("corvex.pdf", std::string(136, 'x'));
  const BinaryResult result = Run({"--batch", "-o", "out.lst", "a.pas"});
  ExpectEnded(result);
  EXPECT_EQ(result.status, 100);
  EXPECT_EQ(result.err, "Runtime error 100\n");
  EXPECT_FALSE(dir.Has("out.lst"));
}

TEST_F(Faults, EmptyPrinterDefinitionEndsTheRunToo) {
  dir.Write("corvex.pdf", "");
  const BinaryResult result = Run({"--batch", "-o", "out.lst", "a.pas"});
  ExpectEnded(result);
  EXPECT_EQ(result.status, 100);
  EXPECT_FALSE(dir.Has("out.lst"));
}

TEST_F(Faults, PrinterDefinitionIsFoundAlongThePath) {
  ASSERT_EQ(::mkdir((dir / "etc").c_str(), 0755), 0);
  std::string record(147, '\0');
  record[131] = 2;  // leftMargin 2
  record[141] = 1;  // number lines
  dir.Write("etc/corvex.pdf", record);
  BinaryRun run;
  run.args = {"--batch", "-o", "out.lst", "a.pas"};
  run.directory = dir.path.string();
  run.environment = {"PATH=/usr/bin:" + (dir / "etc") + ":/bin", "SOURCE_DATE_EPOCH=0"};
  const BinaryResult result = RunCorvex(run);
  ASSERT_EQ(result.status, 0);
  // Every option byte but one says No: no headings, no marking, no bars; the codes
  // are all empty, so the set-up is the reset alone and nothing follows the feed.
  const std::string blank = "   \r\n";
  const std::string gap(9, ' ');
  EXPECT_EQ(dir.Read("out.lst"), "\x1b\x40" + blank + blank + blank + blank + blank + "      1" +
                                     gap + "program A;\r\n      2" + gap + "begin\r\n      3" +
                                     gap + "end.\r\n\r\x0c");
}

}  // namespace
}  // namespace corvex::testing
