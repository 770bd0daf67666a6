/*
 * Runs Pascal source lines through the heading scan, the classifier and the closing of scopes, and
 * checks the state left behind: block level, record flag, open routine scopes, owners of
 * declarations and the effects of dot commands. Lines fed to one context build on each other, so
 * their order within a test matters, while a new TestWorld gives a fresh start. Options are set
 * before the first line passes, because they decide which of the tables and counters the passes
 * fill. The bar test instead runs the whole listing and reads the drawn characters back from the
 * output file.
 */
#include "analysis/line_classifier.h"

#include <gtest/gtest.h>

#include <vector>

#include "analysis/source_pass.h"
#include "driver/command_line.h"

namespace corvex {
namespace {

using testing::NewAnalysisRun;
using testing::PassLines;
using testing::PassRawLine;
using testing::TestWorld;

// The level while each line is written (after the classifier) and after the line.
struct LevelStep {
  std::string line;
  int levelWritten;
  int levelAfter;
  bool inRecordAfter;
};

// All steps share one context, so each expected level depends on the lines before it. The comment
// state is saved before the scans run, while it still describes the end of the previous line.
void ExpectLevels(RunContext& ctx, const std::vector<LevelStep>& steps) {
  for (const LevelStep& step : steps) {
    ctx.reader.currentLine = step.line + "\r";
    ctx.scan.lineStartCommentState = ctx.scan.commentState;
    ScanHeadings(ctx);
    ClassifyLine(ctx);
    // Read between ClassifyLine and CloseScopes, so a line that ends a block still shows that
    // block's level: "begin x := 0 end;" gives 1 here and 0 after CloseScopes.
    EXPECT_EQ(ctx.structure.level, step.levelWritten) << step.line;
    CloseScopes(ctx);
    EXPECT_EQ(ctx.structure.level, step.levelAfter) << step.line;
    EXPECT_EQ(ctx.structure.inRecord, step.inRecordAfter) << step.line;
  }
}

// A keyword repeated on a line counts once: "begin begin" raises the level from 0 to 1, and the
// closing "end end" lowers it from 1 to 0. Keywords in comments, in strings or at the start of
// longer identifiers such as "beginning" do not count.
TEST(ClassifyLine, CountsBlocksOncePerKeywordAndLine) {
  TestWorld world;
  auto ctx = NewAnalysisRun(world);
  ExpectLevels(*ctx, {
                         {"begin x := 0 end;", 1, 0, false},
                         {"begin begin", 1, 1, false},
                         {"  repeat", 2, 2, false},
                         {"  until done;", 2, 1, false},
                         {"  case k of", 2, 2, false},
                         {"    1: ;", 2, 2, false},
                         {"  end;", 2, 1, false},
                         {"end end", 1, 0, false},
                         {"{ begin } 'repeat' x := y", 0, 0, false},
                         {"beginning := endless;", 0, 0, false},
                     });
}

// A CASE inside a record leaves the level at 1, since the record's single END closes both. This
// holds when RECORD and CASE share a line too. Once the record has ended, "case x of" opens a
// block of its own again and needs its own END.
TEST(ClassifyLine, VariantCaseInsideARecordHasNoEndOfItsOwn) {
  TestWorld world;
  auto ctx = NewAnalysisRun(world);
  ExpectLevels(*ctx, {
                         {"type R = record", 1, 1, true},
                         {"  a: integer;", 1, 1, true},
                         {"  case tag: boolean of", 1, 1, true},
                         {"    true: (b: char);", 1, 1, true},
                         {"end;", 1, 0, false},
                         {"r: record case tag: boolean of", 1, 1, true},
                         {"end;", 1, 0, false},
                         {"case x of", 1, 1, false},
                         {"end;", 1, 0, false},
                     });
}

// With no structure tracking BEGIN and REPEAT raise nothing, but END and UNTIL still lower the
// level, so it goes from 0 to -1 and then to -2.
TEST(ClassifyLine, WithoutStructureTheLevelOnlyFallsAndNoScopeCloses) {
  TestWorld world;
  auto ctx = NewAnalysisRun(world);
  ctx->options.showStructure = false;
  ctx->options.variableIndex = true;
  ExpectLevels(*ctx, {
                         {"procedure P;", 0, 0, false},
                         {"begin", 0, 0, false},
                         {"end;", 0, -1, false},
                         {"repeat until x;", -1, -2, false},
                     });
  // P's scope was opened for the variable index, and its END has not closed it.
  EXPECT_EQ(ctx->declarations.scopeDepth, 1);
}

// Either option is enough to make BEGIN raise the level. No routine is open here, so the BEGIN
// belongs to the main body.
TEST(ClassifyLine, ProgramFlowAloneAlsoTracksStructure) {
  TestWorld world;
  auto ctx = NewAnalysisRun(world);
  ctx->options.showStructure = false;
  ctx->options.showProgramFlow = true;
  ExpectLevels(*ctx, {{"begin", 1, 1, false}, {"end.", 1, 0, false}});
  EXPECT_TRUE(ctx->procedures.inMainBody);
}

// Without the variable index the flow diagram still sees every routine at its depth,
// and no declaration or use is recorded for it.
TEST(ClassifyLine, ProgramFlowAloneRecordsNoNamesAndKeepsTheDepths) {
  const std::vector<std::string> lines = {
      "program T;", "var a, b: integer;", "procedure P(x: integer);", "var y: integer;",
      "  procedure Q; begin P(a) end;", "begin Q; y := x end;", "function F(const c: integer): integer;",
      "begin F := c end;", "begin P(b); b := F(a) end."};
  // One list per run: index 0 is the run without the variable index, index 1 the run with it,
  // following the order of the loop below.
  std::vector<std::vector<int>> depths;
  std::vector<std::vector<int>> codes;
  for (const bool variables : {false, true}) {
    TestWorld world;
    auto ctx = NewAnalysisRun(world);
    ctx->options.showProgramFlow = true;
    ctx->options.variableIndex = variables;
    depths.emplace_back();
    for (const std::string& line : lines) {
      // Passed one line at a time so that the depth can be read after each. Q opens and closes
      // within its own line, which leaves only P open and the depth at 1.
      PassLines(*ctx, {line});
      depths.back().push_back(ctx->declarations.scopeDepth);
    }
    codes.emplace_back();
    for (const FlowRecord& record : ctx->procedures.flowRecords) codes.back().push_back(record.code);
    // Checked in both runs: the tables must stay empty without the variable index and must hold
    // something with it.
    EXPECT_EQ(ctx->declarations.records.empty(), !variables);
    EXPECT_EQ(ctx->usages.nodes.empty(), !variables);
  }
  // A CONST on a heading's line starts a declaration part and opens no scope, with the
  // variable index or without it.
  EXPECT_EQ(depths[0], (std::vector<int>{0, 0, 1, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(depths[0], depths[1]);
  EXPECT_EQ(codes[0], codes[1]);
}

// Columns 11 to 14 of each listed line (the end of the line-number prefix), with the
// bar characters shown as V (vertical), T (top), B (bottom) and H (horizontal).
std::vector<std::string> BarColumns(const std::string& source) {
  TestWorld world;
  // The listing reads its source from this map and writes out.lst back into it, so no real file is
  // touched.
  world.files.files["bars.pas"] = source;
  auto ctx = world.NewRun();
  std::string error;
  EXPECT_TRUE(
      ParseCommandLine({"--batch", "--no-cross-index", "--no-upper", "-o", "out.lst", "bars.pas"},
                       &ctx->commandLine, &error));
  EXPECT_EQ(RunListing(*ctx), 0);
  const std::string& out = world.files.files["out.lst"];
  std::vector<std::string> bars;
  std::size_t start = 0;
  for (int row = 0;; ++row) {
    const std::size_t end = out.find("\r\n", start);
    if (end == std::string::npos) break;
    const std::string line = out.substr(start, end - start);
    // Moved on before the heading rows are skipped; otherwise the next search would find the same
    // row again.
    start = end + 2;
    if (row < 6) continue;  // the heading block
    std::string shown;
    // A row shorter than 16 characters would make substr throw std::out_of_range, so the rows
    // after the heading block must be at least that long.
    for (const char c : line.substr(16, 4)) {
      // Where char is signed, a byte such as 0xB3 is negative and would match none of the cases
      // without this cast.
      switch (static_cast<unsigned char>(c)) {
        case 0xB3:
          shown += 'V';
          break;
        case 0xDA:
          shown += 'T';
          break;
        case 0xC0:
          shown += 'B';
          break;
        case 0xC4:
          shown += 'H';
          break;
        default:
          shown += c;
      }
    }
    bars.push_back(shown);
  }
  return bars;
}

// A block that begins and ends on one line shows only its top, as in "THH ", and a nested one puts
// the outer bar before it, "VTHH". After the surplus END the level is -1, so the next BEGIN only
// brings it back to 0 and draws nothing.
TEST(ClassifyLine, BarsOfOneLineBlocksAndOfANegativeLevel) {
  const std::string source =
      "program Neg;\r\n"
      "procedure One; begin x := 0 end;\r\n"
      "begin\r\n"
      "  if a then begin b := 1 end;\r\n"
      "end.\r\n"
      "end;\r\n"   // one END too many: the level falls to -1
      "begin\r\n"  // written at level 0: no bars
      "  x := 1;\r\n"
      "end;\r\n";
  EXPECT_EQ(BarColumns(source), (std::vector<std::string>{"    ", "THH ", "THH ", "VTHH", "BHH ",
                                                          "    ", "    ", "    ", "    "}));
}

// Members are initialised in the order they are declared, so world must stay before ctx, which is
// built from it. The variable index is switched on before any line passes.
struct ScopeRun {
  TestWorld world;
  std::unique_ptr<RunContext> ctx = NewAnalysisRun(world);
  ScopeRun() { ctx->options.variableIndex = true; }
  // Scopes are counted from 1, so the entry at scopeDepth is the innermost open routine. Call it
  // only while a scope is open.
  const ScopeEntry& Top() const { return ctx->declarations.scopes[ctx->declarations.scopeDepth]; }
};

TEST(ClassifyLine, HeadingsOpenScopesAndParameterListsStartDeclarations) {
  ScopeRun run;
  RunContext& ctx = *run.ctx;
  PassLines(ctx, {"procedure P; forward;"});
  EXPECT_EQ(ctx.declarations.scopeDepth, 0);  // a forward declaration has no body

  // Cleared by hand so that the check after F's heading can tell whether that heading set it
  // again.
  ctx.declarations.inDeclarationPart = false;
  PassLines(ctx, {"function F: integer;"});
  EXPECT_EQ(ctx.declarations.scopeDepth, 1);
  EXPECT_EQ(run.Top().name, "F");
  EXPECT_EQ(run.Top().blockLevel, 0);
  EXPECT_FALSE(ctx.declarations.inDeclarationPart);  // no parameter list, no scan
  PassLines(ctx, {"begin", "  F := 1", "end;"});
  EXPECT_EQ(ctx.declarations.scopeDepth, 0);

  // The parameters are locals of the new routine; the ':' before '(' would stop the
  // search, a '(' in a comment does not count.
  PassLines(ctx, {"procedure Q { (x } (a: integer; var b: char);"});
  EXPECT_EQ(ctx.declarations.scopeDepth, 1);
  EXPECT_EQ(run.Top().name, "Q");
  ASSERT_NE(run.Top().firstLocal, kNoDeclaration);
  // A reference, not a copy, so the later checks see what further PassLines calls add.
  const DeclarationTable& table = ctx.declarations;
  std::vector<std::string> locals;
  // The locals form a chain through next that ends at kNoDeclaration. Their names come back in
  // upper case, hence "A@Q" for the parameter a.
  for (std::int32_t i = table.localFirst; i != kNoDeclaration; i = table.records[i].next) {
    locals.push_back(std::string(NameOf(table, table.records[i])) + "@" +
                     std::string(OwnerOf(table, table.records[i])));
  }
  EXPECT_EQ(locals, (std::vector<std::string>{"A@Q", "B@Q"}));
  // The declaration part started by the parameter list is over by the end of the heading's line.
  EXPECT_FALSE(table.inDeclarationPart);

  PassLines(ctx, {"function G: integer; (x: integer)"});
  // The two records are still Q's a and b.
  EXPECT_EQ(table.records.size(), 2u);  // the ':' ends the search for G's parameters
}

TEST(ClassifyLine, RoutinesOnOneLineCloseTheirOwnScope) {
  ScopeRun run;
  RunContext& ctx = *run.ctx;
  ctx.options.showProgramFlow = true;
  PassLines(ctx, {"program Sounds;", "procedure Beep; begin Sound(440); Delay(100); NoSound end;"});
  EXPECT_EQ(ctx.declarations.scopeDepth, 0);
  EXPECT_EQ(ctx.structure.level, 0);
  EXPECT_FALSE(ctx.procedures.inMainBody);  // the BEGIN of a routine's own line

  PassLines(ctx, {"procedure Twice(n: integer); begin Beep; Beep end;"});
  EXPECT_EQ(ctx.declarations.scopeDepth, 0);
  const DeclarationTable& table = ctx.declarations;
  ASSERT_NE(table.localFirst, kNoDeclaration);
  // The scope of Twice is already closed here, yet its parameter still knows its owner.
  EXPECT_EQ(OwnerOf(table, table.records[table.localFirst]), "TWICE");

  PassLines(ctx, {"begin"});
  EXPECT_TRUE(ctx.procedures.inMainBody);
  // The calls made inside Twice leave no tail for the main body to continue from.
  EXPECT_EQ(ctx.procedures.flowTail, kNoRecord);
}

// Both headings are read at level 0, because Outer's BEGIN has not come yet when Inner is
// declared. An END that returns the level to 0 must therefore close only the innermost scope.
TEST(ClassifyLine, ARoutineOverSeveralLinesKeepsItsHeadingLevel) {
  ScopeRun run;
  RunContext& ctx = *run.ctx;
  PassLines(ctx, {"procedure Outer;", "var i: integer;", "  procedure Inner;", "  begin",
                  "    repeat i := i + 1 until i > 3;"});
  EXPECT_EQ(ctx.declarations.scopeDepth, 2);
  EXPECT_EQ(ctx.declarations.scopes[1].blockLevel, 0);
  EXPECT_EQ(ctx.declarations.scopes[2].blockLevel, 0);
  PassLines(ctx, {"  end;"});
  EXPECT_EQ(ctx.declarations.scopeDepth, 1);
  // The inner BEGIN raises the level to 2 and its END brings it back to 1, still above Outer's
  // heading level of 0, so Outer stays open until the final END.
  PassLines(ctx, {"begin", "  if i > 0 then begin", "  end;"});
  EXPECT_EQ(ctx.declarations.scopeDepth, 1);
  PassLines(ctx, {"end;"});
  EXPECT_EQ(ctx.declarations.scopeDepth, 0);
}

// None of the 21 routines has a body, so none closes. The names show that the stack holds 20: P20
// is on top and P21 finds no room.
TEST(ClassifyLine, AFullScopeStackTakesNoFurtherRoutine) {
  ScopeRun run;
  RunContext& ctx = *run.ctx;
  for (int i = 1; i <= 21; ++i) {
    PassLines(ctx, {"procedure P" + std::to_string(i) + "(x" + std::to_string(i) + ": integer);"});
  }
  const DeclarationTable& table = ctx.declarations;
  EXPECT_EQ(table.scopeDepth, kMaxScopes);
  EXPECT_EQ(table.scopes[kMaxScopes].name, "P20");
  // The 21st routine's parameter is recorded for the 20th.
  ASSERT_NE(table.localLast, kNoDeclaration);
  EXPECT_EQ(NameOf(table, table.records[table.localLast]), "X21");
  EXPECT_EQ(OwnerOf(table, table.records[table.localLast]), "P20");
}

// Each body closes its scope, so the scope stack never fills and only the procedure table does.
// P299 keeps its name and the 300th routine has none, so the table holds 299. Empty bodies leave
// one flow record for each routine in the table.
TEST(ClassifyLine, AHeadingBeyondTheTableOpensAScopeWithNoName) {
  ScopeRun run;
  RunContext& ctx = *run.ctx;
  ctx.options.showProgramFlow = true;
  for (int i = 1; i <= 300; ++i) {
    PassLines(ctx, {"procedure P" + std::to_string(i) + "(x" + std::to_string(i) + ": integer);",
                    "begin", "end;"});
  }
  const DeclarationTable& table = ctx.declarations;
  EXPECT_EQ(ctx.procedures.procedureCount, kMaxProcedures);
  EXPECT_EQ(ctx.procedures.flowRecords.size(), static_cast<std::size_t>(kMaxProcedures));
  EXPECT_EQ(table.scopeDepth, 0);
  // The parameter is recorded even though its routine did not fit in the table.
  EXPECT_EQ(NameOf(table, table.records[table.localLast]), "X300");
  EXPECT_EQ(OwnerOf(table, table.records[table.localLast]), "");
  // The routine before it still had its name.
  const DeclarationRecord& previous = table.records[table.localLast - 1];
  EXPECT_EQ(NameOf(table, previous), "X299");
  EXPECT_EQ(OwnerOf(table, previous), "P299");
}

// With both options off no heading enters the procedure table, but the classifier still opens a
// scope and records the parameter, with an empty owner.
TEST(ClassifyLine, WithoutTheHeadingScanScopesHaveNoNames) {
  ScopeRun run;
  RunContext& ctx = *run.ctx;
  ctx.options.indexNumbers = false;
  ctx.options.procedureCrossIndex = false;
  PassLines(ctx, {"procedure Show(var Count: integer);"});
  EXPECT_EQ(ctx.procedures.procedureCount, 0);
  EXPECT_EQ(run.Top().name, "");
  EXPECT_EQ(OwnerOf(ctx.declarations, ctx.declarations.records[ctx.declarations.localFirst]), "");
  // The classifier built the mask itself: a '(' in a comment is no parameter list.
  PassLines(ctx, {"procedure Other { (y: integer) };"});
  // The one record is Count from the heading before.
  EXPECT_EQ(ctx.declarations.records.size(), 1u);
}

// What a dot command line leaves behind.
struct DotCase {
  std::string line;
  bool dotCommandLine;
  bool pageBreak;
  // Separate from the number below: ".PN4.HE" sets the number to 4 but leaves this off.
  bool footerNumbering;
  int footerPageNumber;
  // Width in spaces. A run starts with 6 and keeps it when .PO brings no usable number.
  int margin;
  bool pageHeadings;
};

// The first dot must stand in the first five columns and be followed by a known command, in either
// case, or by a second dot, so even "  1..5: x := 0;" counts. The number is the first one found
// after the command: ".PO margin 3 wide" gives 3. A margin of 300 is cut to 255, while 40000 is
// not taken at all and leaves 6; a .PN number that is too large gives 1.
TEST(ClassifyLine, DotCommands) {
  const std::vector<DotCase> cases = {
      {".PA", true, true, false, 0, 6, true},
      {"a.pa := 1;", true, true, false, 0, 6, true},
      {"   a.pa := 1;", true, true, false, 0, 6, true},
      {"    a.pa := 1;", false, false, false, 0, 6, true},  // first '.' in column 6
      {".PO 10", true, false, false, 0, 10, true},
      {".po10", true, false, false, 0, 10, true},
      {".PO margin 3 wide", true, false, false, 0, 3, true},
      {".PO", true, false, false, 0, 6, true},
      {".PO 40000", true, false, false, 0, 6, true},
      {".PO 0", true, false, false, 0, 0, true},
      {".PO 300", true, false, false, 0, 255, true},
      {".PN", true, false, true, 1, 6, true},
      {".pn 7", true, false, true, 7, 6, true},
      {".PN 99999", true, false, true, 1, 6, true},
      {".HE title", true, false, false, 0, 6, false},
      {".op", true, false, false, 0, 6, false},
      {".PN4.HE", true, false, false, 4, 6, false},  // the heading command stops it again
      {".IG comment", true, false, false, 0, 6, true},
      {".cp 5", true, false, false, 0, 6, true},
      {"  1..5: x := 0;", true, false, false, 0, 6, true},
      {".XY", false, false, false, 0, 6, true},
      {"x := a.b;", false, false, false, 0, 6, true},
  };
  for (const DotCase& c : cases) {
    // A new world for each case, since margin, footer number and page headings outlast the line
    // that set them.
    TestWorld world;
    auto ctx = NewAnalysisRun(world);
    PassRawLine(*ctx, c.line + "\r");
    const StructureState& s = ctx->structure;
    EXPECT_EQ(s.dotCommandLine, c.dotCommandLine) << c.line;
    EXPECT_EQ(s.pageBreakRequested, c.pageBreak) << c.line;
    EXPECT_EQ(s.footerNumbering, c.footerNumbering) << c.line;
    EXPECT_EQ(s.footerPageNumber, c.footerPageNumber) << c.line;
    EXPECT_EQ(ctx->codes.marginText, std::string(c.margin, ' ')) << c.line;
    EXPECT_EQ(ctx->options.pageHeadings, c.pageHeadings) << c.line;
    // None of these commands stops the heading scan; the index line in the next test does.
    EXPECT_TRUE(ctx->options.indexNumbers) << c.line;
  }
}

TEST(ClassifyLine, IndexLineStopsTheHeadingScanForGood) {
  TestWorld world;
  auto ctx = NewAnalysisRun(world);
  PassLines(*ctx, {"procedure Early;", "..INDEX"});
  EXPECT_TRUE(ctx->structure.dotCommandLine);
  EXPECT_TRUE(ctx->structure.indexStopped);
  EXPECT_FALSE(ctx->options.indexNumbers);
  PassLines(*ctx, {"procedure Late;", "  Early; { Late }"});
  // The call to Early gets no page reference and Late does not enter the table, so the line comes
  // out unchanged.
  EXPECT_EQ(ctx->reader.currentLine, "  Early; { Late }\r");
  EXPECT_EQ(ctx->procedures.procedureCount, 1);
  EXPECT_EQ(ctx->procedures.callCount, 0);
  // The classifier keeps building the mask: the END in the comment does not count.
  PassLines(*ctx, {"begin", "  x := 1 { end; }"});
  EXPECT_EQ(ctx->structure.level, 1);
}

// Takes the first run of digits after the command. Leading zeros do no harm, and 32767 is the
// largest number accepted; 32768 or no digits at all sets the number to 1 instead of keeping the
// previous one, as the alternating calls show.
TEST(SetFooterNumber, RestartsAtOneWithoutAValidNumber) {
  TestWorld world;
  auto ctx = NewAnalysisRun(world);
  SetFooterNumber(*ctx, ".PN 12 AND 13");
  EXPECT_EQ(ctx->structure.footerPageNumber, 12);
  SetFooterNumber(*ctx, ".PN NEXT");
  EXPECT_EQ(ctx->structure.footerPageNumber, 1);
  SetFooterNumber(*ctx, ".PN 0032767");
  EXPECT_EQ(ctx->structure.footerPageNumber, 32767);
  SetFooterNumber(*ctx, ".PN 32768");
  EXPECT_EQ(ctx->structure.footerPageNumber, 1);
}

}  // namespace
}  // namespace corvex
