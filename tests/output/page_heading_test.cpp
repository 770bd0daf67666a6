/*
 * Pins, byte for byte, what a run sends to its sink at the top of a page and at a page feed.
 * PageRun builds a started run on a fixed clock and swaps its sink for one that fills a string.
 * Each test then changes the run's options or page state and compares the bytes of a single
 * heading or feed with the expected text. The foot numbers printed before a feed are checked from
 * a table of cases.
 */
#include "output/page_heading.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "driver/listing_helpers.h"
#include "output/line_output.h"

namespace corvex {
namespace {

// A started run at the top of a page, whose sink keeps what it receives.
struct PageRun {
  testing::TestWorld world;
  std::unique_ptr<RunContext> ctx;
  std::string out;

  PageRun() {
    // The clock is fixed before Startup runs, so the date and time in the expected headings are
    // known.
    world.clock = FixedClock(CalendarTime{1986, 8, 18, 9, 15, 22});
    ctx = world.NewRun();
    EXPECT_EQ(Startup(*ctx), 0);
    ctx->page.sink = std::make_unique<MemorySink>(&out);
    ctx->options.sourceFileName = "corvex34.pas";
    ctx->page.pageNumber = 3;
    ctx->page.pageLine = 1;
  }
  // Clearing first and flushing last makes the result exactly the bytes of this one call, so a
  // test can call it repeatedly.
  std::string Heading() {
    out.clear();
    WritePageHeading(*ctx);
    ctx->page.sink->Flush();
    return out;
  }
  std::string Feed() {
    out.clear();
    WritePageFeed(*ctx);
    ctx->page.sink->Flush();
    return out;
  }
};

const std::string kMargin = "      ";

// Expects page already padded to four characters. An empty fourthLine still gives a line holding
// just the margin, so the block keeps six lines with or without an include file.
std::string HeadingBlock(const std::string& page, const std::string& date,
                         const std::string& fourthLine) {
  return kMargin + "Listing Program for Pascal Programs" + std::string(45, ' ') + "Page" + page +
         "\r\n" + kMargin + "Date : " + date + std::string(52, ' ') + "Time   9:15:22 am\r\n" +
         kMargin + "Listing File : corvex34.pas\r\n" + kMargin + fourthLine + "\r\n" + kMargin +
         "\r\n" + kMargin + "\r\n";
}

TEST(WritePageHeading, WritesTheSixLineBlock) {
  PageRun run;
  const std::string heading = run.Heading();
  EXPECT_EQ(heading, HeadingBlock("   3", "18 Aug  1986", ""));
  // The page number ends in column 88 after the margin.
  const std::size_t firstLineEnd = heading.find('\r');
  // 35 characters of title, 45 blanks, "Page" and four columns of number make 88.
  EXPECT_EQ(firstLineEnd, kMargin.size() + 88);
  EXPECT_EQ(heading[firstLineEnd - 1], '3');
  EXPECT_EQ(run.ctx->page.pageLine, 1);  // heading lines are not counted
}

TEST(WritePageHeading, PageNumbersAreRightAlignedInFourColumns) {
  PageRun run;
  run.ctx->page.pageNumber = 42;
  EXPECT_EQ(run.Heading(), HeadingBlock("  42", "18 Aug  1986", ""));
  run.ctx->page.pageNumber = 9999;
  EXPECT_EQ(run.Heading(), HeadingBlock("9999", "18 Aug  1986", ""));
}

TEST(WritePageHeading, TimeMovesLeftWithAOneDigitDay) {
  PageRun run;
  run.world.clock = FixedClock(CalendarTime{1987, 5, 1, 9, 15, 22});
  // The heading takes up the new clock only through another Startup; the page number and file name
  // set by PageRun must survive it.
  ASSERT_EQ(Startup(*run.ctx), 0);
  const std::string heading = run.Heading();
  EXPECT_EQ(heading, HeadingBlock("   3", "1 May  1987", ""));
  const std::size_t second = heading.find("Date : ");
  // "Date : " is 7 characters, "1 May  1987" is 11, and 52 blanks follow, so Time stands at 70. A
  // two-digit day puts it at 71, because the gap is fixed and not the column.
  EXPECT_EQ(heading.find("Time", second) - second, 7u + 11u + 52u);
}

TEST(WritePageHeading, NamesTheIncludeFileBeingListed) {
  PageRun run;
  run.ctx->reader.includeActive = true;
  run.ctx->reader.includeFileName = "DEFS.INC*)";
  EXPECT_EQ(run.Heading(), HeadingBlock("   3", "18 Aug  1986", "Include File : DEFS.INC*)"));
}

TEST(WritePageHeading, WithoutHeadingsWritesFiveLinesOfOneBlank) {
  PageRun run;
  run.ctx->options.pageHeadings = false;
  const std::string blank = kMargin + " \r\n";
  EXPECT_EQ(run.Heading(), blank + blank + blank + blank + blank);
}

TEST(WritePageHeading, WritesNothingInsideAPageOutsideTheRangeOrWhenPaused) {
  PageRun run;
  run.ctx->page.pageLine = 2;
  EXPECT_EQ(run.Heading(), "");
  // Each condition is undone before the next is set, so every empty result has one cause. The last
  // check adds switched-off headings to the pause: a paused run does not write the blank lines
  // either.
  run.ctx->page.pageLine = 1;
  run.ctx->options.startingPage = 4;
  EXPECT_EQ(run.Heading(), "");
  run.ctx->options.startingPage = 1;
  run.ctx->options.endingPage = 2;
  EXPECT_EQ(run.Heading(), "");
  run.ctx->options.endingPage = 3;
  run.ctx->page.outputPaused = true;
  EXPECT_EQ(run.Heading(), "");
  run.ctx->options.pageHeadings = false;
  EXPECT_EQ(run.Heading(), "");
}

TEST(WritePageHeading, UsesTheMarginOfTheRun) {
  PageRun run;
  run.ctx->codes.marginText = "";
  run.ctx->options.sourceFileName = "a.pas";
  const std::string heading = run.Heading();
  EXPECT_EQ(heading.substr(0, heading.find('\n') + 1),
            "Listing Program for Pascal Programs" + std::string(45, ' ') + "Page   3\r\n");
  // The first line break after the name ends its own line; the other three are the block's last
  // lines, empty without a margin.
  EXPECT_NE(heading.find("\r\nListing File : a.pas\r\n\r\n\r\n\r\n"), std::string::npos);
}

TEST(WritePageFeed, EjectsThePageOnPrinterAndDisk) {
  PageRun run;
  EXPECT_EQ(run.Feed(), "\r\x0c");
  run.ctx->page.outputPaused = true;
  EXPECT_EQ(run.Feed(), "");
}

TEST(WritePageFeed, ShowsASeparatorOnTheScreen) {
  PageRun run;
  run.ctx->options.listToScreen = true;
  run.ctx->options.reservedUpperCase = false;
  // Foot numbering is on, yet no number may appear: the screen gets just the separator.
  run.ctx->structure.footerNumbering = true;
  EXPECT_EQ(run.Feed(),
            kMargin + "\r\n" + kMargin + "------- Page feed -------\r\n" + kMargin + "\r\n");
}

struct FootCase {
  int cpi;
  int pageLine;
  int number;
  std::string expected;
};

class FootNumbers : public ::testing::TestWithParam<FootCase> {};

TEST_P(FootNumbers, StandNearTheMiddleOfTheLastLine) {
  PageRun run;
  run.ctx->options.reservedUpperCase = false;
  run.ctx->options.charsPerInch = static_cast<std::int16_t>(GetParam().cpi);
  run.ctx->page.pageLine = static_cast<std::int16_t>(GetParam().pageLine);
  run.ctx->structure.footerNumbering = true;
  run.ctx->structure.footerPageNumber = static_cast<std::int16_t>(GetParam().number);
  EXPECT_EQ(run.Feed(), GetParam().expected);
  // The feed itself must advance neither the page line nor the foot number.
  EXPECT_EQ(run.ctx->page.pageLine, GetParam().pageLine);
  EXPECT_EQ(run.ctx->structure.footerPageNumber, GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FootNumbers,
    ::testing::Values(
        FootCase{17, 40, 5,
                 std::string(19, '\n') + kMargin + std::string(55, ' ') + "-   5 -\r\n\r\x0c"},
        FootCase{10, 58, 12, "\n" + kMargin + std::string(32, ' ') + "-  12 -\r\n\r\x0c"},
        FootCase{12, 59, 1000, kMargin + std::string(39, ' ') + "- 100 -\r\n\r\x0c"},
        FootCase{12, 70, -5, kMargin + std::string(39, ' ') + "-  -5 -\r\n\r\x0c"},
        FootCase{10, 1, 12345,
                 std::string(58, '\n') + kMargin + std::string(32, ' ') + "- 123 -\r\n\r\x0c"}));

}  // namespace
}  // namespace corvex
