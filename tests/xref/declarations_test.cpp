/*
 * Feeds Pascal source lines through the analysis pass and checks which declared names end up in
 * the declaration table. The table keeps its records in two linked chains, one for globals and one
 * for locals, and the tests turn a chain into short texts to compare names, lines and owners at
 * once. Whether a word counts as a name depends on state carried in the table from line to line,
 * so the order of the lines matters. Further tests follow the memory and count figures on the
 * screen against the modeled heap.
 */
#include "xref/declarations.h"

#include <gtest/gtest.h>

#include <vector>

#include "analysis/source_pass.h"

namespace corvex {
namespace {

using testing::NewAnalysisRun;
using testing::PassLines;
using testing::PassRawLine;
using testing::TestWorld;

// The chain from `first` as NAME@line, or NAME@line@OWNER for locals.
std::vector<std::string> ChainOf(const DeclarationTable& table, std::int32_t first) {
  // The links are indexes into records, and kNoDeclaration ends the chain; an empty chain starts
  // with it and gives an empty list.
  std::vector<std::string> names;
  for (std::int32_t i = first; i != kNoDeclaration; i = table.records[i].next) {
    const DeclarationRecord& record = table.records[i];
    std::string text = std::string(NameOf(table, record)) + "@" + std::to_string(record.declLine);
    if (record.isLocal) text += "@" + std::string(OwnerOf(table, record));
    names.push_back(text);
  }
  return names;
}

using Names = std::vector<std::string>;

// The world is declared before the context made from it, so it is built first and destroyed last.
// The heap is replaced before the context is created, which lets a test choose how many paragraphs
// are free.
struct VariableRun {
  TestWorld world;
  std::unique_ptr<RunContext> ctx;
  explicit VariableRun(std::int64_t heap = ModeledHeap::kDefaultParagraphs) {
    world.heap = ModeledHeap(heap);
    ctx = NewAnalysisRun(world);
    ctx->options.variableIndex = true;
  }
  Names Globals() const { return ChainOf(ctx->declarations, ctx->declarations.globalFirst); }
  Names Locals() const { return ChainOf(ctx->declarations, ctx->declarations.localFirst); }
};

// A colon stops the recording, so INTEGER and STRING are not taken as names, and the semicolon
// after the type starts it again. That is why expectName is true once the line has ended.
TEST(ScanDeclarations, RecordsNamesUntilATypeOrValueFollows) {
  VariableRun run;
  PassLines(*run.ctx, {"var", "  Count, Total : integer; Name : string[20];"});
  EXPECT_EQ(run.Globals(), (Names{"COUNT@2", "TOTAL@2", "NAME@2"}));
  EXPECT_TRUE(run.ctx->declarations.expectName);
  EXPECT_TRUE(run.ctx->declarations.inDeclarationPart);
  EXPECT_EQ(run.ctx->declarations.declarationCount, 3);
}

// Each case lists raw lines and the globals they must leave. Most turn on what closes the
// declaration part, after which later names are no longer recorded, and the others on what leaves
// it open.
TEST(ScanDeclarations, EndsOfADeclarationPart) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    Names globals;
  };
  // In the record case the type follows R's colon, so A is passed over; the semicolon after its
  // type turns names on again and B is recorded, until END closes the part and LATER is missed. A
  // closing parenthesis ends the part too, whether it belongs to an enumerated type or to a
  // constant's value. A semicolon inside a string counts like any other, so X after it is
  // recorded.
  const std::vector<Case> cases = {
      {"one name at the very end of a VAR line", {"var x"}, {}},
      {"the same name with its line end", {"var x\r"}, {"X@1"}},
      {"a name before BEGIN on one line",
       {"var a: integer;\r", "  b: char; begin c := 1;\r", "  d: char;\r"},
       {"A@1", "B@2"}},
      {"a record's END ends the whole part",
       {"var r: record\r", "      a: integer;\r", "      b: char;\r", "    end;\r",
        "    later: integer;\r"},
       {"R@1", "B@3"}},
      {"an enumerated type", {"var c: (red, green); d: integer;\r"}, {"C@1"}},
      {"a parenthesis in a constant", {"const k = (1 + 2); m = 3;\r"}, {"K@1"}},
      {"a standard identifier as a name", {"var delay: integer; x: integer;\r"}, {}},
      {"names in comments", {"var a, { b, } c: integer; { d; } e: char;\r"}, {"A@1", "C@1", "E@1"}},
      {"a colon in a comment", {"var f { : } , g: integer;\r"}, {"F@1"}},
      {"a semicolon in a string", {"const s = ';' + x; t = 1;\r"}, {"S@1", "X@1", "T@1"}},
      {"TYPE ends it", {"var a: integer;\r", "type b = integer;\r", "  c: integer;\r"}, {"A@1"}},
      // The ')' closing a "(*" comment is no end of a parameter list.
      {"a (* *) comment goes on",
       {"var a: integer; (* the first *)\r", "  b: char; (*)\r", "  c: real;\r"},
       {"A@1", "B@2", "C@3"}},
  };
  for (const Case& c : cases) {
    // A fresh run keeps an open declaration part of one case from reaching the next.
    VariableRun run;
    // The line goes in exactly as written, because the first two cases differ only in the closing
    // carriage return.
    for (const std::string& line : c.lines) PassRawLine(*run.ctx, line);
    EXPECT_EQ(run.Globals(), c.globals) << c.what;
    EXPECT_TRUE(run.Locals().empty()) << c.what;
  }
}

