#include "xref/flow_diagram.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "xref/report_test_support.h"

namespace corvex {
namespace {

using testing::HeadingBlock;
using testing::kPageFeed;
using testing::Listed;
using testing::ReportRun;

const std::string kBar = " \xB3 ";  // one indent: blank, barVertical, blank
const std::string kRecursive = " { recursive call or function assignment }";

std::string Indent(int depth) {
  std::string text;
  for (int d = 1; d < depth; ++d) text += kBar;
  return text;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += Listed(line);
  return text;
}

// The diagram's first page: the page feed and the heading of the next page.
std::string FirstPage(const std::vector<std::string>& lines) {
  return kPageFeed + HeadingBlock(4) + Lines(lines);
}

// A run with a procedure table and flow chains. Records are given as codes: table
// position + 300 x nesting depth, negated for an overlay heading.
struct FlowRun : ReportRun {
  int Entry(const std::string& name, int page = 1) {
    auto& t = ctx.procedures;
    t.procedureCount = static_cast<std::int16_t>(t.procedureCount + 1);
    t.entries[t.procedureCount] = ProcedureEntry{name, static_cast<std::int16_t>(page), 0};
    return t.procedureCount;
  }
  // Headings and the calls in routine bodies, in source order.
  void Declarations(std::initializer_list<int> codes) {
    Append(ctx.procedures.flowHead, declarationsTail, codes);
  }
  // The calls of the main program's body.
  void MainBody(std::initializer_list<int> codes) {
    Append(ctx.procedures.mainFlowHead, mainTail, codes);
  }
  std::string Print() {
    PrintFlowDiagram(ctx);
    return Output();
  }

  std::int32_t declarationsTail = kNoRecord;
  std::int32_t mainTail = kNoRecord;

