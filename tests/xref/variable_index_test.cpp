/*
 * Checks the printed variable index byte for byte against text put together by small builders.
 * Declare and Use fill the declaration and usage tables directly, without a source pass; Print
 * then runs PrintVariableIndex and flushes the sink. The usual expected output is NewPage, which
 * joins page feed, listing heading and column heads, followed by rows made from GlobalStart or
 * LocalStart, Numbers and Row. A declaration must come before its uses, since Use takes the index
 * that Declare returned. The listing stands at page 3 beforehand, so the index opens page 4.
 */
#include "xref/variable_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "xref/report_test_support.h"

namespace corvex {
namespace {

using testing::HeadingBlock;
using testing::kLineEnd;
using testing::kPageFeed;
using testing::Listed;
using testing::Num;
using testing::ReportRun;
using testing::Spaces;

const std::string kHeads =
    "   Variable name                              Defined by                     On  "
    "              usage lines";
const std::string kRules =
    "___________________________________     ________________________________ ______ "
    " _____ _____ _____ _____ _____ _____ _____ _____";

// The report's own lines have no margin; each ends with a blank before its line end.
std::string ColumnHeads() {
  return std::string(" ") + kLineEnd + kHeads + kLineEnd + kRules + kLineEnd + " " + kLineEnd;
}

std::string NewPage(int page) { return kPageFeed + HeadingBlock(page) + ColumnHeads(); }

// The start of a row is 80 characters wide: 40 for the name, 33 for GLOBAL and its blanks, 6 for
// the line and one blank. The name must not be longer than 40, or the blank count turns negative.
std::string GlobalStart(const std::string& name, int declLine) {
  return name + Spaces(40 - static_cast<int>(name.size())) + "GLOBAL" + Spaces(27) +
         Num(declLine, 6) + " ";
}

// An owner of up to 32 characters gives the same 80 columns as GlobalStart. A longer one is not
// cut; it gets no padding and moves the rest to the right.
std::string LocalStart(const std::string& name, const std::string& owner, int declLine) {
  return name + Spaces(40 - static_cast<int>(name.size())) + owner +
         Spaces(std::max(0, 32 - static_cast<int>(owner.size()))) + " " + Num(declLine, 6) + " ";
}

std::string Numbers(const std::vector<int>& lines) {
  std::string text;
  for (const int line : lines) text += Num(line, 6);
  return text;
}

std::string Row(const std::string& text) { return text + " " + kLineEnd; }

// A run with declarations and the uses of each name given in recording order.
struct VariableRun : ReportRun {
  VariableRun() { ctx.options.variableIndex = true; }