TEST(ScanDeclarations, ParametersAndVariablesOfRoutinesAreLocals) {
  VariableRun run;
  PassLines(*run.ctx, {
                          "program Demo;",                                      // 1
                          "var total: integer;",                                // 2
                          "procedure Show(var Count: integer; Name: string);",  // 3
                          "const limit = 10;",                                  // 4
                          "  procedure Inner;",                                 // 5
                          "  var depth: integer;",                              // 6
                          "  begin end;",                                       // 7
                          "var after: integer;",                                // 8
                          "begin",                                              // 9
                          "end;",                                               // 10
                      });
  EXPECT_EQ(run.Globals(), (Names{"TOTAL@2"}));
  EXPECT_EQ(run.Locals(), (Names{"COUNT@3@SHOW", "NAME@3@SHOW", "LIMIT@4@SHOW", "DEPTH@6@INNER",
                                 "AFTER@8@SHOW"}));
  const DeclarationTable& table = run.ctx->declarations;
  EXPECT_EQ(table.scopeDepth, 0);
  // Both routines are closed by now, yet the scope slots still give the first local of each: COUNT
  // for Show and DEPTH for Inner.
  EXPECT_EQ(table.scopes[1].firstLocal, table.localFirst);
  EXPECT_EQ(NameOf(table, table.records[table.scopes[2].firstLocal]), "DEPTH");
  EXPECT_EQ(table.declarationCount, 6);
}

// Names are cut to 35 characters, which removes the part where these two differ. The table does
// not merge them: it holds two records with the same text.
TEST(AddDeclaration, CutsLongNamesSoTheyBecomeOne) {
  VariableRun run;
  const std::string stem(35, 'q');
  PassLines(*run.ctx, {"var " + stem + "first, " + stem + "second: integer;"});
  const std::string name(35, 'Q');
  EXPECT_EQ(run.Globals(), (Names{name + "@1", name + "@1"}));
}

