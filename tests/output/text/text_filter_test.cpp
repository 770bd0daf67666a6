/*
 * Feeds printer listings through a TextFilter and compares the text that comes out, with styles
 * either dropped or turned into ANSI codes. Each row of the table gives a listing, the text
 * expected and the two switches. Translate pushes the listing through a fresh filter in pieces of
 * a chosen size and then calls Finish, and the test does so once in one piece and once byte by
 * byte.
 */
#include "output/text/text_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace corvex {
namespace {

const std::string kHiliteOn = "\x1b~21", kHiliteOff = "\x1b~20";
// The length is given because the code ends in a zero byte, at which a plain C string would stop.
const std::string kUnderlineOn = "\x1b-\x01", kUnderlineOff = std::string("\x1b-\x00", 3);

struct TextCase {
  const char* label;
  std::string listing;
  std::string text;
  bool ansi = false;
  bool utf8 = false;
};

class TextOfAListing : public ::testing::TestWithParam<TextCase> {};

std::string Translate(const TextCase& c, std::size_t piece) {
  TextFilter filter(TextStyleCodes{kHiliteOn, kHiliteOff, kUnderlineOn, kUnderlineOff, c.utf8, c.ansi});
  std::string out;
  for (std::size_t at = 0; at < c.listing.size(); at += piece) {
    filter.Translate(std::string_view(c.listing).substr(at, piece), &out);
  }
  // Finish settles what is still pending at the end: the cut-off \xe2\x94 of utf8_faults becomes
  // one replacement character.
  filter.Finish(&out);
  return out;
}

// Whole, and cut into pieces of one byte: a code or a character split between two
// writes reads the same.
TEST_P(TextOfAListing, IsPlainUtf8) {
  // Adding one keeps the piece above zero for an empty listing too; a piece of zero would never
  // advance the loop.
  EXPECT_EQ(Translate(GetParam(), GetParam().listing.size() + 1), GetParam().text);
  EXPECT_EQ(Translate(GetParam(), 1), GetParam().text);
}

// Some literals are split, as in "\xe1" "e", because a hex escape would otherwise take the letter
// e as a further digit.
INSTANTIATE_TEST_SUITE_P(
    Table, TextOfAListing,
    ::testing::Values(
        TextCase{"bars", "\xda\xc4\xc4 BEGIN\r\n\xb3 x\r\n\xc0\xc4\xc4 END\r\n",
                 "\u250c\u2500\u2500 BEGIN\n\u2502 x\n\u2514\u2500\u2500 END\n"},
        TextCase{"page_reference", "Find" + kUnderlineOn + "{PG  1}" + kUnderlineOff + " := 1\r\n",
                 "Find{PG  1} := 1\n"},
        TextCase{"page_reference_underlined", "Find" + kUnderlineOn + "{PG  1}" + kUnderlineOff + "\r\n",
                 "Find\x1b[4m{PG  1}\x1b[24m\n", true},
        TextCase{"hilite", kHiliteOn + "BEGIN" + kHiliteOff + " x\r\n", "BEGIN x\n"},
        TextCase{"hilite_bold", kHiliteOn + "BEGIN" + kHiliteOff + "\r\n", "\x1b[1mBEGIN\x1b[22m\n", true},
        // A style open at a line end is closed before it and opened again after it.
        TextCase{"bold_across_lines", kHiliteOn + "A\r\nB" + kHiliteOff, "\x1b[1mA\x1b[22m\n\x1b[1mB\x1b[22m",
                 true},
        TextCase{"page_feed", "a\r\n\r\x0c      b\r\n", "a\n\f      b\n"},
        TextCase{"controls", std::string("\x00\x01\x1b\x7f|\rx\x1bq", 9),
                 " \u263a\u2190\u2302|\u266ax\u2190q"},
        // A code's beginning that goes on otherwise is text.
        TextCase{"almost_a_code", "\x1b~2x\x1b-", "\u2190~2x\u2190-"},
        TextCase{"cp437_letters", "Gr\x94\xe1" "e", "Gr\u00f6\u00dfe"},
        TextCase{"utf8_kept", "Gr\xc3\xb6\xc3\x9f" "e \xe2\x94\x82", "Gr\u00f6\u00dfe \u2502", false, true},
        TextCase{"utf8_faults", "a\x80" "b\xc2\x85" "c\xe2\x94", "a\ufffdb\ufffdc\ufffd", false, true}),
    [](const ::testing::TestParamInfo<TextCase>& param) { return std::string(param.param.label); });

}  // namespace
}  // namespace corvex
