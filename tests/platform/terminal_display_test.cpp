#include "platform/terminal_display.h"

#include <gtest/gtest.h>

namespace corvex {
namespace {

TEST(AttributeSequence, PcColoursAsAnsiColours) {
  const struct {
    std::uint8_t attribute;
    std::string_view sequence;
  } cases[] = {
      {0x07, "\x1b[0;37;40m"},    // light grey on black
      {0x0F, "\x1b[0;97;40m"},    // white
      {0x6F, "\x1b[0;97;43m"},    // white on brown (ANSI yellow as a background)
      {0x1E, "\x1b[0;93;44m"},    // yellow on blue
      {0x74, "\x1b[0;31;47m"},    // red on light grey
      {0x20, "\x1b[0;30;42m"},    // black on green
      {0x16, "\x1b[0;33;44m"},    // brown on blue
      {0x08, "\x1b[0;90;40m"},    // dark grey
      {0x53, "\x1b[0;36;45m"},    // cyan on magenta
      {0x8F, "\x1b[0;97;40;5m"},  // blinking white
      {0xFF, "\x1b[0;97;47;5m"},
  };
  for (const auto& c : cases) EXPECT_EQ(AttributeSequence(c.attribute), c.sequence);
}

TEST(TerminalDisplay, TheFirstRenderDrawsEveryCellThenOnlyChangesAreSent) {
  ScreenModel screen;
  TerminalDisplay display;
  std::string out;
  display.Render(screen, &out);
  EXPECT_EQ(out.substr(0, 20), "\x1b[?25l\x1b[0m\x1b[2J\x1b[1;1H");
  EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 2000);
  EXPECT_EQ(out.substr(out.size() - 12), "\x1b[1;1H\x1b[?25h");

  out.clear();
  display.Render(screen, &out);
  EXPECT_EQ(out, "");  // nothing changed

  screen.SetColors(14, 1);
  screen.GotoXY(5, 3);
  screen.Write("ab");
  screen.GotoXY(60, 3);
  screen.WriteChar(0xB3);
  out.clear();
  display.Render(screen, &out);
  EXPECT_EQ(out, "\x1b[?25l\x1b[3;5H\x1b[0;93;44mab\x1b[3;60H\xe2\x94\x82\x1b[3;61H\x1b[?25h");
}

TEST(TerminalDisplay, ARedrawAfterInvalidateSendsEverythingAgain) {
  ScreenModel screen;
  TerminalDisplay display;
  std::string first;
  display.Render(screen, &first);
  display.Invalidate();
  std::string second;
  display.Render(screen, &second);
  EXPECT_EQ(first, second);
}

TEST(TerminalDisplay, NoCellCanSendAControlCode) {
  ScreenModel screen;
  ScreenModel::Cells cells{};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    cells[i] = ScreenCell{static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>(i / 8)};
  }
  screen.Restore(cells);
  TerminalDisplay display;
  std::string out;
  display.Render(screen, &out);
  // Outside its own sequences (Esc [ digits ; ? up to a letter) the output holds no
  // byte below 32 and no DEL.
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c == 27) {
      ASSERT_EQ(out[i + 1], '[');
      i += 2;
      while (i < out.size() && ((out[i] >= '0' && out[i] <= '9') || out[i] == ';' || out[i] == '?'))
        ++i;
      ASSERT_TRUE(out[i] == 'm' || out[i] == 'H' || out[i] == 'J' || out[i] == 'l' ||
                  out[i] == 'h');
      continue;
    }
    ASSERT_GE(c, 32) << i;
    ASSERT_NE(c, 127) << i;
  }
}

TEST(TerminalDisplay, TheCursorEndsWhereTheModelHasIt) {
  ScreenModel screen;
  TerminalDisplay display;
  std::string out;
  display.Render(screen, &out);
  screen.SetWindow(1, 3, 80, 19);
  screen.GotoXY(10, 2);  // row 4 of the screen
  out.clear();
  display.Render(screen, &out);
  EXPECT_EQ(out, "\x1b[?25l\x1b[4;10H\x1b[?25h");
}

}  // namespace
}  // namespace corvex
