// What the real program does when its files, pipes or printer command fail: the
// message, the exit status, and that it neither hangs nor dies of a signal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "driver/run_binary.h"

namespace corvex {
namespace {

using testing::BinaryResult;
using testing::BinaryRun;
using testing::RunCorvex;
using testing::ScratchDirectory;

const std::string kSetUp17 = "\x1b\x40\x0f\x1b\x30";
const std::string kEndCodes = "\x1b\x33\x24\x12";

// A listing far larger than a pipe holds.
std::string LargeSource() {
  std::string source;
  for (int i = 0; i < 6000; ++i) source += "  writeln('a line that makes the listing long');\r\n";
  return source;
}

class Faults : public ::testing::Test {
 protected:
  ScratchDirectory dir;

  void SetUp() override {
    ASSERT_FALSE(dir.path.empty());
    dir.Write("a.pas", "program A;\r\nbegin\r\nend.\r\n");
  }
  BinaryResult Run(std::vector<std::string> args, std::vector<std::string> extraEnvironment = {}) {
    BinaryRun run;
    run.args = std::move(args);
    run.directory = dir.path.string();
    run.environment.insert(run.environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    return RunCorvex(run);
  }
};

void ExpectEnded(const BinaryResult& result) {
  ASSERT_TRUE(result.started);
  EXPECT_FALSE(result.timedOut) << "the program did not end";
  EXPECT_EQ(result.signal, 0) << "ended by a signal";
}

TEST_F(Faults, MissingSourceReportsNotFoundAndWritesNoFile) {
  const BinaryResult result = Run({"--batch", "-o", "out.lst", "nofile.pas"});
  ExpectEnded(result);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "corvex: nofile.pas: No such file or directory\nFILE : nofile.pas Not Found\n");
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(dir.Has("out.lst"));
}

TEST_F(Faults, SourceThatIsNoRegularFileIsNotFoundAtOnce) {
  ASSERT_EQ(::mkdir((dir / "folder.pas").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo((dir / "fifo.pas").c_str(), 0644), 0);
  // The reason goes before the message.
  for (const auto& [name, reason] : {std::pair<std::string, std::string>{"folder.pas", "Is a directory"},
                                     {"fifo.pas", "not a regular file"}}) {
    const BinaryResult result = Run({"--batch", "-o", "out.lst", name});
    ExpectEnded(result);
    EXPECT_EQ(result.status, 2) << name;
    EXPECT_EQ(result.err, "corvex: " + name + ": " + reason + "\nFILE : " + name + " Not Found\n");
  }
}

TEST_F(Faults, IncludeThatIsAFifoIsSkipped) {
  ASSERT_EQ(::mkfifo((dir / "fifo.inc").c_str(), 0644), 0);
  dir.Write("main.pas", "{$I fifo.inc}\r\nx\r\n");
  const BinaryResult result = Run({"--batch", "--no-headings", "-o", "out.lst", "main.pas"});
  ExpectEnded(result);
  EXPECT_EQ(result.status, 0);
  const std::string out = dir.Read("out.lst");
  EXPECT_NE(out.find("    1         {$I fifo.inc}\r\n"), std::string::npos);
  EXPECT_NE(out.find("    2         x\r\n"), std::string::npos);
}

struct DestinationCase {
  const char* label;
  std::string output;  // the -o value
  int error;
  std::string reason;  // the system's, told before the error number
};

class Destinations : public Faults, public ::testing::WithParamInterface<DestinationCase> {};

TEST_P(Destinations, ThatCannotBeWrittenEndTheRunWithTheirNumber) {
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
  const BinaryResult result = Run({"--batch", "-o", GetParam().output, "a.pas"});
  ExpectEnded(result);
  const std::string text = "Runtime error " + std::to_string(GetParam().error);
  EXPECT_EQ(result.err, "corvex: " + GetParam().output + ": " + GetParam().reason + "\n" + text + "\n");
  EXPECT_EQ(result.status, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Table, Destinations,
                         ::testing::Values(
                             DestinationCase{"directory", "folder", 5, "Is a directory"},
                             DestinationCase{"current_directory", ".", 5, "Is a directory"},
                             DestinationCase{"missing_folder", "missing/out.lst", 3,
                                             "No such file or directory"},
                             DestinationCase{"below_a_file", "a.pas/out.lst", 3, "Not a directory"},
                             DestinationCase{"full_disk", "/dev/full", 101,
                                             "No space left on device"}),
                         [](const ::testing::TestParamInfo<DestinationCase>& param) {
                           return std::string(param.param.label);
                         });

TEST_F(Faults, LongOutputPathIsWrittenAsNamed) {
  const std::string folder = std::string(70, 'd');
  ASSERT_EQ(::mkdir((dir / folder).c_str(), 0755), 0);
  const std::string name = folder + "/out.listing.file.lst";
  const std::string cutName = name.substr(0, 80);
  dir.Write(cutName, "another file");
  const BinaryResult result = Run({"--batch", "-o", name, "a.pas"});
  ExpectEnded(result);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(dir.Read(cutName), "another file");
  EXPECT_EQ(dir.Read(name).substr(0, 5), kSetUp17);
}

TEST_F(Faults, DestinationThatIsTheSourceIsRefused) {
  const std::string source = "program A;\r\nbegin\r\nend.\r\n";
  ASSERT_EQ(::symlink("a.pas", (dir / "same.lst").c_str()), 0);
  for (const char* output : {"a.pas", "./a.pas", "same.lst"}) {
    const BinaryResult result = Run({"--batch", "-o", output, "a.pas"});
    ExpectEnded(result);
    EXPECT_EQ(result.status, 5) << output;
    EXPECT_EQ(result.err, std::string("corvex: ") + output +
                              ": is the file to list; not replaced\nRuntime error 5\n")
        << output;
    EXPECT_EQ(dir.Read("a.pas"), source) << output;
  }
}

// An include directive naming the disk file being written would read the listing as
// it grows, and list it again without end.
TEST_F(Faults, IncludeOfTheDiskFileBeingWrittenIsNotFollowed) {
  std::string source;
  for (int i = 0; i < 3000; ++i) source += "  writeln(" + std::to_string(i) + ");\n";
  dir.Write("self.pas", source + "{$I out.lst}\nend.\n");
  BinaryRun run;
  run.args = {"--batch", "--no-headings", "-o", "out.lst", "self.pas"};
  run.directory = dir.path.string();
  run.timeoutSeconds = 20;
  const BinaryResult result = RunCorvex(run);
  ExpectEnded(result);
  EXPECT_EQ(result.status, 0);
  const std::string out = dir.Read("out.lst");
  EXPECT_NE(out.find(" 3001         {$I out.lst}\r\n"), std::string::npos);
  EXPECT_NE(out.find(" 3002         END.\r\n"), std::string::npos);
  EXPECT_LT(out.size(), 200000u);
}

TEST_F(Faults, ReadOnlyDestinationIsAccessDenied) {
  dir.Write("ro.lst", "keep");
  ASSERT_EQ(::chmod((dir / "ro.lst").c_str(), 0444), 0);
  BinaryRun run;
  run.args = {"--batch", "-o", "ro.lst", "a.pas"};
  run.directory = dir.path.string();
  run.asUnprivilegedUser = true;  // as root the mode would not bind
  const BinaryResult result = RunCorvex(run);
  ExpectEnded(result);
  ASSERT_NE(result.status, 126) << "could not drop privileges";
  EXPECT_EQ(result.err, "corvex: ro.lst: Permission denied\nRuntime error 5\n");
  EXPECT_EQ(result.status, 5);
  EXPECT_EQ(dir.Read("ro.lst"), "keep");
}

TEST_F(Faults, LargeListingToAFullDiskFailsWhileListing) {
  dir.Write("big.pas", LargeSource());
  const BinaryResult result = Run({"--batch", "-o", "/dev/full", "big.pas"});
  ExpectEnded(result);
  EXPECT_EQ(result.err, "corvex: /dev/full: No space left on device\nRuntime error 101\n");
  EXPECT_EQ(result.status, 101);
}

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

// Files the program may not read or write, as a user without root's rights meets them.
TEST_F(Faults, ForbiddenFilesAreToldWithTheSystemsReason) {
  ASSERT_EQ(::mkdir((dir / "out").c_str(), 0755), 0);
  dir.Write("locked.pas", "x\n");
  ASSERT_EQ(::chmod((dir / "locked.pas").c_str(), 0), 0);
  BinaryRun run;
  run.directory = dir.path.string();
  run.asUnprivilegedUser = true;
  run.args = {"--batch", "-o", "out/prog.LST", "a.pas"};
  const BinaryResult output = RunCorvex(run);
  ExpectEnded(output);
  ASSERT_NE(output.status, 126) << "could not drop privileges";
  EXPECT_EQ(output.status, 5);
  EXPECT_EQ(output.err, "corvex: out/prog.LST: Permission denied\nRuntime error 5\n");
  run.args = {"--batch", "--screen", "locked.pas"};
  const BinaryResult source = RunCorvex(run);
  ExpectEnded(source);
  EXPECT_EQ(source.status, 2);
  EXPECT_EQ(source.err, "corvex: locked.pas: Permission denied\nFILE : locked.pas Not Found\n");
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

TEST_F(Faults, ScreenIntoAClosedPipeEndsQuietly) {
  dir.Write("big.pas", LargeSource());
  for (const char* name : {"a.pas", "big.pas"}) {
    BinaryRun run;
    run.args = {"--batch", "--screen", name};
    run.directory = dir.path.string();
    run.closedStdout = true;
    const BinaryResult result = RunCorvex(run);
    ExpectEnded(result);
    EXPECT_EQ(result.status, 0) << name;
    EXPECT_EQ(result.err, "") << name;
  }
}

TEST_F(Faults, ScreenThroughAPipeGetsTheListingAsText) {
  dir.Write("c.pas", std::string("x\x01\x1b-\x01y\xb3\r\n", 9));
  const BinaryResult result =
      Run({"--batch", "--screen", "--no-headings", "--no-structure", "c.pas"});
  ExpectEnded(result);
  EXPECT_EQ(result.status, 0);
  const std::string blank = "       \n";
  // Not a terminal: the printer's pages as text (the top bit cleared on reading, the
  // source's own underline code taken as the printer would take it, ^A as its glyph,
  // no set-up or end codes, the page feed a form feed).
  EXPECT_EQ(result.out, blank + blank + blank + blank + blank + "          1" +
                            std::string(9, ' ') + "x\u263Ay3\n\f");
}

TEST_F(Faults, SourceDateEpochFixesTheHeading) {
  const BinaryResult zero = Run({"--batch", "-o", "out.lst", "a.pas"});
  ExpectEnded(zero);
  ASSERT_EQ(zero.status, 0);
  EXPECT_NE(dir.Read("out.lst").find("      Date : 1 Jan  1970" + std::string(52, ' ') +
                                     "Time   0:00:00 am\r\n"),
            std::string::npos);

  BinaryRun run;
  run.args = {"--batch", "-o", "out.lst", "a.pas"};
  run.directory = dir.path.string();
  run.environment = {"PATH=/usr/bin:/bin", "SOURCE_DATE_EPOCH=536457599", "TZ=Pacific/Kiritimati"};
  const BinaryResult late = RunCorvex(run);
  ASSERT_EQ(late.status, 0);
  EXPECT_NE(dir.Read("out.lst").find("      Date : 31 Dec  1986" + std::string(52, ' ') +
                                     "Time  11:59:59 pm\r\n"),
            std::string::npos);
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
}  // namespace corvex
