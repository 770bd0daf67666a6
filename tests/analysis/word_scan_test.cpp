/*
 * Holds the character classes, the upper-casing, the comment mask and the whole-word search to
 * short texts with known answers. A search needs two things in the scan state: the delimiter
 * classes, which FreshScan builds, and a line mask, which each search test puts in lineMask
 * itself, in most cases from CommentMask over the same text. FindWord takes its start column by
 * reference and leaves the column of a match there, counted from 1. The mask tests need no scan
 * state: they carry one comment state from line to line.
 */
#include "analysis/word_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvex {
namespace {

using namespace std::string_literals;

ScanState FreshScan() {
  ScanState scan;
  BuildWordDelimiters(scan);
  return scan;
}

TEST(WordDelimiters, FollowTheCharacterClasses) {
  const ScanState scan = FreshScan();
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
  // never end.
  for (int c = 0; c < 256; ++c) {
    const auto code = static_cast<unsigned char>(c);
    const bool identifier =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    EXPECT_EQ(IsIdentifierChar(code), identifier) << "code " << c;
    // Only codes 1..122 can be delimiters; 0 and 123..255 are neither class.
    const bool delimiter = c >= 1 && c <= 122 && !identifier;
    // '{' is code 123, so braces, '~' and the high bytes do not separate words. The cases
    // brace_after, tilde_after and high_byte_after below expect no match for that reason.
    EXPECT_EQ(IsWordDelimiter(scan, code), delimiter) << "code " << c;
  }
}

// The characters tried sit right beside the letter ranges: '@' and '[' around A to Z, '`' and '{'
// around a to z. A range that is one code too wide would change one of them.
TEST(UpperCase, ChangesOnlyTheLettersAToZ) {
  EXPECT_EQ(UpperCase("begin_x9{}"), "BEGIN_X9{}");
  EXPECT_EQ(UpperCase("\xe9\xb3\x7f`~@["s), "\xe9\xb3\x7f`~@["s);
  // The s suffix keeps all three characters. A plain literal would end at the NUL when converted
  // to a string, and only the "a" would be tested.
  EXPECT_EQ(UpperCase("a\0b"s), "A\0B"s);
  EXPECT_EQ(UpperCase(""), "");
}

// Both start and position are columns counted from 1. After a failed search the column is not
// compared, since the search may have moved it past occurrences it rejected.
struct FindCase {
  const char* label;
  std::string word;
  std::string text;
  int start;
  bool found;
  int position;  // only checked when found
};

// Each text is masked on its own from a clear comment state, as a fresh line would be.
class FindWordCases : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindWordCases, FindsOnlyWholeWordsInProgramText) {
  const FindCase& c = GetParam();
  ScanState scan = FreshScan();
  CommentState state;
  scan.lineMask = CommentMask(c.text, state);
  // The search writes to its position argument, and the test parameter is const, so it works on a
  // copy.
  int position = c.start;
  EXPECT_EQ(FindWord(scan, c.word, c.text, position, 0), c.found);
  if (c.found) {
    EXPECT_EQ(position, c.position);
  }
}

