/*
 * Checks the report that PrintCrossReference writes by filling a run's procedure table with
 * entries and calls, printing it and comparing the whole output with text built here from headings
 * and rows. Entries and calls are stored from index 1, and a call names its entry by the position
 * that entry had before printing sorts the table. The expected output opens on page 4 with five
 * lines of report heading, so pageLine ends at 1 + 5 + the number of rows.
 */
#include "xref/cross_reference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xref/report_test_support.h"

namespace corvex {
namespace {

using testing::HeadingBlock;
using testing::kPageFeed;
using testing::Listed;
using testing::Num;
using testing::ReportRun;
using testing::Spaces;

const std::string kTitle = Spaces(36) + "Cross Reference List";
const std::string kHeads =
    " Procedure/Function   Name            page                     Usage lines";
// Eleven groups of four underscores stand over the usage numbers: 45 columns before the numbers
// and 6 for each number give 45 + 11 * 6 = 111.
const std::string kRules =
    "___________________________________    ___ "
    "    ____  ____  ____  ____  ____  ____  ____  ____  ____  ____  ____";

std::string ReportHeading() {
  return Listed(kTitle) + Listed("") + Listed(kHeads) + Listed(kRules) + Listed("");
}

// A new report page: the page feed, the page heading and the report's own heading.
std::string NewPage(int page) { return kPageFeed + HeadingBlock(page) + ReportHeading(); }

// The first 45 columns of an entry's row.
std::string RowStart(const std::string& name, int page) {
  // 35 columns of name, 3 blanks, 4 of page and 3 blanks make 45. A name longer than 35 would make
  // the argument of Spaces negative.
  return name + Spaces(35 - static_cast<int>(name.size())) + "   " + Num(page, 4) + "   ";
}

class CrossReferenceTest : public ::testing::Test {
 protected:
  // The count is raised before it serves as the index, so the first entry lands at 1. entryNumber
  // is not set here, since printing fills it in.
  void AddEntry(const std::string& name, int page) {
    auto& t = r.ctx.procedures;
    t.procedureCount = static_cast<std::int16_t>(t.procedureCount + 1);
    t.entries[t.procedureCount].name = name;
    t.entries[t.procedureCount].page = static_cast<std::int16_t>(page);
  }
  // The entry is given by the order of the AddEntry calls, not by its place in the sorted report.
  // It is not checked here, so a test can pass positions that have no entry.
  void AddCall(int entry, int line) {
    auto& t = r.ctx.procedures;
    t.callCount = static_cast<std::int16_t>(t.callCount + 1);
    t.calls[t.callCount] =
        CallEntry{static_cast<std::int16_t>(entry), static_cast<std::int16_t>(line)};
  }

