// The end-of-listing reports in whole runs: their order, the page range, a stopped
// output and listing to the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/run_listing.h"
#include "xref/report_test_support.h"

namespace corvex {
namespace {

using testing::kLineEnd;
using testing::kPageFeed;
using testing::Listed;
using testing::Num;
using testing::Spaces;
using testing::TestWorld;

// One routine A, called three times from the main body; nothing else is declared.
const std::string kSource =
    "program P;\r\n"
    "procedure A;\r\n"
    "begin\r\n"
    "end;\r\n"
    "begin\r\n"
    "  A; A;\r\n"
    "  A\r\n"
    "end.\r\n";
constexpr int kSourceLines = 8;

const std::string kSetUp17 = "\x1b\x40\x0f\x1b\x30";
const std::string kEndCodes = "\x1b\x33\x24\x12";

std::string Heading(int page) {
  return Listed("Listing Program for Pascal Programs" + Spaces(45) + "Page" + Num(page, 4)) +
         Listed("Date : 18 Aug  1986" + Spaces(52) + "Time   9:15:22 am") +
         Listed("Listing File : input.pas") + Listed("") + Listed("") + Listed("");
}

std::string CrossReference(int page) {
  return kPageFeed + Heading(page) + Listed(Spaces(36) + "Cross Reference List") + Listed("") +
         Listed(" Procedure/Function   Name            page                     Usage lines") +
         Listed(
             "___________________________________    ___     ____  ____  ____  ____  ____  "
             "____  ____  ____  ____  ____  ____") +
         Listed("") + Listed("A" + Spaces(34) + "   " + Num(1, 4) + "   " + "     6     6     7");
}

// The flow diagram's lines: one tree per call of the main body.
const std::string kFlowLines = Listed("A") + Listed("A") + Listed("A");

struct WholeRun {
  TestWorld world;

  int Run(std::vector<std::string> args) {
    world.files.files["input.pas"] = kSource;
    for (const char* fixed : {"--batch", "--flow", "--variables", "-o", "out.lst", "input.pas"}) {
      args.emplace_back(fixed);
    }
    run = world.NewRun();
    std::string error;
    EXPECT_TRUE(ParseCommandLine(args, &run->commandLine, &error)) << error;
    return RunListing(*run);
  }
  const std::string& Disk() { return world.files.files["out.lst"]; }
  // The part of the output after the listed source lines.
  std::string AfterListing() {
    const std::string& out = Disk();
    const std::string last = "END.\r\n";
    const auto at = out.find(last);
    return at == std::string::npos ? out : out.substr(at + last.size());
  }

  std::unique_ptr<RunContext> run;
};

TEST(ReportClosing, ReportsFollowTheListingInTheirFixedOrder) {
  WholeRun w;
  EXPECT_EQ(w.Run({}), 0);
  EXPECT_EQ(w.Disk().substr(0, kSetUp17.size() + Heading(1).size()), kSetUp17 + Heading(1));
  EXPECT_EQ(w.AfterListing(), kPageFeed + Heading(2) + kFlowLines + CrossReference(3) +
                                  std::string(" ") + kLineEnd + kPageFeed + kEndCodes);
}

// With the last page 1, the flow diagram's page lies outside the range: its lines are
// written without a heading. The cross-reference raises the last page to 10000, so the
// reports and the end codes that follow it are written again.
TEST(ReportClosing, CrossReferenceLiftsThePageRangeForWhatFollows) {
  WholeRun w;
  EXPECT_EQ(w.Run({"--end-page=1"}), 0);
  EXPECT_EQ(w.AfterListing(), kPageFeed + kFlowLines + CrossReference(3) + std::string(" ") +
                                  kLineEnd + kPageFeed + kEndCodes);
}

TEST(ReportClosing, WithoutTheCrossReferenceAPassedLastPageEndsTheOutput) {
  WholeRun w;
  EXPECT_EQ(w.Run({"--end-page=1", "--no-cross-index"}), 0);
  EXPECT_EQ(w.AfterListing(), kPageFeed + kFlowLines);
}

TEST(ReportClosing, PagesBeforeTheStartingPageAreAnalysedButNotWritten) {
  WholeRun w;
  EXPECT_EQ(w.Run({"--start-page=3"}), 0);
  EXPECT_EQ(w.Disk(), kSetUp17 + kPageFeed + kFlowLines + CrossReference(3) + std::string(" ") +
                          kLineEnd + kPageFeed + kEndCodes);
}

// A key pressed while the second line of the flow diagram is written, answered with
// Esc: nothing more is written, not the other reports and not the end codes, and the
// prompt is not shown again.
TEST(ReportClosing, StoppingDuringTheFlowDiagramEndsTheOutput) {
  WholeRun w;
  // One keyboard poll per written line: the listing's lines, then the first flow line.
  w.world.keys.Type("x", kSourceLines + 1);
  w.world.keys.Type("\x1b", 1);  // typed after the line has ended
  EXPECT_EQ(w.Run({}), 0);
  EXPECT_TRUE(w.world.keys.empty());
  EXPECT_EQ(w.AfterListing(), kPageFeed + Heading(2) + Listed("A") + Listed("A"));
  EXPECT_TRUE(w.run->page.outputPaused);
}

TEST(ReportClosing, ListingToTheScreenShowsNoProgressAndSendsNoPrinterCodes) {
  WholeRun w;
  EXPECT_EQ(w.Run({"--screen"}), 0);
  const std::string& out = w.world.devices.screenBytes;
  const std::string feed = Listed("") + Listed("------- Page feed -------") + Listed("");
  ASSERT_GE(out.size(), Heading(1).size());
  EXPECT_EQ(out.substr(0, Heading(1).size()), Heading(1));
  const std::string last = "END.\r\n";
  const std::string after = out.substr(out.find(last) + last.size());
  std::string crossReference = CrossReference(3);
  crossReference.replace(0, 2, feed);
  EXPECT_EQ(after,
            feed + Heading(2) + kFlowLines + crossReference + std::string(" ") + kLineEnd + feed);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(w.world.screen.RowText(row).find("sorting"), std::string::npos) << row;
    EXPECT_EQ(w.world.screen.RowText(row).find("Printing"), std::string::npos) << row;
  }
}

}  // namespace
}  // namespace corvex
