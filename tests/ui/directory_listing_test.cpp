#include "ui/directory_listing.h"

#include "driver/run_context.h"
#include "ui/ui_fixture.h"

namespace corvex::testing {
namespace {

using DirectoryListing = UiTest;

TEST_F(DirectoryListing, NamesSortedInCellsOfFifteenWithTheDotInColumnEleven) {
  // The in-memory directory gives "." and ".." and the names below, in no set order.
  for (const char* name : {"SUBDIR/x", "PROG.PAS", "AB", "A.B", "zeta.inc", "Makefile"}) {
    world.files.files[name] = "";
  }
  ListDirectory(ctx);
  EXPECT_EQ(Row(1), "directory list");
  EXPECT_EQ(Row(2), "");
  // ".", "..", "A.B", "AB", "Makefile" (five: the line ends), then "PROG.PAS",
  // "SUBDIR", "zeta.inc".
  // Cells start in columns 1, 16, 31, 46 and 61.
  EXPECT_EQ(Row(3), std::string(10, ' ') + "." + std::string(14, ' ') + ".." +
                        std::string(12, ' ') + "A.B" + std::string(14, ' ') + "AB" +
                        std::string(4, ' ') + "Makefile");
  EXPECT_EQ(Row(4), std::string(6, ' ') + "PROG.PAS" + std::string(5, ' ') + "SUBDIR" +
                        std::string(11, ' ') + "zeta.inc");
  EXPECT_EQ(world.screen.CursorRow(), 4);
  EXPECT_EQ(world.screen.CursorColumn(), 46);  // after the blank cell of the last name
  // This screen's colours.
  EXPECT_EQ(Foreground(Cell(7, 4)), 15);
  EXPECT_EQ(Background(Cell(80, 25)), 1);
}

TEST_F(DirectoryListing, ShownNamesStopAtTheFirstUnprintableCharacterAndAtTwenty) {
  world.files.files["caf\xc3\xa9.pas"] = "";
  world.files.files["bell\x07name"] = "";
  world.files.files[std::string(24, 'l') + ".pas"] = "";
  ListDirectory(ctx);
  // "bell" and "caf" end at the unprintable byte, which shows as a blank; the long
  // name, longer than its cell, is cut to the cell and marked with a final "~".
  EXPECT_EQ(Row(3), std::string(10, ' ') + "." + std::string(14, ' ') + ".." + std::string(9, ' ') +
                        "bell" + std::string(16, ' ') + "caf " + std::string(9, 'l') + "~");
  for (int column = 1; column <= 80; ++column) {
    EXPECT_GE(Cell(column, 3).character, 32) << column;
    EXPECT_LE(Cell(column, 3).character, 126) << column;
  }
}

// Every cell keeps its fifteen columns whatever the names' lengths, so the grid of
// five cells stays within 75 columns.
TEST_F(DirectoryListing, LongNamesAreCutToTheirCells) {
  const std::vector<std::string> names = {std::string(32, 'a') + ".pas", std::string(14, 'b'),
                                          "c.averylongextension", std::string(11, 'd') + ".e",
                                          std::string(10, 'f'), "g.pas"};
  for (const std::string& name : names) world.files.files[name] = "";
  ListDirectory(ctx);
  // ".", "..", then the names above in byte order; a name of more than 20 characters
  // is seen as its first 20, which leave no blank end cell.
  EXPECT_EQ(Row(3), std::string(10, ' ') + "." + std::string(14, ' ') + ".." + std::string(3, ' ') +
                        std::string(9, 'a') + "~" + std::string(5, ' ') + std::string(9, 'b') + "~" +
                        std::string(5, ' ') + "c.averylo~");
  EXPECT_EQ(Row(4), std::string(11, 'd') + "~" + std::string(3, ' ') + std::string(10, 'f') +
                        std::string(14, ' ') + "g.pas");
  for (int column = 76; column <= 80; ++column) {
    EXPECT_EQ(Cell(column, 3).character, ' ') << column;
  }
}

TEST_F(DirectoryListing, AnUnreadableDirectoryShowsOnlyTheHeading) {
  struct EmptyFiles : MemoryFileSystem {
    std::vector<std::string> ListNames(const std::string&) override { return {}; }
  } empty;
  RunContext run(Platform{world.screen, world.keys, empty, world.devices, world.clock,
                          world.environment, world.heap});
  ListDirectory(run);
  EXPECT_EQ(Row(1), "directory list");
  EXPECT_EQ(Row(3), "");
  EXPECT_EQ(world.screen.CursorRow(), 3);
}

TEST_F(DirectoryListing, ALongListScrollsTheScreen) {
  for (int i = 0; i < 200; ++i) world.files.files["F" + std::to_string(1000 + i) + ".PAS"] = "";
  ListDirectory(ctx);
  // 202 names: 40 full lines and two names; the heading has scrolled away.
  EXPECT_EQ(Row(25), "     F1198.PAS      F1199.PAS");
  EXPECT_NE(Row(1), "directory list");
}

}  // namespace
}  // namespace corvex::testing
