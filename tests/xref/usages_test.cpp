/*
 * Checks how uses of variables are found in source lines, resolved to declarations and listed by
 * name. Source text goes through PassLines with the variable index switched on, or a test calls
 * AddDeclaration and RecordUsage itself; OrderUsages must then run before the uses are read along
 * firstUse and nextUse. ListOf turns that walk into strings for the small cases. The random cases
 * run WalkAndRecord, a plain walk over the same declaration table, beside RecordUsage and require
 * the same uses in the same order from both.
 */
#include "xref/usages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "analysis/source_pass.h"
#include "driver/command_line.h"

namespace corvex {
namespace {

using testing::NewAnalysisRun;
using testing::PassLines;
using testing::TestWorld;

using Uses = std::vector<std::string>;

// The nodes once ordered, each as NAME@line, with the owner of a local
// declaration or "global" after a second '@'.
Uses ListOf(RunContext& ctx) {
  Uses uses;
  OrderUsages(ctx.declarations, ctx.usages);
  for (const UsedName& used : ctx.usages.usedNames) {
    // The uses of one name are linked by index into nodes, and kNoUse ends the chain. Globals and
    // locals of the same name share one chain.
    for (std::int32_t at = used.firstUse; at != kNoUse; at = ctx.usages.nodes[at].nextUse) {
      const UsageNode& node = ctx.usages.nodes[at];
      const DeclarationRecord& record = ctx.declarations.records[node.declaration];
      EXPECT_EQ(node.isGlobal, !record.isLocal);
      EXPECT_EQ(used.name, record.name);
      uses.push_back(std::string(NameOf(ctx.declarations, record)) + "@" +
                     std::to_string(node.line) + "@" +
                     std::string(node.isGlobal ? "global" : OwnerOf(ctx.declarations, record)));
    }
  }
  // Catches a node that no chain reaches, which the walk alone would silently leave out.
  EXPECT_EQ(uses.size(), ctx.usages.nodes.size());
  return uses;
}

// world is declared before ctx, so it is destroyed after the run that was made from it. The heap
// size is given in paragraphs; a small one lets a test reach the memory reserve.
struct VariableRun {
  TestWorld world;
  std::unique_ptr<RunContext> ctx;
  explicit VariableRun(std::int64_t heap = ModeledHeap::kDefaultParagraphs) {
    world.heap = ModeledHeap(heap);
    ctx = NewAnalysisRun(world);
    ctx->options.variableIndex = true;
  }
};

TEST(ScanUsages, KeepsTheListInNameOrderAndEqualNamesInLineOrder) {
  VariableRun run;
  PassLines(*run.ctx, {
                          "var zeta, alpha, mid, alphabet: integer;",  // 1
                          "begin",                                     // 2
                          "  mid := zeta + Alpha;",                    // 3
                          "  ALPHA := alpha * alphabet;",              // 4
                          "  writeln('zeta', zeta{ mid });",           // 5
                          "  mid := (* alpha *) 0; unknown := 1",      // 6
                          "end.",                                      // 7
                      });
  EXPECT_EQ(ListOf(*run.ctx),
            (Uses{"ALPHA@3@global", "ALPHA@4@global", "ALPHA@4@global", "ALPHABET@4@global",
                  "MID@3@global", "MID@6@global", "ZETA@3@global", "ZETA@5@global"}));
}

// Names that agree in their first eight characters are ordered by the rest.
TEST(ScanUsages, OrdersNamesThatShareTheirFirstEightCharacters) {
  VariableRun run;
  // COUNTERA and COUNTERAB have the same first eight characters, so only the ninth puts them in
  // order. COUNTER has just seven and must come before every name that continues it.
  PassLines(*run.ctx, {"var counterB, counter, counterAB, counterA: integer;", "begin",
                       "  counterAB := counterB + counter;", "  counterA := counterAB"});
  EXPECT_EQ(ListOf(*run.ctx), (Uses{"COUNTER@3@global", "COUNTERA@4@global", "COUNTERAB@3@global",
                                    "COUNTERAB@4@global", "COUNTERB@3@global"}));
}

// And those that agree in their first sixteen, by the rest as well.
TEST(ScanUsages, OrdersNamesThatShareTheirFirstSixteenCharacters) {
  VariableRun run;
  // accumulatedTotal is exactly 16 characters long: it ends where the other three go on, so it has
  // to come first.
  PassLines(*run.ctx, {"var accumulatedTotalB, accumulatedTotal, accumulatedTotalAB, accumulatedTotalA: integer;",
                       "begin", "  accumulatedTotalAB := accumulatedTotalB + accumulatedTotal + accumulatedTotalA;"});
  EXPECT_EQ(ListOf(*run.ctx), (Uses{"ACCUMULATEDTOTAL@3@global", "ACCUMULATEDTOTALA@3@global",
                                    "ACCUMULATEDTOTALAB@3@global", "ACCUMULATEDTOTALB@3@global"}));
}

// Not even the last word of a string, whose closing apostrophe counts as program text.
TEST(ScanUsages, WordsInCommentsAndStringsAndRightBeforeThemAreNotPassed) {
  VariableRun run;
  PassLines(*run.ctx, {"var x, y: integer;", "begin", "  y := x'abc'; y := x{ c };",
                       "  writeln('x', 'y x', (*x*) y)"});
  EXPECT_EQ(ListOf(*run.ctx), (Uses{"X@3@global", "Y@3@global", "Y@3@global", "Y@4@global"}));
}

TEST(RecordUsage, ALocalHidesAGlobalOnlyInsideItsRoutine) {
  VariableRun run;
  PassLines(*run.ctx, {
                          "var x: integer;",  // 1
                          "procedure P;",     // 2
                          "var x: integer;",  // 3
                          "begin",            // 4
                          "  x := 1;",        // 5
                          "end;",             // 6
                          "begin",            // 7
                          "  x := 2;",        // 8
                          "end.",             // 9
                      });
  EXPECT_EQ(ListOf(*run.ctx), (Uses{"X@5@P", "X@8@global"}));
}

TEST(RecordUsage, TheWalkFromARoutineRunsOnIntoItsNestedRoutines) {
  VariableRun run;
  PassLines(*run.ctx, {
                          "procedure C;",       // 1
                          "var x: integer;",    // 2
                          "  procedure D;",     // 3
                          "  var y: integer;",  // 4
                          "  begin",            // 5
                          "    y := 0;",        // 6
                          "  end;",             // 7
                          "begin",              // 8
                          "  y := x;",          // 9
                          "end;",               // 10
                          "procedure E;",       // 11
                          "begin",              // 12
                          "  y := x;",          // 13: E has no locals of its own
                          "end;",               // 14
                      });
  EXPECT_EQ(ListOf(*run.ctx), (Uses{"X@9@C", "Y@6@D", "Y@9@D"}));
}

TEST(RecordUsage, LongWordsAreLookedUpByTheirFirst35Characters) {
  VariableRun run;
  const std::string stem(35, 'w');
  // Both words are cut to the same 35 letters, so their different endings, one and two, do not
  // keep the use from finding the declaration.
  PassLines(*run.ctx, {"var " + stem + "one: integer;", "begin", "  " + stem + "two := 1;"});
  EXPECT_EQ(ListOf(*run.ctx), (Uses{std::string(35, 'W') + "@3@global"}));
}

TEST(RecordUsage, MakesNodesOnlyAboveTheReserveAndShowsTheFigure) {
  VariableRun run(805);
  PassLines(*run.ctx, {"var a: integer;", "begin", "  a := a;"});
  // 805 less 3 for the declaration, less 1 for each of two nodes.
  EXPECT_EQ(ListOf(*run.ctx), (Uses{"A@3@global", "A@3@global"}));
  EXPECT_EQ(run.world.screen.RowText(14).substr(59, 17), "Mem avail <  800>");
  // At 801 free paragraphs a node was still made; at 800 the figure is no longer above the
  // reserve, so these two uses leave the count at 2.
  PassLines(*run.ctx, {"  a := a;"});
  EXPECT_EQ(run.ctx->usages.nodes.size(), 2u);
}

TEST(RecordUsage, UsesInIncludeFilesCarryTheGlobalLineNumber) {
  TestWorld world;
  world.files.files["main.pas"] =
      "program M;\r\nvar count: integer;\r\n{$I body.inc}\r\n  count := 2;\r\nend.\r\n";
  world.files.files["body.inc"] = "begin\r\n  count := 1;\r\n";
  auto ctx = world.NewRun();
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"--batch", "--variables", "-o", "out.lst", "main.pas"},
                               &ctx->commandLine, &error))
      << error;
  ASSERT_EQ(RunListing(*ctx), 0);
  std::vector<int> lines;
  for (const UsageNode& node : ctx->usages.nodes) lines.push_back(node.line);
  EXPECT_EQ(lines, (std::vector<int>{5, 6}));
  EXPECT_EQ(ctx->declarations.records.at(0).declLine, 2);
}