// A rejected occurrence is stepped over whole, and the column where a search starts or resumes
// counts as a word boundary. In "ABEGINBEGIN " the match at column 2 fails because of the 'A'
// before it; the search resumes at 7 and accepts the second BEGIN there, although an 'N' precedes
// it. END has its own rule for what may follow: a blank, a carriage return, ';', the end of the
// text, or a '.' that is itself followed by a delimiter or the end.
INSTANTIATE_TEST_SUITE_P(
    Table, FindWordCases,
    ::testing::Values(
        FindCase{"indented", "BEGIN", "  begin ", 1, true, 3},
        FindCase{"longer_word", "BEGIN", "beginning ", 1, false, 0},
        FindCase{"letter_before", "BEGIN", "xbegin ", 1, false, 0},
        FindCase{"dot_before", "BEGIN", "x.begin ", 1, true, 3},
        FindCase{"first_in_comment", "BEGIN", "{ begin } begin ", 1, true, 11},
        FindCase{"paren_star_comment", "BEGIN", "(* begin *) begin ", 1, true, 13},
        FindCase{"in_string", "BEGIN", "'begin' ", 1, false, 0},
        FindCase{"after_string", "BEGIN", "s := 'x'; begin ", 1, true, 11},
        FindCase{"restart_after_rejection", "BEGIN", "ABEGINBEGIN ", 1, true, 7},
        FindCase{"start_column_ignores_char_before", "BEGIN", "xbegin ", 2, true, 2},
        FindCase{"start_past_first", "BEGIN", "  begin begin ", 4, true, 9},
        FindCase{"start_past_end", "BEGIN", "begin ", 7, false, 0},
        FindCase{"lower_case_word_argument", "begin", "BEGIN ", 1, true, 1},
        FindCase{"end_semicolon", "END", "end;", 1, true, 1},
        FindCase{"end_blank", "END", "end ", 1, true, 1},
        FindCase{"end_dot_cr", "END", "end.\r", 1, true, 1},
        FindCase{"end_cr", "END", "  end\r", 1, true, 3},
        FindCase{"end_paren", "END", "end)", 1, false, 0},
        FindCase{"end_comma", "END", "end,", 1, false, 0},
        FindCase{"end_brace", "END", "end{x}", 1, false, 0},
        FindCase{"end_tab", "END", "end\t", 1, false, 0},
        FindCase{"end_dot_letter", "END", "end.x ", 1, false, 0},
        FindCase{"end_dot_semicolon", "END", "end.;", 1, true, 1},
        FindCase{"end_then_end", "END", "end) end;", 1, true, 6},
        FindCase{"until_paren", "UNTIL", "until(x) ", 1, true, 1},
        FindCase{"brace_after", "BEGIN", "begin{", 1, false, 0},
        FindCase{"tilde_after", "BEGIN", "begin~ ", 1, false, 0},
        FindCase{"del_after", "BEGIN", "begin\x7f ", 1, false, 0},
        FindCase{"high_byte_after", "BEGIN", "begin\xb3 ", 1, false, 0},
        FindCase{"high_byte_before", "BEGIN", "\xb3" "begin ", 1, false, 0},
        FindCase{"nul_after", "BEGIN", "begin\0 "s, 1, false, 0},
        FindCase{"nul_before", "BEGIN", "\0begin "s, 1, false, 0},
        FindCase{"control_char_after", "BEGIN", "begin\x01", 1, true, 1},
        // The end of the text counts as a boundary.
        FindCase{"word_ends_text", "BEGIN", "x := begin", 1, true, 6},
        FindCase{"end_ends_text", "END", "end", 1, true, 1},
        FindCase{"end_dot_ends_text", "END", "end.", 1, true, 1},
        FindCase{"empty_text", "BEGIN", "", 1, false, 0},
        FindCase{"many_rejections",
                 "END",
                 [] {
                   // Each of the 60 pieces holds an END that fails because of the 'x' before it,
                   // so the search must go on after many rejections. The pieces fill columns 1 to
                   // 240, the blank is 241, and the free-standing word begins at 242.
                   std::string text;
                   for (int i = 0; i < 60; ++i) text += "xend";
                   return text + " end ";
                 }(),
                 1, true, 60 * 4 + 2}),
    [](const ::testing::TestParamInfo<FindCase>& param) { return std::string(param.param.label); });

TEST(FindWord, ReadsTheMaskThroughTheOffset) {
  ScanState scan = FreshScan();
  CommentState state;
  const std::string source = "begin { x }";
  scan.lineMask = CommentMask(source, state);
  // A text carrying an eight-character prefix before the source line.
  const std::string text = "1234567 " + source;
  // The mask is "00000001111", one character for each column of the source line. With offset 8,
  // the word at text column 9 is looked up at mask column 1, which is program text.
  int position = 1;
  ASSERT_TRUE(FindWord(scan, "BEGIN", text, position, 8));
  EXPECT_EQ(position, 9);
  // Read without the offset, column 9 of the mask lies in the comment.
  position = 1;
  EXPECT_FALSE(FindWord(scan, "BEGIN", text, position, 0));
}

