// The UTF-8 kernel of the modern dialect: valid UTF-8 passes, other bytes are read as
// Windows-1252, and characters are counted and cut whole.
#include "text/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace corvex {
namespace {

// One conversion: the bytes given, the UTF-8 wanted for them, and a label that names the case when
// it fails.
struct Case {
  const char* label;
  std::string bytes;
  std::string utf8;
};

TEST(Utf8Text, ValidUtf8PassesAndOtherBytesAreWindows1252) {
  // A sequence that is not valid UTF-8 is read byte by byte, not dropped as one: F4 90 80 80 gives
  // U+00F4, then U+FFFD for the undefined 90, then two euro signs. The literals are split before
  // "e" because a hex escape would take that letter as another digit.
  const Case cases[] = {
      {"ascii", "begin x := 1; end;", "begin x := 1; end;"},
      {"two, three and four bytes", "Gr\xc3\xbc\xc3\x9f" "e, \xe4\xb8\x96\xe7\x95\x8c \xf0\x9f\x98\x80",
       "Gr\xc3\xbc\xc3\x9f" "e, \xe4\xb8\x96\xe7\x95\x8c \xf0\x9f\x98\x80"},
      {"latin-1 letters", "caf\xe9 \xfc", "caf\xc3\xa9 \xc3\xbc"},
      {"windows-1252 quotes and euro", "\x93q\x94 \x80", "\xe2\x80\x9cq\xe2\x80\x9d \xe2\x82\xac"},
      {"the five undefined codes", "\x81\x8d\x8f\x90\x9d",
       "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"a sequence cut by the line end", "x\xe4\xb8", "x\xc3\xa4\xc2\xb8"},
      {"an overlong form", "\xc0\xaf", "\xc3\x80\xc2\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"},
      {"above U+10FFFF", "\xf4\x90\x80\x80", "\xc3\xb4\xef\xbf\xbd\xe2\x82\xac\xe2\x82\xac"},
      {"a lone continuation byte", "a\xa9z", "a\xc2\xa9z"},
      {"control bytes stay", "\x0c\x1f\t", "\x0c\x1f\t"},
  };
  for (const Case& c : cases) {
    std::string out;
    // The conversion appends, so each case needs an empty string of its own.
    AppendAsUtf8(c.bytes, out);
    EXPECT_EQ(out, c.utf8) << c.label;
    std::string again;
    AppendAsUtf8(out, again);
    EXPECT_EQ(again, out) << c.label << ": valid UTF-8 is left as it is";
  }
}

TEST(Utf8Text, CharactersAreCountedAndCutWhole) {
  const std::string text = "a\xc3\xa4\xe4\xb8\x96\xf0\x9f\x98\x80z";  // a ä 世 😀 z
  EXPECT_EQ(Utf8CharacterCount(text), 5u);
  EXPECT_EQ(Utf8ByteIndexOfCharacter(text, 0), 0u);
  EXPECT_EQ(Utf8ByteIndexOfCharacter(text, 2), 3u);
  EXPECT_EQ(Utf8ByteIndexOfCharacter(text, 4), 10u);
  EXPECT_EQ(Utf8ByteIndexOfCharacter(text, 5), text.size());
  for (std::size_t keep = 0; keep <= 6; ++keep) {
    std::string cut = text;
    CutToCharacters(cut, keep);
    EXPECT_EQ(Utf8CharacterCount(cut), std::min<std::size_t>(keep, 5)) << keep;
    EXPECT_EQ(text.compare(0, cut.size(), cut), 0) << keep;
  }
  EXPECT_TRUE(IsAscii("plain text of more than eight bytes"));
  EXPECT_FALSE(IsAscii("plain text of more than eight bytes \xc3\xa4"));
  // One byte from 128 on, at every place of texts shorter and longer than a block.
  for (std::size_t size = 1; size <= 40; ++size) {
    EXPECT_TRUE(IsAscii(std::string(size, '\x7f'))) << size;
    for (std::size_t at = 0; at < size; ++at) {
      std::string high(size, 'a');
      high[at] = '\x80';
      EXPECT_FALSE(IsAscii(high)) << size << " " << at;
    }
  }
}

}  // namespace
}  // namespace corvex
