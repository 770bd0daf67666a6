#include "platform/terminal_devices.h"

#include <gtest/gtest.h>

namespace corvex {
namespace {

TEST(TerminalDevices, TheScreenSinkWritesIntoTheScreenModelAsATeletype) {
  ScreenModel screen;
  TerminalDevices devices("true", screen);
  auto sink = devices.OpenScreen();
  sink->Write("one\r\ntwo\nthree\r");
  sink->Put('T');
  sink->Write(std::string_view("\x1b\x01\x00", 3));
  devices.FlushScreen();
  EXPECT_EQ(screen.RowText(1).substr(0, 4), "one ");
  // A bare line feed moves down without going back to the start of the line.
  EXPECT_EQ(screen.RowText(2).substr(0, 6), "two   ");
  // ...and a carriage return goes back: "T" and the codes after it overwrite "three".
  EXPECT_EQ(screen.RowText(3).substr(0, 8), std::string("T\x1b\x01\0hree", 8));
  EXPECT_EQ(sink->Close(), 0);
}

TEST(TerminalDevices, AUtf8ListingShowsItsCharactersAsTheirCells) {
  ScreenModel screen;
  TerminalDevices devices("true", screen);
  devices.ListingIsUtf8();
  auto sink = devices.OpenScreen();
  // A bar, a corner, a-umlaut, a character the page lacks, and one cut between writes.
  sink->Write("\xe2\x94\x82\xe2\x94\x8c\xc3\xa4\xe4\xb8\x96 x\xc3");
  devices.FlushScreen();
  sink->Write("\xbc.");
  devices.FlushScreen();
  EXPECT_EQ(screen.RowText(1).substr(0, 8), "\xb3\xda\x84? x\x81.");
  EXPECT_EQ(sink->Close(), 0);
}

TEST(TerminalDevices, BufferedListingBytesReachTheScreenWhenFlushed) {
  ScreenModel screen;
  TerminalDevices devices("true", screen);
  auto sink = devices.OpenScreen();
  sink->Write("held");
  EXPECT_EQ(screen.RowText(1).substr(0, 4), "    ");  // still in the sink's buffer
  devices.FlushScreen();
  EXPECT_EQ(screen.RowText(1).substr(0, 4), "held");
  sink.reset();
  devices.FlushScreen();  // no sink open: nothing to do
}

TEST(TerminalDevices, ALongListingScrollsTheScreen) {
  ScreenModel screen;
  TerminalDevices devices("true", screen);
  auto sink = devices.OpenScreen();
  for (int line = 1; line <= 30; ++line) sink->Write("line " + std::to_string(line) + "\r\n");
  sink->Close();
  EXPECT_EQ(screen.RowText(24).substr(0, 8), "line 30 ");
  EXPECT_EQ(screen.RowText(1).substr(0, 8), "line 7  ");
}

}  // namespace
}  // namespace corvex
