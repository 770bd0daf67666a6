// The run sequence on the in-memory machine: destinations, the ways a listing ends,
// and the failures that end a run.
#include "driver/run_listing.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/listing_helpers.h"

namespace corvex {
namespace {

using testing::kEndCodes;
using testing::kReset;
using testing::kSetUp17;
using testing::RunBatch;

// The six-blank left margin starts each listed line, blank and heading lines included, but not the
// printer codes or the closing CR and form feed, so expected texts add it line by line.
const std::string kMargin = "      ";

// Rows count from 1, and each is searched by itself, so a text that runs over from one row to the
// next is not found.
bool ScreenShows(const ScreenModel& screen, const std::string& text) {
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    if (screen.RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

// The gaps put the right-hand parts on one edge: 35 characters of title, 45 blanks and 8 of page
// number make 88, as do 19 of date, 52 blanks and 17 of time. Date and time are literals, so they
// must agree with the clock of the test world. The heading is six lines long, the last three
// holding just the margin.
std::string HeadingPage1(const std::string& source) {
  return kMargin + "Listing Program for Pascal Programs" + std::string(45, ' ') + "Page   1\r\n" +
         kMargin + "Date : 18 Aug  1986" + std::string(52, ' ') + "Time   9:15:22 am\r\n" +
         kMargin + "Listing File : " + source + "\r\n" + kMargin + "\r\n" + kMargin + "\r\n" +
         kMargin + "\r\n";
}

TEST(RunListing, ScreenListingHasNoPrinterCodes) {
  testing::TestWorld world;
  world.files.files["a.pas"] = "x := 1;\r\n";
  ASSERT_EQ(RunBatch(world, {"--screen", "--no-structure", "a.pas"}), 0);
  // The number takes five characters and nine blanks follow, which makes the 14-character prefix
  // before the text. The end of the page is drawn as a line of text where a printer would get CR
  // and a form feed.
  EXPECT_EQ(world.devices.screenBytes,
            HeadingPage1("a.pas") + kMargin + "    1         x := 1;\r\n" + kMargin + "\r\n" +
                kMargin + "------- Page feed -------\r\n" + kMargin + "\r\n");
  EXPECT_EQ(world.devices.printerBytes, "");
  // No progress display on the screen while listing to the screen, and no prompt.
  EXPECT_FALSE(ScreenShows(world.screen, "Press any"));
}

TEST(RunListing, ScreenWinsOverTheDiskFile) {
  testing::TestWorld world;
  world.files.files["a.pas"] = "x\r\n";
  ASSERT_EQ(RunBatch(world, {"-o", "out.lst", "--screen", "a.pas"}), 0);
  // The losing destination must not even be created, so the absence of the file is checked and not
  // just its contents.
  EXPECT_EQ(world.files.files.count("out.lst"), 0u);
  EXPECT_NE(world.devices.screenBytes, "");
}

TEST(RunListing, PrinterIsTheDestinationWithoutOutputOrScreen) {
  testing::TestWorld world;
  world.files.files["a.pas"] = "";
  ASSERT_EQ(RunBatch(world, {"--print-as=raw", "a.pas"}), 0);
  // An empty source gets no heading: the set-up is followed at once by the closing feed and the
  // end codes.
  EXPECT_EQ(world.devices.printerBytes, kSetUp17 + "\r\x0c" + kEndCodes);
  // No disk file named after the source may appear when no output was asked for.
  EXPECT_EQ(world.files.files.count("a.LST"), 0u);
  // Without a printer definition, and not asked for the printer's codes, the printer
  // gets PDF.
  world.devices.printerBytes.clear();
  ASSERT_EQ(RunBatch(world, {"a.pas"}), 0);
  // Five bytes are enough to tell PDF from raw codes, which would begin with the reset.
  EXPECT_EQ(world.devices.printerBytes.substr(0, 5), "%PDF-");
}

TEST(RunListing, MissingSourceSendsNothingToThePrinter) {
  testing::TestWorld world;
  EXPECT_EQ(RunBatch(world, {"--cpi=12", "--print-as=raw", "nofile.pas"}), kExitNotFound);
  EXPECT_EQ(world.devices.printerBytes, "");
  // The reason comes first, then the program's own message, which the screen shows as well. The
  // pitch option must not get set-up codes sent ahead of this failure.
  EXPECT_EQ(world.devices.errorLines,
            (std::vector<std::string>{"corvex: nofile.pas: No such file or directory",
                                      "FILE : nofile.pas Not Found"}));
  EXPECT_TRUE(ScreenShows(world.screen, "FILE : nofile.pas Not Found"));
}

// Two runs cover both states of the destination: a new name must not appear, and an existing file
// must keep its old bytes. Both hold only if the source is found before the destination is
// replaced.
TEST(RunListing, MissingSourceKeepsTheOldDiskFile) {
  testing::TestWorld world;
  world.files.files["old.lst"] = "old";
  EXPECT_EQ(RunBatch(world, {"-o", "new.lst", "nofile.pas"}), kExitNotFound);
  EXPECT_EQ(RunBatch(world, {"-o", "old.lst", "nofile.pas"}), kExitNotFound);
  EXPECT_EQ(world.files.files.count("new.lst"), 0u);
  EXPECT_EQ(world.files.files["old.lst"], "old");
  // Neither failed run may leave an output pending.
  EXPECT_EQ(world.files.pendingOutputs, 0);
}

TEST(RunListing, UnreadableOrDirectorySourceIsNotFound) {
  testing::TestWorld world;
  world.files.files["locked.pas"] = "x\n";
  // The file has contents in the world, so it is this mark that makes the lookup fail, not a
  // missing name.
  world.files.unreadable.insert("locked.pas");
  world.files.directories.insert("folder.pas");
  EXPECT_EQ(RunBatch(world, {"--print-as=raw", "locked.pas"}), kExitNotFound);
  EXPECT_EQ(world.devices.printerBytes, "");
  EXPECT_EQ(RunBatch(world, {"folder.pas"}), kExitNotFound);
  EXPECT_EQ(world.devices.printerBytes, "");
}

// An empty name is not a missing source: the run ends with status 0. An empty file differs again,
// since its listing does begin with the set-up.
TEST(RunListing, EmptyFileNameListsNothingButEndsThePage) {
  testing::TestWorld world;
  ASSERT_EQ(RunBatch(world, {"-o", "out.lst", ""}), 0);
  // No set-up: only the closing page feed and the end codes.
  EXPECT_EQ(world.files.files["out.lst"], "\r\x0c" + kEndCodes);
}

// The command line refuses such a range; the options form takes it.
TEST(RunListing, EndingPageZeroWritesOnlyTheSetUp) {
  testing::TestWorld world;
  world.files.files["a.pas"] = "x\r\ny\r\n";
  auto ctx = world.NewRun();
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"--batch", "-o", "out.lst", "a.pas"}, &ctx->commandLine, &error));
  ctx->commandLine.endPage = 0;
  ASSERT_EQ(RunListing(*ctx), 0);
  // Both source lines are dropped, and so are the closing page feed and the end codes.
  EXPECT_EQ(world.files.files["out.lst"], kSetUp17);
}

// Pages count from 1, so a start page of 0 lies before the first one and must skip nothing.
TEST(RunListing, StartingPageZeroWritesEveryPage) {
  testing::TestWorld world;
  world.files.files["a.pas"] = "x\r\n";
  ASSERT_EQ(RunBatch(world, {"--start-page=0", "--no-headings", "--no-structure", "-o", "out.lst",
                             "a.pas"}),
            0);
  // Without headings the page opens with five lines of the margin and one blank, not with the six
  // lines of a heading.
  const std::string blank = kMargin + " \r\n";
  EXPECT_EQ(world.files.files["out.lst"], kSetUp17 + blank + blank + blank + blank + blank +
                                              kMargin + "    1         x\r\n\r\x0c" + kEndCodes);
}

struct OpenFailure {
  const char* label;
  // The number is used twice: the world fails the creation with it, and the run must return it as
  // its exit status.
  int error;
  std::string reason;
};

class DestinationFailures : public ::testing::TestWithParam<OpenFailure> {};

// For access_denied, creation fails with 5, so the run must return 5 and report "corvex: out.lst:
// Permission denied", then "Runtime error 5". The screen must show the number too, and no file may
// be left behind.
TEST_P(DestinationFailures, EndTheRunWithTheErrorNumber) {
  testing::TestWorld world;
  world.files.files["a.pas"] = "x\r\n";
  world.files.createErrors["out.lst"] = GetParam().error;
  EXPECT_EQ(RunBatch(world, {"-o", "out.lst", "a.pas"}), GetParam().error);
  const std::string text = "Runtime error " + std::to_string(GetParam().error);
  EXPECT_EQ(world.devices.errorLines,
            (std::vector<std::string>{"corvex: out.lst: " + GetParam().reason, text}));
  EXPECT_TRUE(ScreenShows(world.screen, text));
  EXPECT_EQ(world.files.files.count("out.lst"), 0u);
}

// Numbers 2 and 3 share one reason text, so the error number alone tells them apart.
INSTANTIATE_TEST_SUITE_P(Table, DestinationFailures,
                         ::testing::Values(
                             OpenFailure{"file_not_found", 2, "No such file or directory"},
                             OpenFailure{"path_not_found", 3, "No such file or directory"},
                             OpenFailure{"too_many_open_files", 4, "Too many open files"},
                             OpenFailure{"access_denied", 5, "Permission denied"}),
                         [](const ::testing::TestParamInfo<OpenFailure>& param) {
                           // GoogleTest puts the label into the test name, so labels must be
                           // unique and made of letters, digits and underscores.
                           return std::string(param.param.label);
                         });

// Opening the destination for writing would empty the source before it was read, so the run must
// refuse first. It ends with 5, the same number as access denied.
TEST(RunListing, SourceIsNeverEmptiedAsTheDestination) {
  testing::TestWorld world;
  world.files.files["a.pas"] = "x\r\n";
  EXPECT_EQ(RunBatch(world, {"-o", "a.pas", "a.pas"}), 5);
  EXPECT_EQ(world.files.files["a.pas"], "x\r\n");
  EXPECT_EQ(world.devices.errorLines,
            (std::vector<std::string>{"corvex: a.pas: is the file to list; not replaced",
                                      "Runtime error 5"}));
}

TEST(RunListing, DirectoryAsDestinationIsAccessDenied) {
  testing::TestWorld world;
  world.files.files["a.pas"] = "x\r\n";
  world.files.directories.insert("out");
  EXPECT_EQ(RunBatch(world, {"-o", "out", "a.pas"}), 5);
  EXPECT_EQ(world.devices.errorLines,
            (std::vector<std::string>{"corvex: out: Is a directory", "Runtime error 5"}));
}

TEST(RunListing, PrinterThatCannotBeStartedIsADeviceFault) {
  testing::TestWorld world;
  world.files.files["a.pas"] = "x\r\n";
  world.devices.printerOpenError = 160;
  EXPECT_EQ(RunBatch(world, {"a.pas"}), 160);
  // The number stands alone here, while the file faults put a line with the reason before it.
  EXPECT_EQ(world.devices.errorLines, std::vector<std::string>{"Runtime error 160"});
}

TEST(RunListing, FailedWriteEndsTheRunWithDiskWriteError) {
  testing::TestWorld world;
  std::string source;
  // 5000 lines of 37 bytes make 185000 bytes of source, far more than the 1000 after which writes
  // fail.
  for (int i = 0; i < 5000; ++i) source += "  writeln('a line of some length');\r\n";
  world.files.files["a.pas"] = source;
  world.files.files["out.lst"] = "old";
  world.files.failWritesAfter = 1000;
  EXPECT_EQ(RunBatch(world, {"-o", "out.lst", "a.pas"}), 101);
  EXPECT_EQ(world.devices.errorLines,
            (std::vector<std::string>{"corvex: out.lst: No space left on device",
                                      "Runtime error 101"}));
  // The old listing survives although some new bytes were accepted, so the destination must not be
  // replaced until the whole listing is written.
  EXPECT_EQ(world.files.files["out.lst"], "old");
}

TEST(RunListing, SmallListingThatFailsAtTheEndIsStillAnError) {
  testing::TestWorld world;
  world.files.files["a.pas"] = "x\r\n";
  // The set-up alone is five bytes, so not even that fits. A listing this short may sit in a
  // buffer until the file is closed, and an error that shows up then must still reach the exit
  // status.
  world.files.failWritesAfter = 3;
  EXPECT_EQ(RunBatch(world, {"-o", "out.lst", "a.pas"}), 101);
  EXPECT_EQ(world.devices.errorLines,
            (std::vector<std::string>{"corvex: out.lst: No space left on device",
                                      "Runtime error 101"}));
}

TEST(RunListing, ShortPrinterDefinitionComesBeforeAnyOutput) {
  testing::TestWorld world;
  world.files.files["a.pas"] = "x\r\n";
  // This is the printer definition, not a PDF document. Its 136 bytes are too few, and the run
  // must find that out before it creates the output.
  world.files.files["corvex.pdf"] = std::string(136, '\0');
  EXPECT_EQ(RunBatch(world, {"-o", "out.lst", "a.pas"}), 100);
  EXPECT_EQ(world.files.files.count("out.lst"), 0u);
}

TEST(RunListing, FinishesWithAClearScreen) {
  testing::TestWorld world;
  world.files.files["a.pas"] = "x\r\n";
  ASSERT_EQ(RunBatch(world, {"-o", "out.lst", "a.pas"}), 0);
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    EXPECT_EQ(world.screen.RowText(row), std::string(80, ' ')) << "row " << row;
  }
  // The attribute is checked as well, because blank rows look the same as text whatever attribute
  // is left set.
  EXPECT_EQ(world.screen.attribute(), 0x0F);
}