// The resolution and the ordered insertion done by walking the chains and the list,
// for comparison with the indexed ones.
struct WalkedUse {
  std::string name;
  int line;
  std::int32_t declaration;
  bool operator==(const WalkedUse&) const = default;
};

// Resolves word by walking the chains from the innermost scope outwards and then the globals, and
// inserts the use into a list kept sorted at all times. It only reads the table, so it can run
// beside RecordUsage on the same state.
void WalkAndRecord(const DeclarationTable& table, const std::string& word, int line,
                   std::vector<WalkedUse>& list, bool aboveReserve = true) {
  // Below the reserve the walk finds the records, but none of them takes the use.
  if (!aboveReserve) return;
  std::int32_t found = kNoDeclaration;
  // These words skip the local scopes but are still looked up among the globals.
  const std::vector<std::string> notLocal = {"END",   "CONST",    "TYPE",      "LABEL",
                                             "BEGIN", "FUNCTION", "PROCEDURE", "VAR"};
  if (table.scopeDepth > 0 && !word.empty() &&
      std::find(notLocal.begin(), notLocal.end(), word) == notLocal.end()) {
    // The innermost scope is tried first, so the nearest declaration wins; the search stops at the
    // first match.
    for (int k = table.scopeDepth; k >= 1 && found == kNoDeclaration; --k) {
      for (std::int32_t i = table.scopes[k].firstLocal; i != kNoDeclaration;
           i = table.records[i].next) {
        if (NameOf(table, table.records[i]) == word) {
          found = i;
          break;
        }
      }
    }
  }
  for (std::int32_t i = table.globalFirst; found == kNoDeclaration && i != kNoDeclaration;
       i = table.records[i].next) {
    if (NameOf(table, table.records[i]) == word) found = i;
  }
  if (found == kNoDeclaration) return;
  std::size_t at = 0;
  // Finds the place after the last name not greater than word, so equal names stay in recording
  // order. For B in A, B, B, Z the index stops at 2 and becomes 3, after both Bs. If the first
  // name is already greater, the use goes in at 0.
  if (!list.empty() && !(list[0].name > word)) {
    while (at + 1 < list.size() && !(list[at + 1].name > word)) ++at;
    ++at;
  }
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), WalkedUse{word, line, found});
}

