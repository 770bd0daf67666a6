/*
 * Feeds Pascal source lines to the heading and call scan and checks what it leaves behind: the
 * registered routines, the call table, the flow chains and the line itself with page references
 * inserted. Most tests build a fresh run, pass lines through it and then read the procedure tables
 * and the reader's current line. Tables and the line count build up within a run, so the page
 * number must be set before the lines it applies to. The last two tests fill the tables by hand
 * and compare the scan with a plain search of every entry on random lines.
 */
#include "analysis/procedure_headings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "analysis/source_pass.h"

namespace corvex {
namespace {

using testing::NewAnalysisRun;
using testing::PassLines;
using testing::PassRawLine;
using testing::Ref;
using testing::TestWorld;

// Each pair is (entry number, source line), both counted from 1, so {1, 2} says that the first
// registered routine is called on the second line passed.
std::vector<std::pair<int, int>> Calls(const RunContext& ctx) {
  std::vector<std::pair<int, int>> calls;
  for (int i = 1; i <= ctx.procedures.callCount; ++i) {
    calls.emplace_back(ctx.procedures.calls[i].procedure, ctx.procedures.calls[i].line);
  }
  return calls;
}

// Returns the raw codes in chain order. The magnitude is 300 times the level plus the entry
// number, so 303 is entry 3 at level 1. A negative sign is kept.
std::vector<int> Chain(const ProcedureTables& tables, std::int32_t head) {
  std::vector<int> codes;
  for (std::int32_t i = head; i != kNoRecord; i = tables.flowRecords[i].next) {
    codes.push_back(tables.flowRecords[i].code);
  }
  return codes;
}

TEST(ScanHeadings, InsertsThePageOfTheCalledRoutineAfterItsName) {
  TestWorld world;
  auto ctx = NewAnalysisRun(world);
  ctx->page.pageNumber = 13;
  PassLines(*ctx, {"function Finder(x, y: integer): integer;"});
  ASSERT_EQ(ctx->procedures.procedureCount, 1);
  EXPECT_EQ(ctx->procedures.entries[1].name, "FINDER");
  EXPECT_EQ(ctx->procedures.entries[1].page, 13);
  EXPECT_EQ(ctx->procedures.callCount, 0);  // a heading does not call itself

  ctx->page.pageNumber = 14;
  PassLines(*ctx, {"  j := finder(x,y);"});
  // PassLines ends each line with a carriage return, which is why the expected texts carry "\r".
  // The name keeps its own case; only the stored name is in capitals.
  EXPECT_EQ(ctx->reader.currentLine, "  j := finder" + Ref(" 13") + "(x,y);\r");
  EXPECT_EQ(Calls(*ctx), (std::vector<std::pair<int, int>>{{1, 2}}));
  // The mask was rebuilt for the changed line: the reference is a comment.
  EXPECT_EQ(ctx->scan.lineMask, std::string(17, '0') + "111111" + std::string(10, '0'));
}

TEST(ScanHeadings, OnlyWholeNamesInProgramTextAreCalls) {
  struct Case {
    std::string line;
    std::string written;  // the line after the scan
  };
  const std::string r = Ref("  1");
  const std::vector<Case> cases = {
      {"  k := finderx;", "  k := finderx;"},
      {"  k := myfinder;", "  k := myfinder;"},
      {"  s := finder';", "  s := finder';"},
      {"  { finder }", "  { finder }"},
      {"  s := 'finder';", "  s := 'finder';"},
      {"  (* finder *)", "  (* finder *)"},
      {"  finderfinder(1);", "  finderfinder(1);"},  // the second starts inside the skip
      {"x:=(finder);", "x:=(finder" + r + ");"},
      {"  finder", "  finder" + r},  // the end of a line without its CR
      {"  finderx", "  finderx"},    // no line end: still not a call
      {"  k := finderxfinder(1);", "  k := finderxfinder" + r + "(1);"},
      {"  a := finder + Finder;", "  a := finder" + r + " + Finder" + r + ";"},
  };
  for (const Case& c : cases) {
    // A new world for each case keeps Finder as entry 1 on page 1, so one reference text serves
    // all cases.
    TestWorld world;
    auto ctx = NewAnalysisRun(world);
    PassLines(*ctx, {"function Finder: integer;"});
    // A raw line gets no carriage return, so a name can be the very last thing in it, and the
    // expected texts end without one.
    PassRawLine(*ctx, c.line);
    EXPECT_EQ(ctx->reader.currentLine, c.written) << c.line;
  }
}

TEST(ScanHeadings, TakesTheNameAfterTheKeyword) {
  struct Case {
    std::string line;  // as delivered, carriage return included where there is one
    std::string name;
  };
  const std::vector<Case> cases = {
      {"procedure X;\r", "X"},
      {"function Area(r: real): real;\r", "AREA"},
      {"procedure\r", ""},
      {"procedure \r", ""},
      {"procedure X", "X"},
      {"PROCEDURE   Spaced (a: integer);\r", "SPACED"},
      {"procedure\tTabbed;\r", ""},  // only a blank ends the keyword
      {"procedure Apply(function F: real);\r", "F"},
      {"  overlay procedure Load;\r", "LOAD"},
      {"procedure " + std::string(40, 'n') + ";\r", std::string(35, 'N')},
      {"{ procedure Hidden; }\r", "none"},
      {"procedures := 1;\r", "none"},
  };
  for (const Case& c : cases) {
    TestWorld world;
    auto ctx = NewAnalysisRun(world);
    ctx->page.pageNumber = 4;
    PassRawLine(*ctx, c.line);
    // Stored names are in capitals, so the lower-case "none" cannot be mistaken for a routine's
    // name. It stands for a line that registers nothing.
    if (c.name == "none") {
      EXPECT_EQ(ctx->procedures.procedureCount, 0) << c.line;
      continue;
    }
    // One line registers one entry at most here: of the two keywords in the Apply case, the later
    // one gives the name.
    ASSERT_EQ(ctx->procedures.procedureCount, 1) << c.line;
    EXPECT_EQ(ctx->procedures.entries[1].name, c.name) << c.line;
    // A heading with no name on its line still takes an entry, but with page 0 in place of the
    // current page 4.
    EXPECT_EQ(ctx->procedures.entries[1].page, c.name.empty() ? 0 : 4) << c.line;
  }
}

TEST(ScanHeadings, AnEntryWithoutANameIsNeverCalled) {
  TestWorld world;
  auto ctx = NewAnalysisRun(world);
  PassLines(*ctx, {"procedure", "  Foo;", "  x := 1;"});
  // The name on the line after the keyword is not picked up, so the count stays at 1 and Foo is
  // not registered. An empty name would be found at every position of a line, so such an entry has
  // to be left out of the search.
  EXPECT_EQ(ctx->procedures.procedureCount, 1);
  EXPECT_EQ(ctx->procedures.callCount, 0);
  EXPECT_EQ(ctx->reader.currentLine, "  x := 1;\r");
}

TEST(ScanHeadings, ALaterHeadingOfTheSameNameSupersedesTheForwardOne) {
  TestWorld world;
  auto ctx = NewAnalysisRun(world);
  ctx->page.pageNumber = 2;
  PassLines(*ctx, {"procedure P; forward;"});
  ctx->page.pageNumber = 5;
  PassLines(*ctx, {"procedure P;"});
  // The second heading is scanned for calls as well, so its name gets a reference to the page of
  // the forward heading, here 2.
  EXPECT_EQ(ctx->reader.currentLine, "procedure P" + Ref("  2") + ";\r");
  // Negating the page marks the entry as superseded while keeping the number. A page that is not
  // positive yields no reference.
  EXPECT_EQ(ctx->procedures.entries[1].page, -2);
  EXPECT_EQ(ctx->procedures.entries[2].page, 5);
  EXPECT_EQ(ctx->procedures.entries[2].name, "P");

  ctx->page.pageNumber = 6;
  PassLines(*ctx, {"  P;"});
  EXPECT_EQ(ctx->reader.currentLine, "  P" + Ref("  5") + ";\r");
  EXPECT_EQ(Calls(*ctx), (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {2, 3}}));

