#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

namespace corvex {
namespace {

std::string Ext(int scanCode) { return std::string("\x1b") + static_cast<char>(scanCode); }

std::string Decode(std::string_view bytes) {
  KeyDecoder decoder;
  std::string keys;
  decoder.Feed(bytes, &keys);
  EXPECT_FALSE(decoder.Pending()) << bytes;
  return keys;
}

TEST(KeyDecoder, TerminalBytesBecomeThePcKeyboardsStream) {
  const struct {
    std::string_view sent;
    std::string keys;
  } cases[] = {
      {"a", "a"},
      {"Z9 ", "Z9 "},
      {"\r", "\r"},
      {"\x0a", "\x0a"},  // ^J stays apart from Enter
      {"\x7f", "\x08"},  // the terminal's backspace
      {"\x08", "\x08"},
      {"\x01\x03\x13\x1a", "\x01\x03\x13\x1a"},  // Ctrl-letters
      {std::string_view("\0", 1), ""},           // Ctrl-Space: no PC key gives it
      // Cursor and editing keys, in both forms terminals send.
      {"\x1b[A", Ext(72)},
      {"\x1b[B", Ext(80)},
      {"\x1b[C", Ext(77)},
      {"\x1b[D", Ext(75)},
      {"\x1bOA", Ext(72)},
      {"\x1bOD", Ext(75)},
      {"\x1b[5~", Ext(73)},
      {"\x1b[6~", Ext(81)},
      {"\x1b[H", Ext(71)},
      {"\x1bOH", Ext(71)},
      {"\x1b[1~", Ext(71)},
      {"\x1b[7~", Ext(71)},
      {"\x1b[F", Ext(79)},
      {"\x1b[4~", Ext(79)},
      {"\x1b[8~", Ext(79)},
      {"\x1b[2~", Ext(82)},
      {"\x1b[3~", Ext(83)},
      // Function keys.
      {"\x1bOP", Ext(59)},
      {"\x1bOS", Ext(62)},
      {"\x1b[11~", Ext(59)},
      {"\x1b[15~", Ext(63)},
      {"\x1b[17~", Ext(64)},
      {"\x1b[21~", Ext(68)},
      {"\x1b[[A", Ext(59)},
      {"\x1b[[E", Ext(63)},
      {"\x1b[23~", Ext(133)},
      {"\x1b[24~", Ext(134)},
      // With modifiers: Shift, Alt, Ctrl.
      {"\x1b[1;2P", Ext(84)},
      {"\x1b[20;3~", Ext(112)},  // Alt-F9
      {"\x1b[21;3~", Ext(113)},  // Alt-F10
      {"\x1b[18;5~", Ext(100)},  // Ctrl-F7
      {"\x1b[19;5~", Ext(101)},  // Ctrl-F8
      {"\x1b[1;5A", Ext(141)},
      {"\x1b[1;5D", Ext(115)},
      {"\x1b[1;3B", Ext(160)},
      {"\x1b[5;5~", Ext(132)},
      {"\x1b[1;2A", Ext(72)},  // Shift leaves a cursor key as it is
      {"\x1b[Z", Ext(15)},     // Shift-Tab
      // Alt with a key.
      {"\x1bh", Ext(35)},
      {"\x1bH", Ext(35)},
      {"\x1bq", Ext(16)},
      {"\x1bm", Ext(50)},
      {"\x1b"
       "1",
       Ext(120)},
      {"\x1b"
       "0",
       Ext(129)},
      {"\x1b\x7f", Ext(14)},
      {"\x1b\r", Ext(28)},
      // Sequences no PC key sends are dropped; what follows them is kept.
      {"\x1b[200~x", "x"},
      {"\x1b[?1;2c", ""},
      {"\x1bOz", ""},
      {"\x1b[\x01", "\x01"},  // broken off: the odd byte is a key of its own
      // An Esc before another Esc or a key Alt cannot combine with stands alone.
      {"\x1b\x1b[A", "\x1b" + Ext(72)},
      {"\x1b~", "\x1b~"},
      // Several keys in one read.
      {"ab\x1b[Ac\x1b[6~", "ab" + Ext(72) + "c" + Ext(81)},
      // UTF-8 text gives its code page 437 byte, or nothing.
      {"\xc3\xa9", "\x82"},
      {"\xe2\x94\x82", "\xb3"},
      {"\xe2\x82\xac", ""},
      {"\xc3(", "("},
      {"\xff"
       "a",
       "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.sent), c.keys) << "sent " << c.sent;
}

TEST(KeyDecoder, AnUnfinishedSequenceWaitsForTheNextRead) {
  KeyDecoder decoder;
  std::string keys;
  decoder.Feed("x\x1b[", &keys);
  EXPECT_EQ(keys, "x");
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed("6~", &keys);
  EXPECT_EQ(keys, "x" + Ext(81));
  EXPECT_FALSE(decoder.Pending());
  decoder.Feed("\xe2\x94", &keys);
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed("\x82", &keys);
  EXPECT_EQ(keys, "x" + Ext(81) + "\xb3");
}

TEST(KeyDecoder, WhatIsLeftWhenNothingMoreComesIsDecidedByFlush) {
  const struct {
    std::string_view sent;
    std::string keys;
  } cases[] = {
      {"\x1b", "\x1b"},    // the Esc key alone
      {"\x1b[", Ext(26)},  // Alt-[
      {"\x1bO", Ext(24)},  // Alt-O
      {"\x1b[1;", ""},     // a broken sequence
      {"\xe2\x94", ""},    // a broken character
  };
  for (const auto& c : cases) {
    KeyDecoder decoder;
    std::string keys;
    decoder.Feed(c.sent, &keys);
    EXPECT_TRUE(decoder.Pending()) << c.sent;
    decoder.Flush(&keys);
    EXPECT_FALSE(decoder.Pending());
    EXPECT_EQ(keys, c.keys) << c.sent;
  }
}

}  // namespace
}  // namespace corvex