  // Appends a record without linking it into any scope or global chain. An empty owner makes it
  // global. The returned index is what usage nodes store as their declaration.
  int Declare(const std::string& name, int declLine, const std::string& owner = "") {
    DeclarationTable& table = ctx.declarations;
    table.records.push_back(
        DeclarationRecord{.name = table.names.Intern(name),
                          .declLine = static_cast<std::int16_t>(declLine),
                          .isLocal = !owner.empty(),
                          .owner = owner.empty() ? kNoName : table.names.Intern(owner)});
    // byName is indexed by name number, and interning an owner creates a number as well, so it
    // grows to the size of the name table and not by one for each record.
    table.byName.resize(table.names.size());
    return static_cast<int>(table.records.size() - 1);
  }
  void Use(int declaration, std::initializer_list<int> lines) {
    DeclarationTable& table = ctx.declarations;
    const DeclarationRecord& record = table.records[static_cast<std::size_t>(declaration)];
    // Lines are appended in the order given, repeats included; leaving out a repeated line is up
    // to the printing.
    for (const int line : lines) {
      AppendUse(ctx.usages, record.name, table.names.Text(record.name),
                table.byName[static_cast<std::size_t>(record.name)],
                UsageNode{.line = static_cast<std::int16_t>(line),
                          .isGlobal = !record.isLocal,
                          .declaration = declaration});
    }
  }
  std::string Print() {
    PrintVariableIndex(ctx);
    return Output();
  }
};

TEST(VariableIndex, ColumnHeadsStandAboveTheRowFields) {
  EXPECT_EQ(kHeads.substr(3, 13), "Variable name");
  EXPECT_EQ(kHeads.substr(46, 10), "Defined by");
  EXPECT_EQ(kHeads.substr(77, 2), "On");
  EXPECT_EQ(kHeads.substr(95, 11), "usage lines");
  ASSERT_EQ(kRules.size(), 128u);
  // Columns count from 1. The usage rules start at 82 and repeat every six columns, five
  // underlined and one blank, so the eighth covers 124 to 128.
  for (std::size_t column = 1; column <= kRules.size(); ++column) {
    const bool underlined = column <= 35 || (column >= 41 && column <= 72) ||
                            (column >= 74 && column <= 79) ||
                            (column >= 82 && (column - 82) % 6 < 5);
    EXPECT_EQ(kRules[column - 1], underlined ? '_' : ' ') << "column " << column;
  }
  const std::string start = GlobalStart("X", 5) + Num(12, 6);
  EXPECT_EQ(start.substr(40, 6), "GLOBAL");
  EXPECT_EQ(start.substr(73, 6), "     5");
  // The usage field is columns 81 to 86, but only 82 to 86 are underlined: the first column of the
  // six is the gap between numbers.
  EXPECT_EQ(start.substr(80, 6), "    12");
  EXPECT_EQ(LocalStart("X", "ALPHA", 5).substr(40, 34), "ALPHA" + Spaces(28) + " ");
}

TEST(VariableIndex, PrintsOneRowPerRunOfUsesAfterAPageFeedAndBothHeadings) {
  VariableRun v;
  const int count = v.Declare("COUNT", 3);
  const int x = v.Declare("X", 4);
  const int localX = v.Declare("X", 9, "ALPHA");
  v.Use(count, {12, 12, 30});
  v.Use(x, {15});
  v.Use(localX, {16});
  EXPECT_EQ(v.Print(), NewPage(4) + Row(GlobalStart("COUNT", 3) + Numbers({12, 30})) +
                           Row(GlobalStart("X", 4) + Numbers({15})) +
                           Row(LocalStart("X", "ALPHA", 9) + Numbers({16})));
  EXPECT_EQ(v.ctx.page.pageNumber, 4);
  EXPECT_EQ(v.ctx.page.pageLine, 1 + 2);  // the row ended by the list's end is not counted
  EXPECT_EQ(v.ctx.declarations.names.Text(v.ctx.variableIndexState.lastPrintedName), "X");
  EXPECT_EQ(v.ctx.variableIndexState.lastPrintedLine, 16);
  EXPECT_EQ(v.world.screen.RowText(18).substr(62, 14), "Printing <  4>");
}

TEST(VariableIndex, RowsOfTheDocumentedCases) {
  struct Case {
    const char* what;
    std::function<void(VariableRun&)> fill;
    std::string rows;
  };
  const Case cases[] = {
      {"nine lines continue under the first numbers",
       [](VariableRun& v) {
         // A row holds eight numbers. The ninth goes on a new line after 80 blanks, the width of
         // the row start, without repeating name or owner.
         v.Use(v.Declare("I", 2), {10, 11, 12, 13, 14, 15, 16, 17, 18});
       },
       Row(GlobalStart("I", 2) + Numbers({10, 11, 12, 13, 14, 15, 16, 17})) +
           Row(Spaces(80) + Numbers({18}))},
      {"global and local X alternate",
       [](VariableRun& v) {
         const int global = v.Declare("X", 3), local = v.Declare("X", 7, "A");
         v.Use(global, {10, 11});
         v.Use(local, {14, 15});
         v.Use(global, {20});
       },
       Row(GlobalStart("X", 3) + Numbers({10, 11})) +
           Row(LocalStart("X", "A", 7) + Numbers({14, 15})) +
           Row(GlobalStart("X", 3) + Numbers({20}))},
      {"locals of one name in two routines",
       [](VariableRun& v) {
         // B is used first and so printed first: neither the owner nor the line of declaration
         // orders the rows of one name.
         const int inA = v.Declare("N", 5, "A"), inB = v.Declare("N", 9, "B");
         v.Use(inB, {11});
         v.Use(inA, {6, 7});
       },
       Row(LocalStart("N", "B", 9) + Numbers({11})) +
           Row(LocalStart("N", "A", 5) + Numbers({6, 7}))},
      {"a skipped use still ends its row",
       [](VariableRun& v) {
         // The second 30 is left out as a repeat, and it is also the last use of X; the row must
         // still be closed before Y starts.
         v.Use(v.Declare("X", 3), {12, 30, 30});
         v.Use(v.Declare("Y", 4), {40});
       },
       Row(GlobalStart("X", 3) + Numbers({12, 30})) + Row(GlobalStart("Y", 4) + Numbers({40}))},
      {"an owner name beyond 32 characters pushes the row right",
       [](VariableRun& v) { v.Use(v.Declare("V", 8, std::string(34, 'O')), {9}); },
       Row("V" + Spaces(39) + std::string(34, 'O') + " " + Num(8, 6) + " " + Numbers({9}))},
  };
  for (const auto& c : cases) {
    VariableRun v;
    c.fill(v);
    EXPECT_EQ(v.Print(), NewPage(4) + c.rows) << c.what;
  }
}

// A page holds 55 counted lines, 70 at 17 characters per inch. The page test comes
// before every use, so a name's rows can be split; the line before the page feed then
// has no line end of its own, and the next page starts the row again.
TEST(VariableIndex, PageBreakSplitsARowAndRepeatsItsStart) {
  struct Case {
    int charsPerInch;
    int perPage;
  };
  for (const Case c : {Case{10, 55}, Case{12, 55}, Case{17, 70}}) {
    VariableRun v;
    v.ctx.options.charsPerInch = static_cast<std::int16_t>(c.charsPerInch);
    std::string expected = NewPage(4);
    // Fills the page up to one line short of its limit, 54 rows at 10 characters per inch. The
    // names rise from V101 and stay below Z, so they print in this order.
    for (int k = 1; k < c.perPage; ++k) {
      const std::string name = "V" + std::to_string(100 + k);
      v.Use(v.Declare(name, k), {k + 1});
      expected += Row(GlobalStart(name, k) + Numbers({k + 1}));
    }
    v.Use(v.Declare("Z", 2), {301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311});
    // The row 301 to 308 is the last counted line the page holds. 309 still goes on the old page
    // as a continuation, and 310 is the first use to meet the page break. Row is not used for 309,
    // as that line has no closing blank and line end.
    expected += Row(GlobalStart("Z", 2) + Numbers({301, 302, 303, 304, 305, 306, 307, 308})) +
                Spaces(80) + Numbers({309}) + NewPage(5) +
                Row(GlobalStart("Z", 2) + Numbers({310, 311}));
    EXPECT_EQ(v.Print(), expected) << c.charsPerInch << " cpi";
    EXPECT_EQ(v.ctx.page.pageNumber, 5);
    EXPECT_EQ(v.ctx.page.pageLine, 1);
  }
}

TEST(VariableIndex, NoHeadsAfterAnUnlistedDotCommandLine) {
  VariableRun v;
  v.ctx.options.numberLines = false;
  v.ctx.structure.dotCommandLine = true;
  v.ctx.structure.footerNumbering = true;
  v.ctx.structure.footerPageNumber = 3;
  v.Use(v.Declare("X", 2), {5});
  // The foot number of the page being ended, after line feeds down to line 58.
  EXPECT_EQ(v.Print(), std::string(39, '\n') + Listed(Spaces(55) + "-   3 -") + kPageFeed +
                           GlobalStart("X", 2) + Numbers({5}) + " " + kLineEnd);
  EXPECT_EQ(v.ctx.structure.footerPageNumber, 4);
}

TEST(VariableIndex, EmptyListWritesOneBlankLineAndNoPage) {
  VariableRun v;
  EXPECT_EQ(v.Print(), std::string(" ") + kLineEnd);
  // With no uses to print no page is started, so page and line keep the values ReportRun gave
  // them.
  EXPECT_EQ(v.ctx.page.pageNumber, 3);
  EXPECT_EQ(v.ctx.page.pageLine, 20);
}

TEST(VariableIndex, SwitchedOffWritesNothingAndKeepsTheList) {
  VariableRun v;
  v.ctx.options.variableIndex = false;
  v.Use(v.Declare("X", 2), {5});
  EXPECT_EQ(v.Print(), "");
  EXPECT_EQ(v.ctx.usages.nodes.size(), 1u);
}

}  // namespace
}  // namespace corvex