  // A third heading flips the first entry back.
  ctx->page.pageNumber = 7;
  PassLines(*ctx, {"procedure P;"});
  EXPECT_EQ(ctx->procedures.entries[1].page, 2);
  EXPECT_EQ(ctx->procedures.entries[2].page, -5);
  EXPECT_EQ(ctx->procedures.entries[3].page, 7);
}

TEST(ScanHeadings, SearchesEachNameFromColumnsUpTo154Only) {
  struct Case {
    std::string line;
    int callsOfAb;
    int callsOfCd;
  };
  // A search may start in column 154 at the latest, and it resumes one column beyond the character
  // after a match. With 150 blanks the first AB fills columns 151 and 152, so the next search
  // starts in 154 and finds the second. With 151 blanks it would start in 155 and does not take
  // place. CD is still found because each name is searched from column 1 again.
  const std::vector<Case> cases = {
      {std::string(150, ' ') + "AB;AB;", 2, 0},     // the first ends in column 152
      {std::string(151, ' ') + "AB;AB;CD;", 1, 1},  // ends in 153: no second search
      {std::string(252, ' ') + "AB;", 1, 0},        // columns 253 and 254
      {std::string(253, ' ') + "AB", 0, 0},         // column 255 lies beyond the search
  };
  for (const Case& c : cases) {
    TestWorld world;
    auto ctx = NewAnalysisRun(world);
    // With this option off, calls are recorded but no references are inserted, so the columns stay
    // as written and the line can be compared unchanged.
    ctx->options.indexNumbers = false;
    PassLines(*ctx, {"procedure AB;", "procedure CD;"});
    PassRawLine(*ctx, c.line);
    int ab = 0, cd = 0;
    for (const auto& [entry, line] : Calls(*ctx)) (entry == 1 ? ab : cd) += 1;
    EXPECT_EQ(ab, c.callsOfAb) << c.line.size();
    EXPECT_EQ(cd, c.callsOfCd) << c.line.size();
    EXPECT_EQ(ctx->reader.currentLine, c.line);
  }
}

TEST(ScanHeadings, BuildsTheFlowChainsInEntryOrder) {
  TestWorld world;
  auto ctx = NewAnalysisRun(world);
  ctx->options.showProgramFlow = true;
  PassLines(*ctx, {
                      "program T;",      // 1
                      "procedure A;",    // 2
                      "begin",           // 3
                      "end;",            // 4
                      "procedure B;",    // 5
                      "  procedure C;",  // 6
                      "  begin A end;",  // 7
                      "begin",           // 8
                      "  C;",            // 9
                      "end;",            // 10
                      "begin",           // 11
                      "  B; A;",         // 12
                      "end.",            // 13
                  });
  const ProcedureTables& tables = ctx->procedures;
  // The entries are A = 1, B = 2 and C = 3. The three headings give 1, 2 and 303, C being nested
  // in B. Then follow the call of A in C's body (301) and the call of C in B's body (3).
  EXPECT_EQ(Chain(tables, tables.flowHead), (std::vector<int>{1, 2, 303, 301, 3}));
  EXPECT_EQ(Chain(tables, tables.mainFlowHead), (std::vector<int>{1, 2}));
  EXPECT_TRUE(tables.inMainBody);
  EXPECT_EQ(Calls(*ctx), (std::vector<std::pair<int, int>>{{1, 7}, {3, 9}, {1, 12}, {2, 12}}));
  EXPECT_EQ(ctx->reader.currentLine, "end.\r");
}

TEST(ScanHeadings, AnOverlayHeadingHasANegativeCode) {
  TestWorld world;
  auto ctx = NewAnalysisRun(world);
  ctx->options.showProgramFlow = true;
  PassLines(*ctx, {"procedure Main;", "  overlay procedure Load;"});
  // The minus sign marks the overlay. The magnitude 302 is entry 2 at level 1, nested in Main.
  EXPECT_EQ(Chain(ctx->procedures, ctx->procedures.flowHead), (std::vector<int>{1, -302}));
}

TEST(ScanHeadings, AFullCallTableStillGetsPageReferencesAndFlowRecords) {
  TestWorld world;
  auto ctx = NewAnalysisRun(world);
  ctx->options.showProgramFlow = true;
  PassLines(*ctx, {"procedure Z;"});
  for (int i = 0; i < kMaxCalls + 1; ++i) PassLines(*ctx, {"  Z;"});
  EXPECT_EQ(ctx->procedures.callCount, kMaxCalls);
  EXPECT_EQ(ctx->procedures.calls[kMaxCalls].line, kMaxCalls + 1);
  EXPECT_EQ(ctx->reader.currentLine, "  Z" + Ref("  1") + ";\r");
  // One record for the heading and one for each of the kMaxCalls + 1 calls, including the call
  // that found no room in the table.
  EXPECT_EQ(ctx->procedures.flowRecords.size(), static_cast<std::size_t>(kMaxCalls + 2));
}

TEST(ScanHeadings, MakesFlowRecordsOnlyAboveTheMemoryReserve) {
  TestWorld world;
  world.heap = ModeledHeap(802);
  auto ctx = NewAnalysisRun(world);
  ctx->options.showProgramFlow = true;
  PassLines(*ctx, {"procedure Z;", "  Z;", "  Z;"});
  // The heading and the first call take the heap from 802 to 800 free paragraphs, and at 800 no
  // further record is made. The second call is still counted and still gets its reference.
  EXPECT_EQ(ctx->procedures.flowRecords.size(), 2u);
  EXPECT_EQ(world.heap.FreeParagraphs(), 800);
  EXPECT_EQ(ctx->procedures.callCount, 2);
  EXPECT_EQ(ctx->reader.currentLine, "  Z" + Ref("  1") + ";\r");
}

TEST(ScanHeadings, ALineFullOfCallsIsCutAt255) {
  TestWorld world;
  auto ctx = NewAnalysisRun(world);
  PassLines(*ctx, {"procedure Q;"});
  std::string line;
  for (int i = 0; i < 60; ++i) line += "Q;";
  PassRawLine(*ctx, line);
  // The line starts with 120 characters and each reference adds 13, so the eleventh would bring it
  // to 263. The text and its mask are cut to the same length, as the mask holds one character for
  // each in the line.
  EXPECT_EQ(ctx->reader.currentLine.size(), 255u);
  EXPECT_EQ(ctx->scan.lineMask.size(), 255u);
  EXPECT_EQ(ctx->reader.currentLine.substr(0, 15), "Q" + Ref("  1") + ";");
}

TEST(PageReference, IsWiderForLargePages) {
  TestWorld world;
  auto ctx = NewAnalysisRun(world);
  EXPECT_EQ(PageReference(*ctx, 7), Ref("  7"));
  // Three columns are a minimum, filled with blanks on the left. A longer number widens the
  // reference and is not cut.
  EXPECT_EQ(PageReference(*ctx, 1000), Ref("1000"));
}

// The call scan done the long way, every entry searched over the whole line, for
// comparison with the indexed scan.
struct PlainScan {
  std::string line;
  std::vector<int> calls;
};

// The columns s, b and e count from 1: where the search starts, where the match begins, and the
// character just after it. Entry 0 is a placeholder, so that positions in the vector equal entry
// numbers. The order of the entries matters, because a reference inserted for one entry is part of
// the text searched for the next.
PlainScan ScanEveryEntry(const std::vector<ProcedureEntry>& entries, std::string line,
                         CommentState start, const PrinterCodes& codes) {
  PlainScan result;
  CommentState state = start;
  std::string upper = UpperCase(line);
  std::string mask = CommentMask(upper, state);
  for (std::size_t k = 1; k < entries.size(); ++k) {
    const std::string& name = entries[k].name;
    if (name.empty()) continue;
    int s = 1;
    // The second condition keeps substr from throwing when a match at the end of the line has
    // moved s beyond it.
    while (s <= 154 && static_cast<std::size_t>(s - 1) <= upper.size()) {
      const std::size_t q = upper.substr(s - 1, 254).find(name);
      if (q == std::string::npos) break;
      const int b = s + static_cast<int>(q);
      const int e = b + static_cast<int>(name.size());
      const int from = s;
      // The start moves on before the checks, so a rejected match cannot be found again and loop
      // forever. It also skips the character after the match, which is why "finderfinder" holds no
      // call: the second name begins in the skipped column.
      s = e + 1;
      const int length = static_cast<int>(upper.size());
      auto ident = [](char c) { return IsIdentifierChar(static_cast<unsigned char>(c)); };
      if (mask[b - 1] != '0') continue;
      // The character on the left is checked only if the search did not start at the match. In
      // "finderxfinder" the skip passes the x, the second name begins exactly at the new start,
      // and it counts as a call. The same condition prevents a read before the line when the match
      // is in column 1.
      if (b != from && ident(upper[b - 2])) continue;
      if (e <= length && (ident(upper[e - 1]) || upper[e - 1] == '\'')) continue;
      result.calls.push_back(static_cast<int>(k));
      if (entries[k].page > 0) {
        std::string number = std::to_string(entries[k].page);
        if (number.size() < 3) number.insert(0, 3 - number.size(), ' ');
        line.insert(e - 1, codes.underlineOn + "{PG" + number + "}" + codes.underlineOff);
        if (line.size() > 255) line.resize(255);
        // CommentMask changes the state it is given, so the state must go back to that of the
        // line's start before the longer line is masked. Otherwise a comment left open at the
        // line's end would seem open at its beginning.
        state = start;
        upper = UpperCase(line);
        mask = CommentMask(upper, state);
      }
    }
  }
  result.line = line;
  return result;
}

TEST(ScanHeadings, TheIndexedScanAgreesWithSearchingEveryEntry) {
  std::mt19937 random(20240611);
  // Names of every form a heading gives: one character of any kind (identifier
  // character, symbol, control code) followed by identifier characters.
  const std::vector<std::string> names = {
      "A",    "B",    "AB",    "BA",    "A_",   "AA",    "AAA",    "PG",      "{PG",
      "-",    "1",    "13",    "(",     "'A",   "B1",    "}",      "AAAA",    "ABAB",
      "ABAB1", "ABA_", "PG999", "{PG13", "B_1A", "AB_1B", "(AB", "*AB", "\x1b" "A",
      "\x1b", std::string(35, 'B'), "!", "\x11", "QAB"};
  // Bytes of either case, and bytes that differ from others in bit 5 alone.
  const std::string alphabet = "AB_1 ;({*)}'-PGabq\x1b\x01\x11!";
  // Besides the usual codes, some that disturb the scan: they open or close comments and strings,
  // or put a letter right after the name. Results then agree only if the mask is rebuilt after
  // each insertion.
  const std::vector<std::pair<std::string, std::string>> codes = {
      {std::string("\x1b\x2d\x01", 3), std::string("\x1b\x2d\x00", 3)},
      {"(*", "*)"},
      {"'", "A"},
      {"B", "{"}};
  // Superseded, without a page, padded to three columns, exactly three, and wider.
  const std::vector<std::int16_t> pages = {-3, 0, 1, 13, 999, 1000};
  auto pick = [&](std::size_t size) {
    return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
  };

  for (int round = 0; round < 3000; ++round) {
    TestWorld world;
    auto ctx = NewAnalysisRun(world);
    const auto& [on, off] = codes[pick(codes.size())];
    ctx->codes.underlineOn = on;
    ctx->codes.underlineOff = off;
    ProcedureTables& tables = ctx->procedures;
    std::vector<ProcedureEntry> entries(1);
    const std::size_t count = 1 + pick(12);
    for (std::size_t k = 1; k <= count; ++k) {
      ProcedureEntry entry;
      if (pick(10) != 0) entry.name = names[pick(names.size())];
      entry.page = pages[pick(pages.size())];
      entries.push_back(entry);
      // The entry goes into the table and the name index under the same number k, since no heading
      // is scanned here to do it. Empty names stay out of the index.
      tables.entries[k] = entry;
      if (!entry.name.empty())
        AddToNameIndex(tables.nameIndex, entry.name, static_cast<std::int16_t>(k));
    }
    tables.procedureCount = static_cast<std::int16_t>(count);

    std::string line;
    const std::size_t length = pick(2) == 0 ? pick(40) : pick(256);
    // Mostly single characters, with whole names among them.
    while (line.size() < length) {
      if (pick(5) == 0) {
        line += names[pick(names.size())];
      } else {
        line.push_back(alphabet[pick(alphabet.size())]);
      }
    }
    // The last piece added may be a whole name that runs past the wanted length.
    line.resize(length);
    const std::size_t open = pick(4);  // mostly no comment open at the line's start
    const CommentState start{open == 1, open == 2};

    const PlainScan expected = ScanEveryEntry(entries, line, start, ctx->codes);
    ctx->scan.commentState = start;
    ctx->reader.currentLine = line;
    // The alphabet and the names cannot spell PROCEDURE or FUNCTION, so no line registers an entry
    // and the tables stay as filled.
    ScanHeadings(*ctx);
    ASSERT_EQ(ctx->reader.currentLine, expected.line) << "round " << round << ": " << line;
    std::vector<int> calls;
    for (int i = 1; i <= tables.callCount; ++i) calls.push_back(tables.calls[i].procedure);
    ASSERT_EQ(calls, expected.calls) << "round " << round << ": " << line;
    CommentState state = start;
    EXPECT_EQ(ctx->scan.lineMask, CommentMask(UpperCase(expected.line), state));
    // The scan must leave the state that follows from the finished line, references and cut
    // included, because the next line starts from it.
    EXPECT_EQ(ctx->scan.commentState, state);
  }
}

// Hundreds of names that share their last bytes, some registered twice, long and short:
// the index offers every entry whose name ends where a word ends, as a search of
// every entry finds them.
TEST(ScanHeadings, NamesThatShareAnEndingAreFoundAsBySearchingEveryEntry) {
  std::vector<std::string> names;
  for (char a = 'A'; a <= 'Z'; ++a) {
    for (char b = 'A'; b <= 'J'; ++b) names.push_back(std::string{a, b, 'Z'});
  }
  for (const char* name : {"Z", "XZ", "PROC", "_PROC", "A_PROC", "BA_PROC", "AAZ", "Z_PROC"}) {
    names.push_back(name);
  }
  const std::vector<std::string> words = {"z",      "Z",    "az",   "aaz",   "AAZ",   "xz", "bjz",
                                          "a_proc", "proc", "_PROC", "ba_proc", "qz", "z_proc"};
  const std::string gaps = "  ;.(*{}'";
  std::mt19937 random(299);
  auto pick = [&](std::size_t size) {
    return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
  };
  for (int round = 0; round < 200; ++round) {
    TestWorld world;
    auto ctx = NewAnalysisRun(world);
    ProcedureTables& tables = ctx->procedures;
    std::vector<ProcedureEntry> entries(1);
    const std::size_t count = std::min<std::size_t>(names.size(), kMaxProcedures);
    for (std::size_t k = 1; k <= count; ++k) {
      // Names are drawn with repetition, so several entries can share one. About half have a
      // negative page and are recorded as calls without changing the line.
      ProcedureEntry entry{names[pick(names.size())], static_cast<std::int16_t>(pick(2) == 0 ? 3 : -3)};
      entries.push_back(entry);
      tables.entries[k] = entry;
      AddToNameIndex(tables.nameIndex, entry.name, static_cast<std::int16_t>(k));
    }
    tables.procedureCount = static_cast<std::int16_t>(count);
    std::string line;
    const std::size_t length = pick(256);
    while (line.size() < length) {
      line += words[pick(words.size())];
      line.push_back(gaps[pick(gaps.size())]);
    }
    line.resize(length);
    // The plain search starts with no comment open, which matches the state of a new run, so the
    // run's own state is not set here.
    const PlainScan expected = ScanEveryEntry(entries, line, CommentState{}, ctx->codes);
    ctx->reader.currentLine = line;
    ScanHeadings(*ctx);
    ASSERT_EQ(ctx->reader.currentLine, expected.line) << "round " << round << ": " << line;
    std::vector<int> calls;
    for (int i = 1; i <= tables.callCount; ++i) calls.push_back(tables.calls[i].procedure);
    ASSERT_EQ(calls, expected.calls) << "round " << round << ": " << line;
  }
}

}  // namespace
}  // namespace corvex
