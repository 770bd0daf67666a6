/*
 * Checks ScreenModel by writing text and reading back cells and rows, which are addressed from 1
 * on the whole screen even while a window is set.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

namespace corvex {
namespace {

TEST(ScreenModel, WritesInCurrentColoursAndWrapsAtTheWindowEdge) {
  ScreenModel screen;
  // 31 is 15 plus the blink bit 16; of the background's 15 only the low three bits stay, giving 7.
  screen.SetColors(31, 15);  // blinking white on light grey
  screen.GotoXY(79, 1);
  screen.Write("abc");
  EXPECT_EQ(screen.At(79, 1).character, 'a');
  EXPECT_EQ(screen.At(80, 1).character, 'b');
  EXPECT_EQ(screen.At(1, 2).character, 'c');
  EXPECT_EQ(Foreground(screen.At(1, 2)), 15);
  EXPECT_EQ(Background(screen.At(1, 2)), 7);
  EXPECT_TRUE(Blinks(screen.At(1, 2)));
}

TEST(ScreenModel, WindowLimitsClearingAndScrolling) {
  ScreenModel screen;
  screen.Write("top");
  screen.SetWindow(1, 24, 80, 25);
  screen.SetBackground(4);
  screen.ClearWindow();
  // "one" lands on row 24 and "two" on row 25, whose line end then moves "two" up.
  screen.WriteLine("one");
  screen.WriteLine("two");  // scrolls the two-row window, not the screen
  screen.Write("three");
  EXPECT_EQ(screen.RowText(1).substr(0, 3), "top");
  EXPECT_EQ(screen.RowText(24).substr(0, 3), "two");
  EXPECT_EQ(screen.RowText(25).substr(0, 5), "three");
  EXPECT_EQ(Background(screen.At(80, 24)), 4);
}

TEST(ScreenModel, ClearToEndOfLineAndSaveRestore) {
  ScreenModel screen;
  screen.Write("abcdef");
  // The saved cells must not follow the later clearing.
  const ScreenModel::Cells saved = screen.Save();
  screen.GotoXY(3, 1);
  screen.ClearToEndOfLine();
  EXPECT_EQ(screen.RowText(1).substr(0, 6), "ab    ");
  screen.Restore(saved);
  EXPECT_EQ(screen.RowText(1).substr(0, 6), "abcdef");
}

}  // namespace
}  // namespace corvex
