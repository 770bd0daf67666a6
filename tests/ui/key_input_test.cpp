/*
 * Checks how ReadValidKey sorts the keys it reads, and what the command bar and the edit bar draw.
 * Each key test queues keys with Type and passes a cursor position and the set of accepted keys.
 * The results are the returned key and ui.lastKeyExtended, which tells a letter from an extended
 * key with the same code. The bar tests compare the text of a row and then its colours, written as
 * one letter per cell.
 */
#include "ui/key_input.h"

#include "driver/run_context.h"
#include "ui/ui_fixture.h"

namespace corvex::testing {
namespace {

using KeyInput = UiTest;

// Both cases are listed because a key is compared and returned as typed: 'q' comes back as 'q',
// not 'Q'.
const KeySet kMenuKeys = MakeKeySet("EeDdQqPp");

TEST_F(KeyInput, EscAloneIsAPlainKeyWhenNothingFollowsAtOnce) {
  Type("\x1b");
  Type("c", 1);  // pressed later: not part of the Esc
  const KeySet answers = MakeKeySet("Cc\x1b");
  EXPECT_EQ(ReadValidKey(ctx, 42, 24, answers), 27);
  EXPECT_FALSE(ctx.ui.lastKeyExtended);
  EXPECT_EQ(ReadValidKey(ctx, 42, 24, answers), 'c');
  EXPECT_FALSE(ctx.ui.lastKeyExtended);
}

TEST_F(KeyInput, EscAloneIsDroppedWhenNotAccepted) {
  Type("\x1b");
  Type("xq", 1);
  // The Esc and 'x' are both dropped. The pause before 'x' matters: read together with the Esc it
  // would be an extended key and would be returned.
  EXPECT_EQ(ReadValidKey(ctx, 23, 23, kMenuKeys), 'q');
  EXPECT_FALSE(ctx.ui.lastKeyExtended);
  EXPECT_TRUE(world.keys.empty());
}

TEST_F(KeyInput, EscFollowedAtOnceByAKeyIsOneExtendedKey) {
  Type("\x1bz");
  // 'z' is not among the menu keys. It is returned all the same, because the set applies to plain
  // keys only.
  EXPECT_EQ(ReadValidKey(ctx, 23, 23, kMenuKeys), 'z');
  EXPECT_TRUE(ctx.ui.lastKeyExtended);
}

TEST_F(KeyInput, ExtendedKeysReturnTheirScanCodeWhetherAcceptedOrNot) {
  Type(Extended(scan_code::kDown) + Extended(scan_code::kUp));
  // Down has scan code 80, which is also the letter P, and P is in the set. Up has 72, the letter
  // H, which is not. Callers need lastKeyExtended to tell Down from a typed P.
  EXPECT_EQ(ReadValidKey(ctx, 23, 23, kMenuKeys), 'P');
  EXPECT_TRUE(ctx.ui.lastKeyExtended);
  EXPECT_EQ(ReadValidKey(ctx, 23, 23, kMenuKeys), 'H');
  EXPECT_TRUE(ctx.ui.lastKeyExtended);
}

TEST_F(KeyInput, PlainKeysOutsideTheSetAreDroppedAndTheCursorWaitsInPlace) {
  Type("xyz\x01p");
  EXPECT_EQ(ReadValidKey(ctx, 23, 23, kMenuKeys), 'p');
  EXPECT_FALSE(ctx.ui.lastKeyExtended);
  EXPECT_EQ(world.screen.CursorColumn(), 23);
  EXPECT_EQ(world.screen.CursorRow(), 23);
  EXPECT_TRUE(world.keys.empty());
}

TEST_F(KeyInput, AltHOpensHelpAndTheCallerGoesOnWaiting) {
  ShowCommandBar(ctx);
  ctx.ui.helpContext = 0;
  Type(Extended(scan_code::kAltH) + "x" + "E");  // help, any key closes it, then a command
  const ScreenModel::Cells before = Visible(world.screen);
  // 'x' went to the help page and closed it, so the first key the caller sees is 'E'.
  EXPECT_EQ(ReadValidKey(ctx, 23, 23, kMenuKeys), 'E');
  EXPECT_FALSE(ctx.ui.lastKeyExtended);
  EXPECT_TRUE(Visible(world.screen) == before);
  EXPECT_EQ(world.screen.CursorColumn(), 23);
  EXPECT_EQ(world.screen.CursorRow(), 23);
}

TEST_F(KeyInput, AltHDuringAListingOpensNothing) {
  ctx.ui.helpContext = kNoHelp;
  const ScreenModel::Cells before = world.screen.Save();
  Type(Extended(scan_code::kAltH) + "C");
  // Alt-H is swallowed even when there is no help to show. Unlike Up and Down, it is not returned
  // to the caller.
  EXPECT_EQ(ReadValidKey(ctx, 42, 24, MakeKeySet("Cc\x1b")), 'C');
  EXPECT_TRUE(world.screen.Save() == before);
}

// The bars' cells, colour by colour: each letter stands for one attribute.
//   k black on green, W white on green, r red on green, g a cleared cell on green
std::string BarColours(const ScreenModel& screen, int row) {
  std::string letters;
  for (int column = 1; column <= ScreenModel::kColumns; ++column) {
    const ScreenCell cell = screen.At(column, row);
    // The high digit of an attribute is the background and the low digit the foreground: 0x2F is
    // white (15) on green (2). An attribute that is not listed becomes '?' and so fails the
    // comparison at its column.
    switch (cell.attribute) {
      case 0x20: letters += 'k'; break;
      case 0x2F: letters += 'W'; break;
      case 0x24: letters += 'r'; break;
      case 0x27: letters += 'g'; break;
      default: letters += '?'; break;
    }
  }
  return letters;
}

std::string Repeat(char c, int count) { return std::string(static_cast<std::size_t>(count), c); }

TEST_F(KeyInput, CommandBarTextColoursAndTheColoursItLeaves) {
  // Text on row 1 shows that the bar clears its own rows and not the whole screen.
  world.screen.Write("above");
  ShowCommandBar(ctx);
  EXPECT_EQ(Row(1), "above");
  EXPECT_EQ(Row(20), " Options:   Edit      Print      Alt-Help");
  EXPECT_EQ(Row(21), "            Quit      Dir");
  EXPECT_EQ(Row(22), "");
  EXPECT_EQ(Row(23), "            Command >");
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(Row(25), "");
  // The rows were cleared in light grey (the colour before) on green.
  EXPECT_EQ(BarColours(world.screen, 20), Repeat('k', 12) + "W" + Repeat('k', 9) + "W" +
                                              Repeat('k', 10) + Repeat('W', 5) + Repeat('k', 3) +
                                              Repeat('g', 39));
  // Column 13 is the Q of Quit and column 23 the D of Dir. With the text ending in column 25, the
  // other 55 cells are merely cleared.
  EXPECT_EQ(BarColours(world.screen, 21),
            Repeat('k', 12) + "r" + Repeat('k', 9) + "W" + Repeat('k', 2) + Repeat('g', 55));
  EXPECT_EQ(BarColours(world.screen, 23), Repeat('k', 21) + Repeat('g', 59));
  for (const int row : {22, 24, 25}) EXPECT_EQ(BarColours(world.screen, row), Repeat('g', 80));
  EXPECT_EQ(world.screen.attribute(), 0x20);  // black on green
  // The whole screen is still the output region.
  world.screen.GotoXY(1, 1);
  // If output were still limited to the bar's rows, position (1, 1) would be row 20.
  EXPECT_EQ(world.screen.CursorRow(), 1);
}

TEST_F(KeyInput, EditBarTextColoursAndTheColoursItLeaves) {
  ShowEditBar(ctx);
  EXPECT_EQ(Row(20), "");
  EXPECT_EQ(Row(21), " Options:   ^A   Accept edit screen   Alt-H   To get Help");
  // The bright cells are ^A in columns 13 and 14 and Alt-H in columns 39 to 43. The runs add up to
  // 80, so the whole row is covered.
  EXPECT_EQ(BarColours(world.screen, 21), Repeat('k', 12) + Repeat('W', 2) + Repeat('k', 24) +
                                              Repeat('W', 5) + Repeat('k', 17) + Repeat('g', 20));
  for (const int row : {20, 22, 23, 24, 25}) {
    EXPECT_EQ(BarColours(world.screen, row), Repeat('g', 80));
  }
  EXPECT_EQ(world.screen.attribute(), 0x74);  // red on light grey
}

}  // namespace
}  // namespace corvex::testing