// A batch run whose screen nobody sees skips the progress and table figures; what it
// lists is the same to the byte.
TEST(RunListing, UnseenScreenChangesNoListedByte) {
  const std::string source =
      "program P;\r\nvar a, b: integer;\r\nprocedure Q(x: integer);\r\nvar c: char;\r\n"
      "begin c := 'y'; a := x end;\r\nbegin\r\n  Q(b); a := b;\r\n.PA\r\n  Q(a)\r\nend.\r\n";
  std::string listed[2];
  // Each pass builds its own world, so nothing carries over from the shown run to the unseen one.
  // The context is made by hand because RunBatch gives no access to screenShown.
  for (const bool shown : {true, false}) {
    testing::TestWorld world;
    world.files.files["a.pas"] = source;
    auto ctx = world.NewRun();
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--batch", "--flow", "--variables", "--hilite", "-o", "out.lst", "a.pas"},
                                 &ctx->commandLine, &error))
        << error;
    ctx->screenShown = shown;
    ASSERT_EQ(RunListing(*ctx), 0);
    listed[shown ? 0 : 1] = world.files.files["out.lst"];
  }
  // Two empty listings would compare equal, so this makes sure that something was listed.
  EXPECT_FALSE(listed[0].empty());
  EXPECT_EQ(listed[1], listed[0]);
}


