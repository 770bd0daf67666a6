/*
 * Checks the order that CompareNames gives to names and the table that SortProcedureTable leaves
 * behind, down to the order of equal keys. Fill numbers the entries by their starting position,
 * the sort moves them, and EntryNumbers reads the numbers back, so a result shows where each entry
 * came from. The progress text on screen row 23 is checked too: present when listing to disk,
 * absent when listing to the screen.
 */
#include "xref/sorting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xref/report_test_support.h"

namespace corvex {
namespace {

using testing::ReportRun;

struct NameOrder {
  const char* a;
  const char* b;
  int sign;
};

TEST(CompareNames, OrdersByUnsignedBytesThenLength) {
  const NameOrder cases[] = {
      {"ABC", "ABCD", -1}, {"ABCD", "ABC", 1}, {"A_B", "AZB", 1}, {"A1", "AA", -1},
      {"X", "X", 0},       {"", "A", -1},      {"", "", 0},       {"B", "", 1},
      {"\xE9", "Z", 1},    {"Z9", "Z_", -1},   {"AB", "ABC", -1},
  };
  for (const auto& c : cases) {
    const int result = CompareNames(c.a, c.b);
    // Reduced to -1, 0 or 1 because the table states only the direction; exact differences are
    // checked after the loop.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << '"' << c.a << "\" vs \"" << c.b << '"';
  }
  // The result is the difference of the first differing bytes, else of the lengths.
  EXPECT_EQ(CompareNames("AB", "AD"), -2);
  EXPECT_EQ(CompareNames("ABC", "ABCDE"), -2);
  // Bytes count as unsigned: 255 - 1 = 254. As signed chars they would give -1 - 1 = -2 and turn
  // the order round.
  EXPECT_EQ(CompareNames("\xFF", "\x01"), 254);
}

class SortProcedureTableTest : public ::testing::Test {
 protected:
  // Entries are counted from 1, so seven pairs fill slots 1 to 7 and slot 0 is left alone.
  void Fill(const std::vector<std::pair<std::string, int>>& entries) {
    auto& tables = r.ctx.procedures;
    tables.procedureCount = static_cast<std::int16_t>(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
      tables.entries[k + 1].name = entries[k].first;
      tables.entries[k + 1].page = static_cast<std::int16_t>(entries[k].second);
      tables.entries[k + 1].entryNumber = static_cast<std::int16_t>(k + 1);
    }
  }
  std::vector<int> EntryNumbers() const {
    std::vector<int> numbers;
    for (int k = 1; k <= r.ctx.procedures.procedureCount; ++k) {
      numbers.push_back(r.ctx.procedures.entries[k].entryNumber);
    }
    return numbers;
  }
  std::string Row23() const { return r.world.screen.RowText(23); }

  ReportRun r;
};

TEST_F(SortProcedureTableTest, SortsByNameThenPageMovingWholeEntries) {
  Fill({{"WRITEOUT", 4}, {"P", 5}, {"A1", 2}, {"AA", 3}, {"P", -2}, {"ABC", 1}, {"ABCD", 1}});
  SortProcedureTable(r.ctx);
  const auto& e = r.ctx.procedures.entries;
  const std::vector<std::string> names = {e[1].name, e[2].name, e[3].name, e[4].name,
                                          e[5].name, e[6].name, e[7].name};
  EXPECT_EQ(names, (std::vector<std::string>{"A1", "AA", "ABC", "ABCD", "P", "P", "WRITEOUT"}));
  EXPECT_EQ(e[5].page, -2);  // the superseded forward entry first
  EXPECT_EQ(e[6].page, 5);
  EXPECT_EQ(EntryNumbers(), (std::vector<int>{3, 4, 6, 7, 5, 2, 1}));
}

TEST_F(SortProcedureTableTest, EqualKeysKeepTheOrderOfTheHalvingGapSort) {
  // Gap 2 swaps entries 1 and 3, so the two first equal entries change places; a stable
  // sort would give 2, 3, 4, 1.
  Fill({{"B", 1}, {"A", 1}, {"A", 1}, {"A", 1}});
  SortProcedureTable(r.ctx);
  EXPECT_EQ(EntryNumbers(), (std::vector<int>{3, 2, 4, 1}));
}

TEST_F(SortProcedureTableTest, ShowsThePassCountOnRow23) {
  struct Case {
    int count;
    std::string row;
  };
  // The gap starts at half the count and is halved down to 1, with one pass for each gap: 7 gives
  // 3 and 1, so two passes; 8 gives 4, 2 and 1, so three. With 0 or 1 entries there is no gap, and
  // no count is shown.
  const Case cases[] = {
      {0, "sorting ..."},
      {1, "sorting ..."},
      {2, "sorting ...     1 Passes"},
      {3, "sorting ...     1 Passes"},
      {7, "sorting ...     2 Passes"},
      {8, "sorting ...     3 Passes"},
      {299, "sorting ...     8 Passes"},
  };
  for (const auto& c : cases) {
    ReportRun fresh;
    fresh.world.screen.GotoXY(1, 23);
    fresh.world.screen.Write(std::string(79, 'x'));  // cleared before the sort writes
    auto& tables = fresh.ctx.procedures;
    tables.procedureCount = static_cast<std::int16_t>(c.count);
    for (int k = 1; k <= c.count; ++k) tables.entries[k].name = "N" + std::to_string(1000 - k);
    SortProcedureTable(fresh.ctx);
    std::string expected = c.row;
    // RowText returns all 80 columns, so the expected text is padded with blanks and any x left
    // over fails the comparison.
    expected.resize(80, ' ');
    EXPECT_EQ(fresh.world.screen.RowText(23), expected) << c.count << " entries";
  }
}

TEST_F(SortProcedureTableTest, ReverseOrderedFullTableComesOutAscending) {
  auto& tables = r.ctx.procedures;
  tables.procedureCount = kMaxProcedures;
  for (int k = 1; k <= kMaxProcedures; ++k) {
    // The number keeps three digits while k is at most 900, so byte order equals number order and
    // the names fall as k rises.
    tables.entries[k].name = "R" + std::to_string(1000 - k);
    tables.entries[k].entryNumber = static_cast<std::int16_t>(k);
  }
  SortProcedureTable(r.ctx);
  for (int k = 1; k <= kMaxProcedures; ++k) {
    EXPECT_EQ(tables.entries[k].entryNumber, kMaxProcedures + 1 - k);
  }
}

TEST_F(SortProcedureTableTest, OrderedTableDoesNotMoveAndCountsTheSamePasses) {
  Fill({{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}});
  SortProcedureTable(r.ctx);
  EXPECT_EQ(EntryNumbers(), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Row23().substr(0, 24), "sorting ...     2 Passes");
}

TEST_F(SortProcedureTableTest, ListingToTheScreenSortsAlikeWithoutProgress) {
  r.ctx.options.listToScreen = true;
  Fill({{"B", 1}, {"A", 1}, {"A", 1}, {"A", 1}});
  // The whole screen is compared, so a write outside row 23 would fail as well.
  const auto before = r.world.screen.Save();
  SortProcedureTable(r.ctx);
  EXPECT_EQ(EntryNumbers(), (std::vector<int>{3, 2, 4, 1}));
  EXPECT_EQ(r.world.screen.Save(), before);
}

}  // namespace
}  // namespace corvex
