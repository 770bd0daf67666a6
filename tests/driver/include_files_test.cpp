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

std::vector<ListedLine> ListMain(testing::TestWorld& world, std::vector<std::string> extra = {}) {
  std::vector<std::string> args = kPlain;
  args.insert(args.begin(), extra.begin(), extra.end());
  EXPECT_EQ(RunBatch(world, args), 0);
  return NumberedLines(world.files.files["out.lst"]);
}

TEST(IncludeFiles, AreListedInPlaceWithTheirOwnNumbers) {
  testing::TestWorld world;
  world.files.files["main.pas"] = "m1\n{$I defs.inc}\nm3\n";
  world.files.files["defs.inc"] = "d1\nd2\n";
  const std::vector<ListedLine> expected = {
      {1, 0, "m1"}, {2, 0, "{$I defs.inc}"}, {3, 1, "d1"}, {4, 2, "d2"}, {5, 0, "m3"}};
  EXPECT_EQ(ListMain(world), expected);
}

TEST(IncludeFiles, MissingFileLeavesThePlainDirectiveLine) {
  testing::TestWorld world;
  world.files.files["main.pas"] = "m1\n{$I nothere.inc}\nm3\n";
  const std::vector<ListedLine> expected = {{1, 0, "m1"}, {2, 0, "{$I nothere.inc}"}, {3, 0, "m3"}};
  EXPECT_EQ(ListMain(world), expected);
}

TEST(IncludeFiles, DirectiveOnTheLastMainLineListsNothingMore) {
  testing::TestWorld world;
  world.files.files["main.pas"] = "m1\n{$I defs.inc}";
  world.files.files["defs.inc"] = "d1\n";
  const std::vector<ListedLine> expected = {{1, 0, "m1"}, {2, 0, "{$I defs.inc}"}};
  EXPECT_EQ(ListMain(world), expected);
}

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

TEST(IncludeFiles, SameFileCanBeIncludedAgainFromTheMainFile) {
  testing::TestWorld world;
  world.files.files["main.pas"] = "{$I a.inc}\nm2\n{$I a.inc}\n";
  world.files.files["a.inc"] = "a1\n";
  const std::vector<ListedLine> expected = {
      {1, 0, "{$I a.inc}"}, {2, 1, "a1"}, {3, 0, "m2"}, {4, 0, "{$I a.inc}"}};
  EXPECT_EQ(ListMain(world), expected);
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

TEST(IncludeCycles, AnotherSpellingOfTheSameFileIsTheSameFile) {
  testing::TestWorld world;
  world.files.files["main.pas"] = "{$I a.inc}\nm2\n";
  world.files.files["a.inc"] = "a1\n(*$I A.INC*)\na3\n";
  const std::vector<ListedLine> expected = {
      {1, 0, "{$I a.inc}"}, {2, 1, "a1"}, {3, 2, "(*$I A.INC*)"}, {4, 3, "a3"}, {5, 0, "m2"}};
  EXPECT_EQ(ListMain(world), expected);
}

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
  for (int i = 1; i <= 60; ++i) include += "i" + std::to_string(i) + "\r\n";
  world.files.files["main.pas"] = "m1\r\n{$I long.inc}\r\nm3\r\n";
  world.files.files["long.inc"] = include;
  ASSERT_EQ(RunBatch(world, {"--cpi=10", "--no-structure", "-o", "out.lst", "main.pas"}), 0);
  const std::string& out = world.files.files["out.lst"];
  const std::size_t page2 = out.find("Page   2");
  ASSERT_NE(page2, std::string::npos);
  const std::size_t named = out.find("      Include File : long.inc\r\n");
  ASSERT_NE(named, std::string::npos);
  EXPECT_GT(named, page2);  // page 1 began in the main file: its fourth line is empty
  EXPECT_EQ(out.find("Include File"), named + 6);
}

TEST(IncludeFiles, NotExpandedWhenIncludesAreOff) {
  testing::TestWorld world;
  world.files.files["main.pas"] = "m1\n{$I defs.inc}\nm3\n";
  world.files.files["defs.inc"] = "d1\n";
  const std::vector<ListedLine> expected = {{1, 0, "m1"}, {2, 0, "{$I defs.inc}"}, {3, 0, "m3"}};
  EXPECT_EQ(ListMain(world, {"--no-includes"}), expected);
}

}  // namespace
}  // namespace corvex
