// Include files over whole listings: numbering, nesting by replacement, and the
// directives that would make the listing repeat forever.
#include <gtest/gtest.h>

#include "driver/listing_helpers.h"

namespace corvex {
namespace {

using testing::ListedLine;
using testing::NumberedLines;
using testing::RunBatch;

const std::vector<std::string> kPlain = {
    "--no-structure", "--no-index-numbers", "--no-cross-index", "--no-upper", "-o", "out.lst",
    "main.pas"};

// Uses EXPECT and not ASSERT for the status, because ASSERT can only stand in a function that
// returns nothing. The listing is therefore still parsed after a failed run.
std::vector<ListedLine> ListMain(testing::TestWorld& world, std::vector<std::string> extra = {}) {
  std::vector<std::string> args = kPlain;
  // Extra options go in front, which keeps "-o out.lst" together and main.pas at the end.
  args.insert(args.begin(), extra.begin(), extra.end());
  EXPECT_EQ(RunBatch(world, args), 0);
  return NumberedLines(world.files.files["out.lst"]);
}

TEST(IncludeFiles, AreListedInPlaceWithTheirOwnNumbers) {
  testing::TestWorld world;
  world.files.files["main.pas"] = "m1\n{$I defs.inc}\nm3\n";
  world.files.files["defs.inc"] = "d1\nd2\n";
  // The first number runs on through both files. The second starts at 1 in the include and is 0
  // again for m3, back in the main file.
  const std::vector<ListedLine> expected = {
      {1, 0, "m1"}, {2, 0, "{$I defs.inc}"}, {3, 1, "d1"}, {4, 2, "d2"}, {5, 0, "m3"}};
  EXPECT_EQ(ListMain(world), expected);
}

// Each folder is read at most once a run for the names that match without regard to
// case, however many directives name files that are not there.
TEST(IncludeFiles, EachFolderIsListedOncePerRun) {
  testing::TestWorld world;
  std::string source;
  for (int i = 0; i < 50; ++i) {
    // Three directives a round: one name that is nowhere, one missing in sub/, and one that sub/
    // holds in another case. Only the last adds a line.
    source += "{$I none" + std::to_string(i) + ".inc}\n{$I sub/none.inc}\n{$I sub/PART.INC}\n";
  }
  world.files.files["main.pas"] = source;
  world.files.files["sub/part.inc"] = "p\n";
  world.files.files["other.pas"] = "";
  const std::vector<ListedLine> lines = ListMain(world);
  // 50 rounds of 3 directives and 1 included line would make 200; the final include is not read,
  // which leaves 199.
  ASSERT_EQ(lines.size(), 199u);  // the last include, at the end of the main file, is not read
  EXPECT_EQ(lines[3].text, "p");  // found in sub/ without regard to case
  // One reading for the working folder and one for sub/, in spite of 150 directives.
  EXPECT_EQ(world.files.folderListings, 2);
}

TEST(IncludeFiles, MissingFileLeavesThePlainDirectiveLine) {
  testing::TestWorld world;
  world.files.files["main.pas"] = "m1\n{$I nothere.inc}\nm3\n";
  const std::vector<ListedLine> expected = {{1, 0, "m1"}, {2, 0, "{$I nothere.inc}"}, {3, 0, "m3"}};
  EXPECT_EQ(ListMain(world), expected);
}

// An include is read only while the main file still has a line to come, so d1 does not appear
// although defs.inc exists.
TEST(IncludeFiles, DirectiveOnTheLastMainLineListsNothingMore) {
  testing::TestWorld world;
  world.files.files["main.pas"] = "m1\n{$I defs.inc}";
  world.files.files["defs.inc"] = "d1\n";
  const std::vector<ListedLine> expected = {{1, 0, "m1"}, {2, 0, "{$I defs.inc}"}};
  EXPECT_EQ(ListMain(world), expected);
}

// A nested include takes the place of the file that names it, with no return to the rest of that
// file. When c.inc ends, the listing goes straight back to m3 in the main file, and the include's
// own numbers start at 1 with every replacement.
TEST(IncludeFiles, DirectiveInsideAnIncludeReplacesIt) {
  testing::TestWorld world;
  world.files.files["main.pas"] = "m1\n{$I a.inc}\nm3\n";
  world.files.files["a.inc"] = "a1\n{$I b.inc}\na3 never listed\n";
  world.files.files["b.inc"] = "b1\n{$I c.inc}\nb3 never listed\n";
  world.files.files["c.inc"] = "c1\n";
  const std::vector<ListedLine> expected = {
      {1, 0, "m1"}, {2, 0, "{$I a.inc}"}, {3, 1, "a1"}, {4, 2, "{$I b.inc}"},
      {5, 1, "b1"}, {6, 2, "{$I c.inc}"}, {7, 1, "c1"}, {8, 0, "m3"}};
  EXPECT_EQ(ListMain(world), expected);
}

// The memory of opened files lasts for one chain of includes and starts afresh at the next
// directive in the main file. Otherwise the second a.inc would be taken for a cycle.
TEST(IncludeFiles, SameFileCanBeIncludedAgainFromTheMainFile) {
  testing::TestWorld world;
  world.files.files["main.pas"] = "{$I a.inc}\nm2\n{$I a.inc}\n";
  world.files.files["a.inc"] = "a1\n";
  const std::vector<ListedLine> expected = {
      {1, 0, "{$I a.inc}"}, {2, 1, "a1"}, {3, 0, "m2"}, {4, 0, "{$I a.inc}"}};
  EXPECT_EQ(ListMain(world), expected);
  // Two directives in a row, and now m3 follows them, so the second include is read as well. In
  // the first source it stood on the last line and was not.
  world.files.files["main.pas"] = "{$I a.inc}\n{$I a.inc}\nm3\n";
  const std::vector<ListedLine> twice = {
      {1, 0, "{$I a.inc}"}, {2, 1, "a1"}, {3, 0, "{$I a.inc}"}, {4, 1, "a1"}, {5, 0, "m3"}};
  EXPECT_EQ(ListMain(world), twice);
}

TEST(IncludeCycles, FileNamingItselfIsNotFollowedAgain) {
  testing::TestWorld world;
  world.files.files["main.pas"] = "{$I a.inc}\nm2\n";
  world.files.files["a.inc"] = "a1\n{$I a.inc}\na3\n";
  const std::vector<ListedLine> expected = {
      {1, 0, "{$I a.inc}"}, {2, 1, "a1"}, {3, 2, "{$I a.inc}"}, {4, 3, "a3"}, {5, 0, "m2"}};
  EXPECT_EQ(ListMain(world), expected);
}

// By the time b.inc is read it has already replaced a.inc, so checking only the file now open
// would miss this cycle. The whole chain has to be remembered.
TEST(IncludeCycles, FileNamingOneThatLedToItIsNotFollowed) {
  testing::TestWorld world;
  world.files.files["main.pas"] = "{$I a.inc}\nm2\n";
  world.files.files["a.inc"] = "a1\n{$I b.inc}\n";
  world.files.files["b.inc"] = "b1\n{$I a.inc}\nb3\n";
  const std::vector<ListedLine> expected = {
      {1, 0, "{$I a.inc}"}, {2, 1, "a1"}, {3, 2, "{$I b.inc}"}, {4, 1, "b1"},
      {5, 2, "{$I a.inc}"}, {6, 3, "b3"}, {7, 0, "m2"}};
  EXPECT_EQ(ListMain(world), expected);
}

// A.INC leads to a.inc through the matching without regard to case, so the check must compare the
// file found and not the name as written.
TEST(IncludeCycles, AnotherSpellingOfTheSameFileIsTheSameFile) {
  testing::TestWorld world;
  world.files.files["main.pas"] = "{$I a.inc}\nm2\n";
  world.files.files["a.inc"] = "a1\n(*$I A.INC*)\na3\n";
  const std::vector<ListedLine> expected = {
      {1, 0, "{$I a.inc}"}, {2, 1, "a1"}, {3, 2, "(*$I A.INC*)"}, {4, 3, "a3"}, {5, 0, "m2"}};
  EXPECT_EQ(ListMain(world), expected);
}

// The main file does not count as opened when a chain begins, which is why a.inc may include it
// once. A chain still has to end, because it can never open the same file twice.
TEST(IncludeCycles, IncludeNamingTheMainFileEnds) {
  testing::TestWorld world;
  world.files.files["main.pas"] = "m1\n{$I a.inc}\nm3\n";
  world.files.files["a.inc"] = "{$I main.pas}\n";
  // The main file is listed once more as an include; its own directive then names a
  // file already opened and stays plain text.
  const std::vector<ListedLine> expected = {
      {1, 0, "m1"}, {2, 0, "{$I a.inc}"}, {3, 1, "{$I main.pas}"},
      {4, 1, "m1"}, {5, 2, "{$I a.inc}"}, {6, 3, "m3"},
      {7, 0, "m3"}};
  EXPECT_EQ(ListMain(world), expected);
}

TEST(IncludeFiles, IncludeFileNameShowsInTheHeadingOfAPageItStarts) {
  testing::TestWorld world;
  std::string include;
  // Sixty lines are more than page 1 has room for after the two from main.pas, so page 2 begins
  // inside the include.
  for (int i = 1; i <= 60; ++i) include += "i" + std::to_string(i) + "\r\n";
  world.files.files["main.pas"] = "m1\r\n{$I long.inc}\r\nm3\r\n";
  world.files.files["long.inc"] = include;
  // Runs the program directly, because the test searches the headings in the raw output and not
  // the numbered lines.
  ASSERT_EQ(RunBatch(world, {"--cpi=10", "--no-structure", "-o", "out.lst", "main.pas"}), 0);
  const std::string& out = world.files.files["out.lst"];
  const std::size_t page2 = out.find("Page   2");
  ASSERT_NE(page2, std::string::npos);
  const std::size_t named = out.find("      Include File : long.inc\r\n");
  ASSERT_NE(named, std::string::npos);
  EXPECT_GT(named, page2);  // page 1 began in the main file: its fourth line is empty
  // The search starts at the top of the output, and its first hit is the one on page 2, after the
  // six leading blanks. Page 1 therefore names no include file.
  EXPECT_EQ(out.find("Include File"), named + 6);
}

TEST(IncludeFiles, NotExpandedWhenIncludesAreOff) {
  testing::TestWorld world;
  world.files.files["main.pas"] = "m1\n{$I defs.inc}\nm3\n";
  // The file is there, so the directive stays plain because of the option and not because the file
  // is missing.
  world.files.files["defs.inc"] = "d1\n";
  const std::vector<ListedLine> expected = {{1, 0, "m1"}, {2, 0, "{$I defs.inc}"}, {3, 0, "m3"}};
  EXPECT_EQ(ListMain(world, {"--no-includes"}), expected);
}

// A name found neither as written nor by the old matching from the working folder is
// looked for in the folder of the file that holds the directive.
std::vector<ListedLine> ListFrom(testing::TestWorld& world, const std::string& main) {
  // Spells the options out because kPlain ends in a fixed main.pas. Here the main file may lie in
  // a folder, while out.lst stays in the working folder.
  EXPECT_EQ(RunBatch(world, {"--no-structure", "--no-index-numbers", "--no-cross-index",
                             "--no-upper", "-o", "out.lst", main}),
            0);
  return NumberedLines(world.files.files["out.lst"]);
}

TEST(IncludeLookup, TriesTheFolderOfTheFileHoldingTheDirectiveLast) {
  testing::TestWorld world;
  // The name in the second directive ends at the blank, so "here" is no part of it. Unit.Inc then
  // matches src/UNIT.INC without regard to case, so that matching works in the directive's folder
  // too.
  world.files.files["src/main.pas"] = "m1\n{$I defs.inc}\n{$I Unit.Inc here}\nm4\n";
  world.files.files["src/defs.inc"] = "d1\n";
  world.files.files["src/UNIT.INC"] = "u1\n";
  const std::vector<ListedLine> expected = {{1, 0, "m1"},
                                            {2, 0, "{$I defs.inc}"},
                                            {3, 1, "d1"},
                                            {4, 0, "{$I Unit.Inc here}"},
                                            {5, 1, "u1"},
                                            {6, 0, "m4"}};
  EXPECT_EQ(ListFrom(world, "src/main.pas"), expected);
  EXPECT_TRUE(world.devices.errorLines.empty());
}

TEST(IncludeLookup, TheWorkingFolderComesFirst) {
  testing::TestWorld world;
  world.files.files["src/main.pas"] = "{$I defs.inc}\nm2\n";
  world.files.files["src/defs.inc"] = "from src\n";
  // This name matches only without regard to case, yet it wins over the exact spelling in src/.
  // Both ways of matching are tried in the working folder before the directive's folder is looked
  // at.
  world.files.files["DEFS.INC"] = "from the working folder\n";
  const std::vector<ListedLine> expected = {
      {1, 0, "{$I defs.inc}"}, {2, 1, "from the working folder"}, {3, 0, "m2"}};
  EXPECT_EQ(ListFrom(world, "src/main.pas"), expected);
}

// two.inc exists only in a/sub, so it is found from the folder of one.inc, which holds the
// directive, and not from that of main.pas.
TEST(IncludeLookup, AnIncludeFileLooksInItsOwnFolder) {
  testing::TestWorld world;
  world.files.files["a/main.pas"] = "{$I sub/one.inc}\nm2\n";
  world.files.files["a/sub/one.inc"] = "o1\n{$I two.inc}\n";
  world.files.files["a/sub/two.inc"] = "t1\n";
  const std::vector<ListedLine> expected = {{1, 0, "{$I sub/one.inc}"},
                                            {2, 1, "o1"},
                                            {3, 2, "{$I two.inc}"},
                                            {4, 1, "t1"},
                                            {5, 0, "m2"}};
  EXPECT_EQ(ListFrom(world, "a/main.pas"), expected);
}

// One warning for each name a batch run cannot open, naming the directive's place;
// the listing is what it always was.
TEST(IncludeLookup, MissingFilesAreWarnedOfOnceEach) {
  testing::TestWorld world;
  world.files.files["main.pas"] =
      "m1\n{$I stock.inc}\n{$I stock.inc}\n{$I part.inc}\n(*$I other.inc*)\nm6\n";
  // A second form of directive, naming a file already warned of from main.pas. It is listed as
  // plain text and brings no further warning.
  world.files.files["part.inc"] = "p1\n.FI stock.inc\n";
  const std::vector<ListedLine> expected = {
      {1, 0, "m1"},           {2, 0, "{$I stock.inc}"}, {3, 0, "{$I stock.inc}"},
      {4, 0, "{$I part.inc}"}, {5, 1, "p1"},             {6, 2, ".FI stock.inc"},
      {7, 0, "(*$I other.inc*)"}, {8, 0, "m6"}};
  EXPECT_EQ(ListMain(world), expected);
  EXPECT_EQ(world.devices.errorLines,
            (std::vector<std::string>{"corvex: include file stock.inc not found (line 2 of main.pas)",
                                      "corvex: include file other.inc not found (line 5 of main.pas)"}));
}

TEST(IncludeLookup, MissingFileInAnIncludeIsPlacedInIt) {
  testing::TestWorld world;
  world.files.files["main.pas"] = "m1\n{$I part.inc}\nm3\n";
  world.files.files["part.inc"] = "p1\np2\n{$I gone.inc}\n";
  // Only the warnings matter here, so the lines returned are dropped; the exit status is still
  // checked inside.
  ListMain(world);
  EXPECT_EQ(world.devices.errorLines,
            std::vector<std::string>{"corvex: include file gone.inc not found (line 3 of part.inc)"});
}

}  // namespace
}  // namespace corvex

namespace corvex {
namespace {

// A compiler directive whose word begins with I names no include file to warn of; a
// file the search path holds is found there.
TEST(IncludeLookup, CompilerDirectivesAreNotWarnedOfAndTheSearchPathIsTriedLast) {
  testing::TestWorld world;
  world.files.files["main.pas"] = "{$IFNDEF X}\n{$IFOPT I+}\n(*$INLINE ON*)\n{$I lib.inc}\n{$ENDIF}\n";
  world.files.files["shared/lib.inc"] = "l1\n";
  // Folders are separated by colons and tried in order. Nothing exists under "elsewhere", and
  // passing over it must cause no warning.
  world.environment.variables["CORVEX_INCLUDE_PATH"] = "elsewhere:shared";
  const std::vector<ListedLine> lines = ListMain(world);
  ASSERT_EQ(lines.size(), 6U);
  // Five source lines and one included line make six; l1 comes directly after its directive, which
  // is number 4.
  EXPECT_EQ(lines[4], (ListedLine{5, 1, "l1"}));
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(world.devices.errorLines.empty()) << world.devices.errorLines.front();
}

}  // namespace
}  // namespace corvex