 private:
  void Append(std::int32_t& head, std::int32_t& tail, std::initializer_list<int> codes) {
    auto& records = ctx.procedures.flowRecords;
    for (const int code : codes) {
      records.push_back(FlowRecord{static_cast<std::int16_t>(code), kNoRecord});
      const auto at = static_cast<std::int32_t>(records.size() - 1);
      if (tail != kNoRecord) records[static_cast<std::size_t>(tail)].next = at;
      if (head == kNoRecord) head = at;
      tail = at;
    }
  }
};

TEST(FlowDiagram, NestedRoutinesPrintTheirCalleesDownToTheLevelLimit) {
  struct Case {
    int limit;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {99, {"A", Indent(2) + "B", Indent(3) + "C", Indent(2) + "C"}},
      {2, {"A", Indent(2) + "B", Indent(2) + "C"}},
      {1, {"A"}},
      {0, {}},
  };
  for (const auto& c : cases) {
    // C, then A with B nested in A; B calls C; A's body calls B and C; the main body
    // calls A.
    FlowRun f;
    f.ctx.options.flowLevelLimit = static_cast<std::int16_t>(c.limit);
    const int routineC = f.Entry("C"), routineA = f.Entry("A"), routineB = f.Entry("B");
    f.Declarations({routineC, routineA, routineB + 300, routineC + 300, routineB, routineC});
    f.MainBody({routineA});
    EXPECT_EQ(f.Print(), FirstPage(c.lines)) << "limit " << c.limit;
    EXPECT_EQ(f.ctx.page.pageLine, 1 + static_cast<int>(c.lines.size()));
    EXPECT_EQ(f.ctx.page.pageNumber, 4);
    EXPECT_EQ(f.ctx.flow.flowDepth, 0);
    EXPECT_EQ(f.world.screen.RowText(18).substr(62, 14), "Printing <  4>");
  }
}

TEST(FlowDiagram, RecursionLinesNameTheRoutineBeingPrinted) {
  {
    // F := ... inside F records a call of F in F's own body: one more indent.
    FlowRun f;
    const int fn = f.Entry("F");
    f.Declarations({fn, fn});
    f.MainBody({fn});
    EXPECT_EQ(f.Print(), FirstPage({"F", Indent(2) + "F" + kRecursive}));
  }
  {
    // Q nested in P calls P; P's body calls Q: Q's own name at Q's indent.
    FlowRun f;
    const int p = f.Entry("P"), q = f.Entry("Q");
    f.Declarations({p, q + 300, p + 300, q});
    f.MainBody({p});
    EXPECT_EQ(f.Print(), FirstPage({"P", Indent(2) + "Q", Indent(2) + "Q" + kRecursive}));
  }
  {
    // The level limit stops only the descent: recursion lines are still printed, and
    // a recursion line lets the next identical call print again.
    FlowRun f;
    f.ctx.options.flowLevelLimit = 1;
    const int a = f.Entry("A"), fn = f.Entry("F");
    f.Declarations({a, fn, a, fn, fn});
    f.MainBody({fn});
    EXPECT_EQ(f.Print(),
              FirstPage({"F", Indent(2) + "F" + kRecursive, Indent(2) + "F" + kRecursive}));
  }
}

TEST(FlowDiagram, RepeatedCallsShowOnceOnlyWhenTheyFollowEachOther) {
  FlowRun f;
  const int a = f.Entry("A"), b = f.Entry("B"), c = f.Entry("C");
  f.Declarations({a, b, a, c, a, a, b, a});  // C's body: A, A, B, A
  f.MainBody({c, b, b, b});
  EXPECT_EQ(f.Print(),
            FirstPage({"C", Indent(2) + "A", Indent(2) + "B", Indent(3) + "A", Indent(2) + "A", "B",
                       Indent(2) + "A", "B", Indent(2) + "A", "B", Indent(2) + "A"}));
}

TEST(FlowDiagram, OverlayRoutinesAreHighlighted) {
  FlowRun f;
  const int load = f.Entry("LOAD"), run = f.Entry("RUN");
  f.Declarations({-load, -(run + 300), run});
  f.MainBody({load});
  const std::string on = "\x1b\x7e\x32\x31", off = "\x1b\x7e\x32\x30";
  EXPECT_EQ(f.Print(),
            FirstPage({on + "LOAD { Overlay }" + off, Indent(2) + on + "RUN { Overlay }" + off}));
}

TEST(FlowDiagram, CallsWithoutAHeadingRecordPrintNothing) {
  FlowRun f;
  const int a = f.Entry("A"), lost = f.Entry("LOST");
  f.Declarations({a});  // LOST's heading record was never made
  f.MainBody({lost, a, 1 + 300});
  EXPECT_EQ(f.Print(), FirstPage({"A"}));
  EXPECT_EQ(f.ctx.flow.flowDepth, 0);
}

// A page holds 55 counted lines, 75 at 17 characters per inch; the test comes before
// every routine line and recursion line and after every tree of the main body.
TEST(FlowDiagram, StartsNewPagesWithTheirHeadings) {
  struct Case {
    int charsPerInch;
    int perPage;
  };
  for (const Case c : {Case{10, 55}, Case{12, 55}, Case{17, 75}}) {
    const int total = c.perPage + 6;
    {
      // One line per main-body call.
      FlowRun f;
      f.ctx.options.charsPerInch = static_cast<std::int16_t>(c.charsPerInch);
      const int x = f.Entry("X");
      f.Declarations({x});
      for (int n = 0; n < total; ++n) f.MainBody({x});
      const std::vector<std::string> first(static_cast<std::size_t>(c.perPage), "X");
      EXPECT_EQ(f.Print(), FirstPage(first) + kPageFeed + HeadingBlock(5) + Lines({6, "X"}))
          << c.charsPerInch << " cpi";
      EXPECT_EQ(f.ctx.page.pageLine, 7);
      EXPECT_EQ(f.world.screen.RowText(18).substr(62, 14), "Printing <  5>");
    }
    {
      // Recursion lines of one tree run over the page.
      FlowRun f;
      f.ctx.options.charsPerInch = static_cast<std::int16_t>(c.charsPerInch);
      const int fn = f.Entry("F");
      f.Declarations({fn});
      for (int n = 0; n < total - 1; ++n) f.Declarations({fn});
      f.MainBody({fn});
      std::vector<std::string> first(static_cast<std::size_t>(c.perPage),
                                     Indent(2) + "F" + kRecursive);
      first[0] = "F";
      EXPECT_EQ(f.Print(), FirstPage(first) + kPageFeed + HeadingBlock(5) +
                               Lines({6, Indent(2) + "F" + kRecursive}))
          << c.charsPerInch << " cpi";
    }
  }
  {
    // A diagram that fills its last page exactly still starts the next one.
    FlowRun f;
    f.ctx.options.charsPerInch = 10;
    const int x = f.Entry("X");
    f.Declarations({x});
    for (int n = 0; n < 55; ++n) f.MainBody({x});
    EXPECT_EQ(f.Print(),
              FirstPage(std::vector<std::string>(55, "X")) + kPageFeed + HeadingBlock(5));
  }
}

// R1 to R60, each calling the one declared before it; the main body calls R60. The
// path holds 50 routines, so the tree stops at depth 50 as if the level limit were 50.
TEST(FlowDiagram, CallChainsDeeperThanThePathStopAtDepthFifty) {
  FlowRun f;
  f.ctx.options.charsPerInch = 17;
  f.Declarations({f.Entry("R1")});
  for (int k = 2; k <= 60; ++k) f.Declarations({f.Entry("R" + std::to_string(k)), k - 1});
  f.MainBody({60});
  std::vector<std::string> lines;
  for (int depth = 1; depth <= 50; ++depth) {
    lines.push_back(Indent(depth) + "R" + std::to_string(61 - depth));
  }
  EXPECT_EQ(f.Print(), FirstPage(lines));
  EXPECT_EQ(f.ctx.flow.flowDepth, 0);
}

// P is declared FORWARD (entry 1, its page made negative by the heading of its body,
// entry 3). A, declared between them, calls P and is called by P's body.
TEST(FlowDiagram, ForwardRoutinesPrintWithTheChildrenOfTheirBody) {
  FlowRun f;
  const int forwardP = f.Entry("P", -2), a = f.Entry("A", 2), bodyP = f.Entry("P", 3);
  // A's body calls P; the heading line of P's body mentions P (entry 1) before its own
  // heading is registered; P's body calls A.
  f.Declarations({forwardP, a, forwardP, forwardP, bodyP, a});
  f.MainBody({a, bodyP});
  EXPECT_EQ(f.Print(),
            FirstPage({"A", Indent(2) + "P", Indent(2) + "P" + kRecursive,  // under A
                       "P", Indent(2) + "A", Indent(3) + "P", Indent(3) + "P" + kRecursive}));
  EXPECT_EQ(f.ctx.flow.flowDepth, 0);
}

TEST(FlowDiagram, IsOnPathLooksAtTheCurrentPathOnly) {
  FlowRun f;
  f.ctx.flow.entries[1] = 7;
  f.ctx.flow.entries[2] = 9;
  f.ctx.flow.entries[3] = 4;  // beyond the path's length
  f.ctx.flow.flowDepth = 2;
  EXPECT_TRUE(IsOnPath(f.ctx, 7));
  EXPECT_TRUE(IsOnPath(f.ctx, 9));
  EXPECT_FALSE(IsOnPath(f.ctx, 4));
  f.ctx.flow.flowDepth = 0;
  EXPECT_FALSE(IsOnPath(f.ctx, 7));
}

// Once the user has stopped the output, the diagram writes nothing (not even its page
// feeds and headings) but still counts its lines and pages.
TEST(FlowDiagram, StoppedOutputWritesNothingButCounts) {
  FlowRun f;
  f.ctx.options.charsPerInch = 10;
  f.ctx.page.outputPaused = true;
  const int x = f.Entry("X");
  f.Declarations({x});
  for (int n = 0; n < 60; ++n) f.MainBody({x});
  EXPECT_EQ(f.Print(), "");
  EXPECT_EQ(f.ctx.page.pageNumber, 5);
  EXPECT_EQ(f.ctx.page.pageLine, 6);
}

// Each R(k) calls R(k-1) twice with X between, so the tree doubles at every level:
// printed in full it would never end. The diagram stops at the last page a listing
// can number.
TEST(FlowDiagram, AnExponentialTreeEndsAtTheLastPage) {
  FlowRun f;
  f.ctx.options.charsPerInch = 17;
  f.ctx.page.pageNumber = kLastFlowPage - 2;
  const int x = f.Entry("X");
  f.Declarations({x});
  int below = f.Entry("R0");
  f.Declarations({below});
  for (int k = 1; k <= 40; ++k) {
    const int r = f.Entry("R" + std::to_string(k));
    f.Declarations({r, below, x, below});
    below = r;
  }
  f.MainBody({below});
  const std::string out = f.Print();
  EXPECT_TRUE(f.ctx.flow.cutAtLastPage);
  EXPECT_EQ(f.ctx.page.pageNumber, kLastFlowPage);
  EXPECT_EQ(out.find("Page10000"), std::string::npos);
  EXPECT_NE(out.find("Page" + testing::Num(kLastFlowPage, 4)), std::string::npos);
}

}  // namespace
}  // namespace corvex