TEST(RecordUsage, TheIndexesAgreeWithWalkingTheChainsAndTheList) {
  std::mt19937 random(77);
  const std::vector<std::string> names = {"A", "B", "AB", "BA", "A1", "_X", "Z", "AA"};
  auto pick = [&](std::size_t size) {
    return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
  };
  // Each round starts with empty tables, while the generator carries on from its fixed seed, so
  // the rounds differ but a failing one can be repeated.
  for (int round = 0; round < 200; ++round) {
    VariableRun run;
    RunContext& ctx = *run.ctx;
    DeclarationTable& table = ctx.declarations;
    std::vector<WalkedUse> walked;
    for (int step = 0; step < 300; ++step) {
      ctx.reader.globalLineNumber = static_cast<std::int16_t>(step + 1);
      const std::string& name = names[pick(names.size())];
      // Three of the six values record a use; the others open a scope, close one or add a
      // declaration. Opening at kMaxScopes and closing at depth 0 do nothing.
      switch (pick(6)) {
        case 0:
          if (table.scopeDepth < kMaxScopes) {
            table.scopeDepth = static_cast<std::uint8_t>(table.scopeDepth + 1);
            table.scopes[table.scopeDepth] =
                ScopeEntry{"R" + std::to_string(step), 0, kNoDeclaration};
          }
          break;
        case 1:
          if (table.scopeDepth > 0)
            table.scopeDepth = static_cast<std::uint8_t>(table.scopeDepth - 1);
          break;
        case 2:
          table.inDeclarationPart = true;
          AddDeclaration(ctx, name);
          break;
        default:
          WalkAndRecord(table, name, step + 1, walked);
          RecordUsage(ctx, name);
          break;
      }
    }
    std::vector<WalkedUse> indexed;
    OrderUsages(table, ctx.usages);
    for (const UsedName& used : ctx.usages.usedNames) {
      for (std::int32_t at = used.firstUse; at != kNoUse; at = ctx.usages.nodes[at].nextUse) {
        const UsageNode& node = ctx.usages.nodes[at];
        indexed.push_back(WalkedUse{std::string(NameOf(table, table.records[node.declaration])),
                                    node.line, node.declaration});
      }
    }
    // Name, line and declaration index are all compared, so a use resolved to another record of
    // the same name fails too.
    ASSERT_EQ(indexed, walked) << "round " << round;
  }
}