// Each global takes 3 paragraphs. For A the figure is 1000 and for B 997, which stays on the
// screen although 994 are free afterwards. The variable count, in contrast, already includes the
// new name.
TEST(AddDeclaration, ShowsTheFigureTakenBeforeTheRecordAndTheCount) {
  VariableRun run(1000);
  PassLines(*run.ctx, {"var a, b: integer;"});
  const ScreenModel& screen = run.world.screen;
  EXPECT_EQ(screen.RowText(14).substr(59, 17), "Mem avail <  997>");
  EXPECT_EQ(screen.RowText(15).substr(59, 17), "Variables <    2>");
  EXPECT_EQ(run.world.heap.FreeParagraphs(), 1000 - 2 * 3);

  // The procedure with its one parameter takes 5 paragraphs, and the figure shown is again the one
  // from before, 994.
  PassLines(*run.ctx, {"procedure P(x: integer);"});
  EXPECT_EQ(run.world.heap.FreeParagraphs(), 1000 - 2 * 3 - 5);
  EXPECT_EQ(screen.RowText(14).substr(59, 17), "Mem avail <  994>");
}

// A is recorded with 806 paragraphs free and B with 803. At 800 neither C nor D gets a record or
// takes memory, but both raise the count, so declarationCount can exceed the length of the chains.
TEST(AddDeclaration, BelowTheReserveNamesAreCountedButNotRecorded) {
  VariableRun run(806);
  PassLines(*run.ctx, {"var a, b, c, d: integer;"});
  EXPECT_EQ(run.Globals(), (Names{"A@1", "B@1"}));
  EXPECT_EQ(run.ctx->declarations.declarationCount, 4);
  const ScreenModel& screen = run.world.screen;
  EXPECT_EQ(screen.RowText(14).substr(59, 17), "Mem avail <  800>");
  EXPECT_EQ(screen.RowText(15).substr(59, 17), "Variables <    4>");
}

// A scan shows the figures once at its end only when the window is the whole screen:
// in a smaller one each figure is written where the one before left the cursor.
TEST(ScanDeclarations, LeavesTheScreenAsRecordingOneNameAtATimeDoes) {
  for (const bool fullWindow : {true, false}) {
    VariableRun scanned(1000);
    VariableRun oneByOne(1000);
    // Both runs get the state that a VAR line would leave, since the scanned line has no VAR of
    // its own and AddDeclaration is called directly in the other run.
    for (VariableRun* run : {&scanned, &oneByOne}) {
      if (!fullWindow) run->world.screen.SetWindow(1, 18, 70, 22);
      run->ctx->declarations.inDeclarationPart = true;
      run->ctx->declarations.expectName = true;
    }
    PassRawLine(*scanned.ctx, "  a, b, c, d, e: integer;\r");
    for (const char* name : {"a", "b", "c", "d", "e"}) AddDeclaration(*oneByOne.ctx, name);
    const ScreenModel& shown = scanned.world.screen;
    const ScreenModel& expected = oneByOne.world.screen;
    // The whole screen and the cursor are compared, because in the smaller window the cursor
    // position decides where the next figure goes.
    EXPECT_TRUE(shown.Save() == expected.Save()) << fullWindow;
    EXPECT_EQ(shown.CursorColumn(), expected.CursorColumn()) << fullWindow;
    EXPECT_EQ(shown.CursorRow(), expected.CursorRow()) << fullWindow;
    // With the smaller window nothing is written at this place, so 17 blanks are expected.
    EXPECT_EQ(shown.RowText(15).substr(59, 17), fullWindow ? "Variables <    5>" : std::string(17, ' '));
  }
}

// Only the two figures are left out when the listing goes to the screen; the names are recorded as
// usual.
TEST(AddDeclaration, WritesNothingOnTheScreenWhenListingToIt) {
  VariableRun run;
  run.ctx->options.listToScreen = true;
  PassLines(*run.ctx, {"var a, b: integer;"});
  EXPECT_EQ(run.Globals(), (Names{"A@1", "B@1"}));
  EXPECT_EQ(run.world.screen.RowText(14), std::string(80, ' '));
  EXPECT_EQ(run.world.screen.RowText(15), std::string(80, ' '));
}

}  // namespace
}  // namespace corvex