// The classic dialect keeps 7 bits of a byte: a source with UTF-8 text is told once,
// unless the dialect was named; other 8-bit text is not UTF-8 and is not told.
TEST(RunListing, Utf8TextInAClassicRunIsToldOnce) {
  const std::string told =
      "corvex: UTF-8 text in a.pas: the classic dialect keeps 7 bits of each byte; "
      "--dialect=modern keeps the text";
  // The literals are split before the e because a hex escape takes in every hex digit that
  // follows, and \x9fe would be one escape. The first source has UTF-8 on two lines but expects
  // one message. In the last, the byte F6 cannot begin a UTF-8 sequence, so nothing is told.
  const struct {
    std::string source;
    std::vector<std::string> args;
    std::vector<std::string> lines;
  } cases[] = {
      {"x := 'Gr\xc3\xb6\xc3\x9f" "e';\r\ny := '\xc3\xa4';\r\n", {"-o", "out.lst", "a.pas"}, {told}},
      {"x := 'Gr\xc3\xb6\xc3\x9f" "e';\r\n", {"--dialect=classic", "-o", "out.lst", "a.pas"}, {}},
      {"x := 'Gr\xf6\xdf" "e';\r\n", {"-o", "out.lst", "a.pas"}, {}},
  };
  for (const auto& c : cases) {
    testing::TestWorld world;
    world.files.files["a.pas"] = c.source;
    ASSERT_EQ(RunBatch(world, c.args), 0);
    // The whole list is compared, so a repeated message or any other error line fails the case.
    EXPECT_EQ(world.devices.errorLines, c.lines) << c.source;
  }
}

}  // namespace
}  // namespace corvex