// Many records of few names, in routines nested up to the stack's depth and closed
// again, with heaps that reach the reserve part of the way through: each use resolves
// to the record the walk finds, and below the reserve to none.
TEST(RecordUsage, DuplicateNamesResolveAsTheWalkDoesDownToTheReserve) {
  std::mt19937 random(13);
  const std::vector<std::string> names = {"I", "J", "IJ"};
  auto pick = [&](std::size_t size) {
    return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
  };
  // The default heap covers the case where memory is no limit; the two smaller ones run out during
  // the 3000 steps.
  for (const std::int64_t heap : {ModeledHeap::kDefaultParagraphs, std::int64_t{3000}, std::int64_t{6000}}) {
    for (int round = 0; round < 20; ++round) {
      VariableRun run(heap);
      RunContext& ctx = *run.ctx;
      DeclarationTable& table = ctx.declarations;
      std::vector<WalkedUse> walked;
      for (int step = 0; step < 3000; ++step) {
        ctx.reader.globalLineNumber = static_cast<std::int16_t>(step + 1);
        const std::string& name = names[pick(2) == 0 ? 0 : pick(names.size())];
        // 0 opens a scope and 1 closes one; where that is not possible the step falls through and
        // adds a declaration, as 2 to 19 do. 20 to 39 record a use.
        const std::size_t what = pick(40);
        if (what == 0 && table.scopeDepth < kMaxScopes) {
          table.scopeDepth = static_cast<std::uint8_t>(table.scopeDepth + 1);
          table.scopes[table.scopeDepth] = ScopeEntry{"R" + std::to_string(step), 0, kNoDeclaration};
        } else if (what == 1 && table.scopeDepth > 0) {
          table.scopeDepth = static_cast<std::uint8_t>(table.scopeDepth - 1);
        } else if (what < 20) {
          table.inDeclarationPart = true;
          AddDeclaration(ctx, name);
        } else {
          // The free memory is read before RecordUsage runs, because a node made there lowers the
          // figure and could make the walk drop a use that was still accepted.
          WalkAndRecord(table, name, step + 1, walked,
                        FreeMemoryFigure(ctx.platform.heap) > kMemoryReserve);
          RecordUsage(ctx, name);
        }
      }
      std::vector<WalkedUse> indexed;
      OrderUsages(table, ctx.usages);
      for (const UsedName& used : ctx.usages.usedNames) {
        for (std::int32_t at = used.firstUse; at != kNoUse; at = ctx.usages.nodes[at].nextUse) {
          const UsageNode& node = ctx.usages.nodes[at];
          indexed.push_back(WalkedUse{std::string(NameOf(table, table.records[node.declaration])),
                                      node.line, node.declaration});
        }
      }
      ASSERT_EQ(indexed, walked) << "heap " << heap << ", round " << round;
      // Shows that the small heaps really came down to the reserve; without this the rounds could
      // pass and never have tested it.
      if (heap != ModeledHeap::kDefaultParagraphs) {
        EXPECT_LE(FreeMemoryFigure(ctx.platform.heap), kMemoryReserve) << "heap " << heap;
      }
    }
  }
}

// The search for a name's first local record at or after a place, from every place,
// against a scan of the chain, for a name with thousands of records among others.
TEST(FirstLocalFrom, FindsTheFirstRecordOfTheNameAtOrAfterThePlace) {
  VariableRun run;
  RunContext& ctx = *run.ctx;
  DeclarationTable& table = ctx.declarations;
  // One routine stays open throughout, so the records all go into one scope and the scan below can
  // go by name alone.
  table.scopeDepth = 1;
  table.scopes[1] = ScopeEntry{"R", 0, kNoDeclaration};
  std::mt19937 random(5);
  for (int k = 0; k < 3000; ++k) {
    table.inDeclarationPart = true;
    AddDeclaration(ctx, random() % 3 == 0 ? "other" : "i");
  }
  // Taken after the last AddDeclaration, so that no later growth of the table can leave the
  // reference dangling.
  const NameRecords& named = table.byName[static_cast<std::size_t>(table.names.Find("I"))];
  const auto size = static_cast<std::int32_t>(table.records.size());
  std::int32_t expected = kNoDeclaration;
  // Going downwards lets expected carry over: it changes only where the record at from is itself
  // an I, and otherwise still holds the nearest one above. The first place, size, lies past the
  // last record, so nothing is found there.
  for (std::int32_t from = size; from >= 0; --from) {
    if (from < size && NameOf(table, table.records[from]) == "I") expected = from;
    ASSERT_EQ(FirstLocalFrom(table, named.lastLocal, from), expected) << "from " << from;
  }
}

}  // namespace
}  // namespace corvex
