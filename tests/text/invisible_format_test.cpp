#include "text/invisible_format.h"

#include <gtest/gtest.h>

#include <string>

namespace corvex {
namespace {

struct FindCase {
  const char* name;
  std::string text;
  std::size_t from;
  std::size_t at;      // where the first one is found, or the text's size
  char32_t character;  // the one found there, 0 for none
};

// Every edge of the ranges, the neighbours just outside them, cut and malformed forms.
TEST(InvisibleFormat, IsFoundWhereItStandsAndNowhereElse) {
  const FindCase cases[] = {
      {"none in ASCII", "begin end;", 0, 10, 0},
      {"empty", "", 0, 0, 0},
      {"zero width space", "a\xE2\x80\x8B" "b", 0, 1, 0x200B},
      {"right to left mark", "\xE2\x80\x8F", 0, 0, 0x200F},
      {"line separator", "x\xE2\x80\xA8", 0, 1, 0x2028},
      {"left to right embedding", "\xE2\x80\xAA", 0, 0, 0x202A},
      {"right to left override", "{ a \xE2\x80\xAE } b", 0, 4, 0x202E},
      {"left to right isolate", "\xE2\x81\xA6", 0, 0, 0x2066},
      {"pop directional isolate", "ab\xE2\x81\xA9", 0, 2, 0x2069},
      {"zero width no-break space", "\xEF\xBB\xBF", 0, 0, 0xFEFF},
      {"the first of two", "\xE2\x80\x8E\xE2\x80\xAE", 0, 0, 0x200E},
      {"from the second on", "\xE2\x80\x8E\xE2\x80\xAE", 1, 3, 0x202E},
      // Neighbours of the ranges are visible characters or other spaces.
      {"hyphen U+2010", "\xE2\x80\x90", 0, 3, 0},
      {"narrow no-break space U+202F", "\xE2\x80\xAF", 0, 3, 0},
      {"en quad U+2000 to U+200A", "\xE2\x80\x8A", 0, 3, 0},
      {"word joiner U+2060", "\xE2\x81\xA0", 0, 3, 0},
      {"U+206A", "\xE2\x81\xAA", 0, 3, 0},
      {"U+FEFE", "\xEF\xBB\xBE", 0, 3, 0},
      {"bullet U+2022", "\xE2\x80\xA2", 0, 3, 0},
      // A form cut by the end of the text, or whose next byte does not continue it.
      {"cut at the end", "ab\xE2\x80", 0, 4, 0},
      {"not continued", "\xE2" "A\xAE", 0, 3, 0},
      {"Windows-1252 bytes", "\xE2\x80", 0, 2, 0},
  };
  for (const FindCase& c : cases) {
    const std::size_t at = FindInvisibleFormat(c.text, c.from);
    EXPECT_EQ(at, c.at) << c.name;
    EXPECT_EQ(InvisibleFormatAt(c.text, at), c.character) << c.name;
  }
}

TEST(InvisibleFormat, IsNamedByItsCode) {
  const std::pair<char32_t, const char*> cases[] = {
      {0x202E, "<U+202E>"}, {0x200B, "<U+200B>"}, {0xFEFF, "<U+FEFF>"}, {0x41, "<U+0041>"}, {0x1F600, "<U+1F600>"}};
  for (const auto& [character, name] : cases) {
    std::string out = "x";
    AppendCodeName(out, character);
    EXPECT_EQ(out, std::string("x") + name);
  }
}

}  // namespace
}  // namespace corvex
