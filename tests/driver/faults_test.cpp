// What the real program does when its files or pipes fail: the message, the exit
// status, and that it neither hangs nor dies of a signal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "driver/faults_fixture.h"

namespace corvex::testing {
namespace {

// Starts the real program in a scratch folder, puts something in its way, and compares exit status
// and standard error to the letter. A source that cannot be opened ends with status 2, while a
// destination that fails ends with a runtime error whose number is also the status. The obstacles
// are set up before the run, since the fixture supplies only a.pas. An assertion that fails inside
// ExpectEnded leaves that helper alone, so the checks after it still run and show what the program
// said.
TEST_F(Faults, MissingSourceReportsNotFoundAndWritesNoFile) {
  const BinaryResult result = Run({"--batch", "-o", "out.lst", "nofile.pas"});
  ExpectEnded(result);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "corvex: nofile.pas: No such file or directory\nFILE : nofile.pas Not Found\n");
  EXPECT_EQ(result.out, "");
  // An out.lst here would mean the destination was created before the source was known to open.
  EXPECT_FALSE(dir.Has("out.lst"));
}

TEST_F(Faults, SourceThatIsNoRegularFileIsNotFoundAtOnce) {
  ASSERT_EQ(::mkdir((dir / "folder.pas").c_str(), 0755), 0);
  // Opening a fifo for reading normally blocks until a writer comes, and none does here. A program
  // that opened it without looking at its type first would hang until the time limit, which
  // ExpectEnded reports.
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
  // The same trap as a fifo given as the source, but met in the middle of a listing: the run must
  // go on and still end with status 0.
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
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
  // underscores, as GoogleTest demands.
  const char* label;
  std::string output;  // the -o value
  // Expected twice: in the "Runtime error" line and as the exit status.
  int error;
  std::string reason;  // the system's, told before the error number
};

// Faults derives from the plain Test class, so the parameter comes in through WithParamInterface.
// Every case gets its own scratch folder and a.pas.
class Destinations : public Faults, public ::testing::WithParamInterface<DestinationCase> {};

TEST_P(Destinations, ThatCannotBeWrittenEndTheRunWithTheirNumber) {
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
  const BinaryResult result = Run({"--batch", "-o", GetParam().output, "a.pas"});
  ExpectEnded(result);
  const std::string text = "Runtime error " + std::to_string(GetParam().error);
  // For missing/out.lst this gives "corvex: missing/out.lst: No such file or directory", then
  // "Runtime error 3".
  EXPECT_EQ(result.err, "corvex: " + GetParam().output + ": " + GetParam().reason + "\n" + text + "\n");
  EXPECT_EQ(result.status, GetParam().error);
}

// A folder as destination gives 5 and a path that cannot be reached gives 3, also where a regular
// file stands in the place of a folder. /dev/full can be opened but refuses the data written, so
// 101 tests the failure of a write and not of an open.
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
  // The full name has 70 + 21 = 91 characters; its first 80 end in "/out.listi". A file of that
  // shorter name is put there as a decoy, so a program that cut the path at 80 would overwrite it.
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
  // The link's target is relative and is resolved from the folder that holds the link. Comparing
  // names would catch only the first of the three spellings; the other two need the files
  // themselves compared.
  ASSERT_EQ(::symlink("a.pas", (dir / "same.lst").c_str()), 0);
  for (const char* output : {"a.pas", "./a.pas", "same.lst"}) {
    const BinaryResult result = Run({"--batch", "-o", output, "a.pas"});
    ExpectEnded(result);
    EXPECT_EQ(result.status, 5) << output;
    EXPECT_EQ(result.err, std::string("corvex: ") + output +
                              ": is the file to list; not replaced\nRuntime error 5\n")
        << output;
    // The refusal must come before the destination is opened for writing, since truncating it
    // would already have emptied the source.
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
  // Number 3002 directly after the directive's 3001 shows that nothing was inserted between them.
  // The word is in capitals because this run leaves upper-casing on.
  EXPECT_NE(out.find(" 3002         END.\r\n"), std::string::npos);
  // The numbered lines take at most 32 bytes each, about 96,000 together, so the limit leaves room
  // for one listing but not for one that keeps repeating itself.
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
  // Status 126 means the run never got as far as the program under the other user, so the test
  // stops here instead of judging that status as the program's own.
  ASSERT_NE(result.status, 126) << "could not drop privileges";
  EXPECT_EQ(result.err, "corvex: ro.lst: Permission denied\nRuntime error 5\n");
  EXPECT_EQ(result.status, 5);
  EXPECT_EQ(dir.Read("ro.lst"), "keep");
}

TEST_F(Faults, LargeListingToAFullDiskFailsWhileListing) {
  // The source is 6000 lines of 50 bytes, 300,000 in all, so output has to be written long before
  // the end. The full_disk case lists only three lines, whose failure may show as late as the
  // final flush.
  dir.Write("big.pas", LargeSource());
  const BinaryResult result = Run({"--batch", "-o", "/dev/full", "big.pas"});
  ExpectEnded(result);
  EXPECT_EQ(result.err, "corvex: /dev/full: No space left on device\nRuntime error 101\n");
  EXPECT_EQ(result.status, 101);
}

// Files the program may not read or write, as a user without root's rights meets them.
TEST_F(Faults, ForbiddenFilesAreToldWithTheSystemsReason) {
  // Mode 0755 lets other users enter the folder but not create files in it. Here the new file
  // cannot be made, whereas ro.lst exists and cannot be opened for writing.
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
  // The run is used again with only its arguments changed, so the folder and the unprivileged user
  // still apply.
  run.args = {"--batch", "--screen", "locked.pas"};
  const BinaryResult source = RunCorvex(run);
  ExpectEnded(source);
  EXPECT_EQ(source.status, 2);
  EXPECT_EQ(source.err, "corvex: locked.pas: Permission denied\nFILE : locked.pas Not Found\n");
}

// Writing to a pipe without a reader raises SIGPIPE, which kills a process by default; ExpectEnded
// would report that signal. The small listing may meet the closed pipe only when output is flushed
// at the end, the large one meets it while listing. Both must count as a normal end with no
// message.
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
  // Traced through: the first 01 becomes U+263A, the three bytes 1B 2D 01 vanish as one underline
  // code, and B3 without its top bit is 33, the digit 3. What remains is x, the glyph, y and 3.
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
  // Midnight is written as hour 0, not 12.
  EXPECT_NE(dir.Read("out.lst").find("      Date : 1 Jan  1970" + std::string(52, ' ') +
                                     "Time   0:00:00 am\r\n"),
            std::string::npos);

  BinaryRun run;
  run.args = {"--batch", "-o", "out.lst", "a.pas"};
  run.directory = dir.path.string();
  // Assigning replaces the default environment, where Run would add to it, so PATH has to be given
  // again. 536457599 is one second before 6209 full days after the epoch, that is 31 Dec 1986
  // 23:59:59 UTC. The time zone is far from UTC, so a heading made from local time would show
  // another hour.
  run.environment = {"PATH=/usr/bin:/bin", "SOURCE_DATE_EPOCH=536457599", "TZ=Pacific/Kiritimati"};
  const BinaryResult late = RunCorvex(run);
  ASSERT_EQ(late.status, 0);
  EXPECT_NE(dir.Read("out.lst").find("      Date : 31 Dec  1986" + std::string(52, ' ') +
                                     "Time  11:59:59 pm\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace corvex::testing