  ReportRun r;
};

TEST_F(CrossReferenceTest, HeadingColumnsStandAboveTheRowFields) {
  EXPECT_EQ(kHeads.size(), 74u);
  EXPECT_EQ(kHeads.substr(38, 4), "page");
  EXPECT_EQ(kHeads.substr(63, 11), "Usage lines");
  ASSERT_EQ(kRules.size(), 111u);
  // Columns count from 1. A number takes a blank and five places, the first one columns 46 to 51,
  // and the rule marks the last four of them: 48 to 51, then 54 to 57, up to 108 to 111.
  for (std::size_t column = 1; column <= kRules.size(); ++column) {
    const bool numberDigits = column >= 48 && (column - 48) % 6 < 4;
    const bool underlined = column <= 35 || (column >= 40 && column <= 42) || numberDigits;
    EXPECT_EQ(kRules[column - 1], underlined ? '_' : ' ') << "column " << column;
  }
}

TEST_F(CrossReferenceTest, PrintsSortedRowsAfterAPageFeedAndBothHeadings) {
  AddEntry("MAIN_LOOP", 3);
  AddEntry("ALPHA", 2);
  AddCall(2, 10);
  AddCall(1, 20);
  AddCall(2, 30);
  r.ctx.options.endingPage = 3;  // raised, so the report's heading is printed
  PrintCrossReference(r.ctx);

  EXPECT_EQ(r.Output(), NewPage(4) + Listed(RowStart("ALPHA", 2) + "    10    30") +
                            Listed(RowStart("MAIN_LOOP", 3) + "    20"));
  EXPECT_EQ(r.ctx.page.pageNumber, 4);
  EXPECT_EQ(r.ctx.page.pageLine, 1 + 5 + 2);
  EXPECT_EQ(r.ctx.options.endingPage, 10000);
  EXPECT_EQ(r.ctx.procedures.entries[1].name, "ALPHA");
  // Sorting moves the entry to position 1, but entryNumber holds the position 2 under which its
  // calls were recorded.
  EXPECT_EQ(r.ctx.procedures.entries[1].entryNumber, 2);
  EXPECT_EQ(r.world.screen.RowText(23).substr(0, 24), "sorting ...     1 Passes");
}

TEST_F(CrossReferenceTest, ElevenNumbersFillARowAndTheTwelfthStartsAContinuation) {
  struct Case {
    int calls;
    std::vector<std::string> rows;
  };
  auto numbers = [](int from, int to) {
    std::string text;
    for (int n = from; n <= to; ++n) text += " " + Num(100 + n, 5);
    return text;
  };
  // The counts sit around the row limit: 11 calls must not leave an empty continuation row, and 23
  // split into 11 + 11 + 1. An entry without calls still gets a row, trailing blanks included.
  const Case cases[] = {
      {0, {RowStart("P", 7)}},
      {1, {RowStart("P", 7) + numbers(1, 1)}},
      {11, {RowStart("P", 7) + numbers(1, 11)}},
      {12, {RowStart("P", 7) + numbers(1, 11), Spaces(45) + numbers(12, 12)}},
      {23,
       {RowStart("P", 7) + numbers(1, 11), Spaces(45) + numbers(12, 22),
        Spaces(45) + numbers(23, 23)}},
  };
  for (const auto& c : cases) {
    // Each case needs its own run, because printing advances the page number and adds to the
    // output.
    ReportRun fresh;
    auto& t = fresh.ctx.procedures;
    t.procedureCount = 1;
    t.entries[1] = ProcedureEntry{"P", 7, 0};
    t.callCount = static_cast<std::int16_t>(c.calls);
    for (int n = 1; n <= c.calls; ++n)
      t.calls[n] = CallEntry{1, static_cast<std::int16_t>(100 + n)};
    PrintCrossReference(fresh.ctx);

    std::string expected = NewPage(4);
    for (const auto& row : c.rows) expected += Listed(row);
    EXPECT_EQ(fresh.Output(), expected) << c.calls << " calls";
    EXPECT_EQ(fresh.ctx.page.pageLine, 1 + 5 + static_cast<int>(c.rows.size()));
    if (c.calls == 11) {
      EXPECT_EQ(c.rows[0].size(), 111u);
    }
    if (c.calls == 0) {
      EXPECT_EQ(c.rows[0].size(), 45u);
    }
  }
}

TEST_F(CrossReferenceTest, FieldsOfLongNamesForwardPairsAndRepeatedLines) {
  AddEntry("P", -2);  // declared forward; superseded by entry 3
  AddEntry("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678", 12);
  AddEntry("P", 5);
  AddEntry("WIDE", -1000);
  AddCall(1, 8);
  AddCall(3, 40);
  AddCall(1, 40);
  AddCall(3, 40);  // two calls on one line
  AddCall(0, 41);  // positions outside the table belong to no entry
  AddCall(9, 42);
  PrintCrossReference(r.ctx);

  EXPECT_EQ(r.Output(), NewPage(4) +
                            Listed("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678   " + Num(12, 4) + "   ") +
                            Listed(RowStart("P", -2) + "     8    40") +
                            Listed(RowStart("P", 5) + "    40    40") +
                            Listed("WIDE" + Spaces(31) + "   -1000   "));
  EXPECT_EQ(RowStart("P", -2).substr(38, 4), "  -2");
}

// The page test comes before each entry only: the continuation rows of an entry stay
// on its page. A page holds 55 counted lines at 10 and 12 characters per inch and 70 at
// 17, so the cross-reference fits the paper that the listing's pages fit.
TEST_F(CrossReferenceTest, StartsANewPageBeforeTheEntryThatFindsThePageFull) {
  struct Case {
    int charsPerInch;
    int rowsBefore;  // single rows that bring pageLine to the limit
  };
  // At 10 per inch the single rows bring pageLine to 1 + 5 + 49 = 55, which still lets the next
  // entry begin. Its three rows raise it to 58, so the last entry opens page 5. At 17 the figures
  // are 70 and 73.
  for (const Case c : {Case{10, 49}, Case{12, 49}, Case{17, 64}}) {
    ReportRun fresh;
    fresh.ctx.options.charsPerInch = static_cast<std::int16_t>(c.charsPerInch);
    auto& t = fresh.ctx.procedures;
    const int count = c.rowsBefore + 2;
    t.procedureCount = static_cast<std::int16_t>(count);
    // Num pads with a blank, which sorts before the digits, so "N 9" precedes "N10" and the
    // entries are already in report order.
    for (int k = 1; k <= count; ++k) t.entries[k] = ProcedureEntry{"N" + Num(k, 2), 1, 0};
    for (int n = 1; n <= 30; ++n) {
      t.calls[n] = CallEntry{static_cast<std::int16_t>(count - 1), static_cast<std::int16_t>(n)};
    }
    t.callCount = 30;
    PrintCrossReference(fresh.ctx);

    std::string expected = NewPage(4);
    for (int k = 1; k <= c.rowsBefore; ++k) expected += Listed(RowStart("N" + Num(k, 2), 1));
    std::string numbers;
    for (int n = 1; n <= 30; ++n) numbers += " " + Num(n, 5);
    // Eleven numbers of 6 characters fill 66, so cutting at 66 and 132 gives rows of 11, 11 and 8
    // numbers.
    expected += Listed(RowStart("N" + Num(count - 1, 2), 1) + numbers.substr(0, 66)) +
                Listed(Spaces(45) + numbers.substr(66, 66)) +
                Listed(Spaces(45) + numbers.substr(132));
    expected += NewPage(5) + Listed(RowStart("N" + Num(count, 2), 1));
    EXPECT_EQ(fresh.Output(), expected) << c.charsPerInch << " cpi";
    EXPECT_EQ(fresh.ctx.page.pageNumber, 5);
    EXPECT_EQ(fresh.ctx.page.pageLine, 7);
  }
}

TEST_F(CrossReferenceTest, StoppedOutputPrintsNothingButStillSortsAndCounts) {
  AddEntry("B", 1);
  AddEntry("A", 1);
  // Twelve calls give B two rows, which with A's single row make the 3 that pageLine must count.
  for (int n = 1; n <= 12; ++n) AddCall(1, n);
  r.ctx.page.outputPaused = true;
  PrintCrossReference(r.ctx);
  EXPECT_EQ(r.Output(), "");
  EXPECT_EQ(r.ctx.page.pageNumber, 4);
  EXPECT_EQ(r.ctx.page.pageLine, 1 + 5 + 3);
  EXPECT_EQ(r.ctx.procedures.entries[1].name, "A");
  EXPECT_EQ(r.world.screen.RowText(23).substr(0, 24), "sorting ...     1 Passes");
}

}  // namespace
}  // namespace corvex