TEST(FindWord, UsesTheCurrentMaskNotTheText) {
  ScanState scan = FreshScan();
  // Seven marks cover all seven characters of "begin ;", so the word is rejected although nothing
  // in the text itself opens a comment.
  scan.lineMask = "1111111";  // as if the line lay inside a comment opened earlier
  int position = 1;
  EXPECT_FALSE(FindWord(scan, "BEGIN", "begin ;", position, 0));
  scan.lineMask.clear();  // columns past the mask count as program text
  position = 1;
  EXPECT_TRUE(FindWord(scan, "BEGIN", "begin ;", position, 0));
}

// The lines and masks belong together by index, and after is the comment state expected once the
// last line is done.
struct MaskCase {
  const char* label;
  std::vector<std::string> lines;
  std::vector<std::string> masks;
  CommentState after;
};

class CommentMaskCases : public ::testing::TestWithParam<MaskCase> {};

TEST_P(CommentMaskCases, MarksCommentsAndStringsAcrossLines) {
  const MaskCase& c = GetParam();
  // One state serves all lines of a case, so a comment left open on one line marks the start of
  // the next. An open string has no place in it and ends with its line.
  CommentState state;
  ASSERT_EQ(c.lines.size(), c.masks.size());
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    EXPECT_EQ(CommentMask(c.lines[i], state), c.masks[i]) << "line " << i + 1;
  }
  EXPECT_EQ(state.inBraceComment, c.after.inBraceComment);
  EXPECT_EQ(state.inParenStarComment, c.after.inParenStarComment);
}

// A comment's opening character is masked '0' and its closing one '1', because each is marked
// before it changes the state. An apostrophe changes the state first, so the opening one is '1'
// and the closing one '0': "'it''s'" gives 1110110, with the doubled pair read as a close and a
// new open. In "(*)" the same star opens and closes the comment, so only that star is marked.
INSTANTIATE_TEST_SUITE_P(
    Table, CommentMaskCases,
    ::testing::Values(MaskCase{"brace_over_two_lines", {"a { b", "c } d"}, {"00011", "11100"}, {}},
                      MaskCase{"paren_star", {"x(*y*)z"}, {"0011100"}, {}},
                      MaskCase{"paren_star_closing_at_once", {"(*)", "x"}, {"010", "0"}, {}},
                      MaskCase{
                          "paren_star_over_two_lines", {"a (*", "b *) c"}, {"0001", "111000"}, {}},
                      MaskCase{"string", {"s := 'x';"}, {"000001100"}, {}},
                      MaskCase{"doubled_apostrophe", {"'it''s'"}, {"1110110"}, {}},
                      MaskCase{"open_string_ends_with_line", {"'abc", "d"}, {"1111", "0"}, {}},
                      MaskCase{"brace_in_string", {"'{'x"}, {"1100"}, {}},
                      MaskCase{"paren_star_in_brace", {"{ (* }x"}, {"0111110"}, {}},
                      MaskCase{"brace_in_paren_star", {"(* { *)x"}, {"01111100"}, {}},
                      MaskCase{"apostrophe_in_comment", {"{ 'x }", "y"}, {"011111", "0"}, {}},
                      MaskCase{"stray_closers", {"} *)"}, {"0000"}, {}},
                      MaskCase{"brace_left_open", {"x { open"}, {"00011111"}, {true, false}},
                      MaskCase{"paren_star_left_open", {"(* open"}, {"0111111"}, {false, true}},
                      MaskCase{"empty_line_keeps_state", {"{", "", "}"}, {"0", "", "1"}, {}}),
    [](const ::testing::TestParamInfo<MaskCase>& param) { return std::string(param.param.label); });

}  // namespace
}  // namespace corvex
