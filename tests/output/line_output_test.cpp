/*
 * Checks how a listing line becomes the bytes the output receives: number prefix, margin, TAB
 * text, dropped control characters, marked reserved words, structure bars, page ends and the pause
 * prompt. Apart from the two pause prompt tests, each test builds an OutputRun, sets options,
 * codes and scan state straight in its context, and calls the function under test. Bytes collect
 * in a string through a MemorySink, which has to be flushed before that string is compared. State
 * set in the context stays from one write to the next within a test, so the order of steps
 * matters. The pause prompt tests instead run a whole batch with typed keys and compare the
 * finished out.lst.
 */
#include "output/line_output.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/listing_helpers.h"
#include "output/number_text.h"
#include "platform/screen.h"

namespace corvex {
namespace {

using namespace std::string_literals;

// Builds a string from bar characters given as char values, so that expected lines can be put
// together from the codes of the run.
template <typename... C>
std::string Chars(C... c) {
  // The braces choose the constructor that takes a list of characters, so Chars(v) is one
  // character long.
  return std::string{static_cast<char>(c)...};
}

// A started run whose sink keeps what it receives.
struct OutputRun {
  // Stands before ctx because members are initialised in this order and ctx is made by
  // world.NewRun().
  testing::TestWorld world;
  std::unique_ptr<RunContext> ctx = world.NewRun();
  std::string out;

  OutputRun() {
    EXPECT_EQ(Startup(*ctx), 0);
    ctx->page.sink = std::make_unique<MemorySink>(&out);
    ctx->page.pageNumber = 1;
    ctx->page.pageLine = 1;
    ctx->options.reservedUpperCase = false;
  }
  // Writes one line and returns what reached the sink.
  std::string Write(const std::string& text) {
    // Each call returns only its own bytes, so several writes in one test can be compared
    // separately.
    out.clear();
    WriteListingLine(*ctx, text);
    ctx->page.sink->Flush();
    return out;
  }
};

// The global number is right-aligned in five columns, the include file's number in the next five,
// and four blanks follow: 7 and 1 give "    7    1    ", fourteen characters.
struct PrefixCase {
  bool numberLines;
  int global;
  bool includeActive;
  int include;
  std::string prefix;
};

class PrefixCases : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(PrefixCases, AreFourteenCharactersOrEmpty) {
  OutputRun run;
  const PrefixCase& c = GetParam();
  run.ctx->options.numberLines = c.numberLines;
  run.ctx->reader.globalLineNumber = static_cast<std::int16_t>(c.global);
  run.ctx->reader.includeActive = c.includeActive;
  run.ctx->reader.includeLineNumber = static_cast<std::int16_t>(c.include);
  EXPECT_EQ(LinePrefix(*run.ctx), c.prefix);
}

// The second row leaves an include number of 9 behind with no include file active, and that number
// must not show. 32767 is the largest number the 16-bit counter holds and fills its five columns.
INSTANTIATE_TEST_SUITE_P(Table, PrefixCases,
                         ::testing::Values(PrefixCase{true, 1, false, 0, "    1         "},
                                           PrefixCase{true, 32767, false, 9, "32767         "},
                                           PrefixCase{true, 7, true, 1, "    7    1    "},
                                           PrefixCase{true, 12345, true, 1234, "12345 1234    "},
                                           PrefixCase{false, 7, true, 1, ""}));

struct LineCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* label;
  // A std::string and not a char pointer, since some rows contain zero bytes.
  std::string text;
  std::string written;  // after the margin
};

class WrittenLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(WrittenLines, GetMarginTabsAndTheirLineEnd) {
  OutputRun run;
  EXPECT_EQ(run.Write(GetParam().text), "      " + GetParam().written);
}

// A line ending in a line feed gets nothing more, one ending in a carriage return gets only the
// line feed, and other lines get both. A TAB is eight blanks whatever its column, so it does not
// align. Literals such as "a\x0b" "b" are split because the hex escape would otherwise take in the
// next letter.
INSTANTIATE_TEST_SUITE_P(
    Table, WrittenLines,
    ::testing::Values(LineCase{"empty", "", "\r\n"},
                      LineCase{"carriage_return_kept", "x := 1;\r", "x := 1;\r\n"},
                      LineCase{"no_line_end", "x := 1;", "x := 1;\r\n"},
                      LineCase{"ends_in_line_feed", "x\n", "x\n"},
                      LineCase{"only_carriage_return", "\r", "\r\n"},
                      LineCase{"inner_carriage_return", "a\rb", "a\rb\r\n"},
                      LineCase{"tabs_not_aligned", "ab\tcdef\tg", "ab        cdef        g\r\n"},
                      LineCase{"dropped_characters",
                               "a\x0b"
                               "b\x10"
                               "c\x13"
                               "d\r",
                               "abcd\r\n"},
                      LineCase{"dropped_last", "a\x13", "a\r\n"},
                      LineCase{"other_controls_kept", "\0\x01\x0c\x1a\x1b\x7f\xff"s,
                               "\0\x01\x0c\x1a\x1b\x7f\xff\r\n"s},
                      LineCase{"underline_codes_unchanged", "f\x1b-\x01{PG 3}\x1b-\x00"s,
                               "f\x1b-\x01{PG 3}\x1b-\x00\r\n"s}),
    [](const ::testing::TestParamInfo<LineCase>& param) { return std::string(param.param.label); });

TEST(WriteListingLine, UsesTheMarginAndTabTextOfTheRun) {
  OutputRun run;
  run.ctx->codes.marginText = "";
  run.ctx->codes.tabText = "->";
  EXPECT_EQ(run.Write("\tx\t\r"), "->x->\r\n");
}

// The codes are looked for sixteen bytes at a time, the last bytes of a line among the
// sixteen that end it: a code is found at every place of lines of every length.
TEST(WriteListingLine, FindsTheCodesAtEveryPlace) {
  OutputRun run;
  run.ctx->codes.marginText = "";
  run.ctx->codes.tabText = "->";
  // Lengths up to 40 cover lines shorter than one block of sixteen, exact multiples of it, and
  // lines with a remainder after two blocks.
  for (std::size_t length = 1; length <= 40; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (const char code : {'\t', '\x0b', '\x10', '\x13'}) {
        // The code, and a TAB further on where the line has room.
        std::string line(length, '\xb3');
        line[at] = code;
        // The remainder is below length - at, so later lies between at + 1 and length; the value
        // length means no second TAB. With length 20 and at 3 it is 4 + 21 % 17 = 8.
        const std::size_t later = at + 1 + (at * 7) % (length - at);
        if (later < length) line[later] = '\t';
        // The expected text is built one byte at a time, independently of the block search it
        // checks.
        std::string written;
        for (const char c : line) {
          if (c == '\t') written += "->";
          if (c != '\t' && c != '\x0b' && c != '\x10' && c != '\x13') written += c;
        }
        ASSERT_EQ(run.Write(line), written + "\r\n") << "length " << length << ", place " << at;
      }
    }
  }
}

TEST(WriteListingLine, RewritesUnderlineCodesOnlyOnTheScreen) {
  OutputRun run;
  run.ctx->options.listToScreen = true;
  // Only the middle byte changes, to l before 1 and m before 0, so the line keeps its length.
  EXPECT_EQ(run.Write("f\x1b-\x01{PG 3}\x1b-\x00;\r"s), "      f\x1bl\x01{PG 3}\x1bm\x00;\r\n"s);
  // The third byte identifies the sequence, whatever the second byte is.
  EXPECT_EQ(run.Write("\x1bZ\x01\x1bZ\x00\x1bZ\x02"s), "      \x1bl\x01\x1bm\x00\x1bZ\x02\r\n"s);
  // An ESC too near the end has no third byte and stays as it is.
  EXPECT_EQ(run.Write("x\x1b\x01"s), "      x\x1b\x01\r\n"s);
}

struct MarkCase {
  const char* label;
  bool upper;
  bool hilite;
  std::string text;
  std::string written;
};

class MarkedLines : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MarkedLines, MarkReservedWordsOutsideCommentsAndStrings) {
  OutputRun run;
  run.ctx->options.reservedUpperCase = GetParam().upper;
  run.ctx->options.hiliteReserved = GetParam().hilite;
  // Single visible characters take the place of the printer's codes, so the expected lines can be
  // read.
  run.ctx->codes.hiliteOn = "<";
  run.ctx->codes.hiliteOff = ">";
  EXPECT_EQ(run.Write(GetParam().text), "      " + GetParam().written);
}

// Both comment forms shield a word, but single quotes do not: 'end' comes out as 'END'. Digits and
// underscores belong to a word, so "begin_" is left alone, while a byte such as 0xB3 ends one.
INSTANTIATE_TEST_SUITE_P(
    Table, MarkedLines,
    ::testing::Values(
        MarkCase{"upper", true, false, "x := 1; begin\r", "x := 1; BEGIN\r\n"},
        MarkCase{"hilite", false, true, "x := 1; begin\r", "x := 1; <begin>\r\n"},
        MarkCase{"both", true, true, "x := 1; begin\r", "x := 1; <BEGIN>\r\n"},
        MarkCase{"word_ends_line", true, true, "x := 1; begin", "x := 1; <BEGIN>\r\n"},
        MarkCase{"several", true, true, "if a then b else c;", "<IF> a <THEN> b <ELSE> c;\r\n"},
        MarkCase{"adjacent_words", true, true, "end;end.", "<END>;<END>.\r\n"},
        MarkCase{"comment_and_string", true, false, "{ begin } 'end' (* if *) then\r",
                 "{ begin } 'END' (* if *) THEN\r\n"},
        MarkCase{"not_a_word", true, false, "beginx xbegin begin_ _begin\r",
                 "beginx xbegin begin_ _begin\r\n"},
        MarkCase{"digits_end_no_word", true, false, "x1 := chr(1)\r", "x1 := CHR(1)\r\n"},
        MarkCase{"high_byte_ends_word", true, false,
                 "begin\xb3"
                 "end\r",
                 "BEGIN\xb3"
                 "END\r\n"}),
    [](const ::testing::TestParamInfo<MarkCase>& param) { return std::string(param.param.label); });

TEST(MarkReservedWords, StartsFromTheCommentStateOfTheLine) {
  OutputRun run;
  run.ctx->options.reservedUpperCase = true;
  // The line begins inside a comment opened earlier, so its first "begin" stays as it is and the
  // one after the brace is marked.
  run.ctx->scan.lineStartCommentState.inBraceComment = true;
  run.ctx->scan.commentState = CommentState{false, true};
  run.ctx->scan.lineMask = "kept";
  EXPECT_EQ(run.Write("begin } begin\r"), "      begin } BEGIN\r\n");
  // The mask and the state of the analysed line are put back.
  EXPECT_EQ(run.ctx->scan.lineMask, "kept");
  EXPECT_EQ(run.ctx->scan.commentState, (CommentState{false, true}));
}

TEST(MarkReservedWords, InsertedCodesNeverPassTheTextLimit) {
  OutputRun run;
  run.ctx->options.reservedUpperCase = true;
  run.ctx->options.hiliteReserved = true;
  std::string text;
  while (text.size() < 250) text += "do ";
  // Leaves 83 whole words and a single "d". With eight code bytes around each word the text would
  // need 250 + 83 * 8 = 914 characters.
  text.resize(250);  // "do do ... d"
  const std::string written = run.Write(text);
  // Margin, text and line end: the limit of 255 counts the text alone.
  ASSERT_EQ(written.size(), 6u + 255u + 2u);
  const std::string kBuiltInOn = "\x1b~21", kBuiltInOff = "\x1b~20";
  // The first word with its codes and blank takes 4 + 2 + 4 + 1 = 11 characters, so a window of 14
  // ends three bytes into the next code.
  EXPECT_EQ(written.substr(6, 14), kBuiltInOn + "DO" + kBuiltInOff + " " + kBuiltInOn.substr(0, 3));
}

TEST(StructureBars, FillTheOpenLevelsAndDrawCorners) {
  OutputRun run;
  const PrinterCodes& codes = run.ctx->codes;
  const char v = static_cast<char>(codes.barVertical), t = static_cast<char>(codes.barTop),
             b = static_cast<char>(codes.barBottom), h = static_cast<char>(codes.barHorizontal);
  const std::string prefix = "    1         ";
  // Writes the source behind a fixed prefix at the given level. The mask is made from the source
  // without the prefix and from a fresh comment state, so no call depends on the one before.
  auto bars = [&](int level, const std::string& source) {
    run.ctx->structure.level = static_cast<std::int16_t>(level);
    CommentState state;
    run.ctx->scan.lineMask = CommentMask(source, state);
    const std::string written = run.Write(prefix + source);
    return written.substr(6, written.size() - 8);  // without margin and line end
  };
  // Level 2, text in column 1: bars in output columns 11 and 12.
  EXPECT_EQ(bars(2, "x := 1;"), "    1     " + Chars(v, v) + "  x := 1;");
  // Level 6: columns 11 to 14 and the first two blank columns of the text.
  EXPECT_EQ(bars(6, "  x;"), "    1     " + std::string(6, v) + "x;");
  // The sixth bar would fall on the "x"; bars replace blanks only.
  EXPECT_EQ(bars(6, " x;"), "    1     " + std::string(5, v) + "x;");
  // A line opening a block at level 1, and the line closing it.
  EXPECT_EQ(bars(1, "begin"), "    1     " + Chars(t, h, h) + " begin");
  EXPECT_EQ(bars(1, "end;"), "    1     " + Chars(b, h, h) + " end;");
  // BEGIN and END on one line: the corner is the top one.
  EXPECT_EQ(bars(1, "begin x end;"), "    1     " + Chars(t, h, h) + " begin x end;");
  // A keyword inside a comment draws no corner.
  EXPECT_EQ(bars(1, "{ begin }"), "    1     " + Chars(v) + "   { begin }");
  // Level 0 and below: no bars.
  EXPECT_EQ(bars(0, "begin"), prefix + "begin");
  EXPECT_EQ(bars(-1, "begin"), prefix + "begin");
}

TEST(StructureBars, CaseInARecordGetsNoCornerAndShortLinesStayShort) {
  OutputRun run;
  const char v = static_cast<char>(run.ctx->codes.barVertical);
  const char t = static_cast<char>(run.ctx->codes.barTop);
  const char h = static_cast<char>(run.ctx->codes.barHorizontal);
  CommentState state;
  run.ctx->structure.level = 2;
  run.ctx->structure.inRecord = true;
  run.ctx->scan.lineMask = CommentMask("case b of", state);
  EXPECT_EQ(run.Write("    1         case b of"),
            "          1     " + Chars(v, v) + "  case b of\r\n");
  // Only the record flag changes; level and mask still serve from the first write. The corner now
  // takes the place of the innermost bar and reaches right up to the text.
  run.ctx->structure.inRecord = false;
  EXPECT_EQ(run.Write("    1         case b of"),
            "          1     " + Chars(v, t, h, h) + "case b of\r\n");
  // Columns past the end of the text are left alone.
  run.ctx->options.numberLines = false;
  run.ctx->structure.level = 5;
  EXPECT_EQ(run.Write("x"), "      x\r\n");
  EXPECT_EQ(run.Write(""), "      \r\n");
}

TEST(PageIsFull, FiftyFiveLinesOrTheLimitAtSeventeen) {
  OutputRun run;
  struct Case {
    int cpi;
    int pageLine;
    int limit;
    bool full;
  };
  for (const Case& c : {Case{10, 55, 75, false}, Case{10, 56, 75, true}, Case{12, 56, 75, true},
                        Case{17, 56, 75, false}, Case{17, 75, 75, false}, Case{17, 76, 75, true},
                        Case{17, 71, 70, true}, Case{12, 71, 70, true}, Case{10, 1, 75, false}}) {
    run.ctx->options.charsPerInch = static_cast<std::int16_t>(c.cpi);
    run.ctx->page.pageLine = static_cast<std::int16_t>(c.pageLine);
    EXPECT_EQ(PageIsFull(*run.ctx, c.limit), c.full)
        << "cpi " << c.cpi << " pageLine " << c.pageLine << " limit " << c.limit;
  }
}

TEST(StartNewPage, ListingFormFeedsOnlyWrittenPages) {
  OutputRun run;
  run.ctx->options.startingPage = 2;
  run.ctx->page.pageNumber = 1;
  run.ctx->page.pageLine = 56;
  run.ctx->structure.pageBreakRequested = true;
  run.ctx->structure.footerNumbering = true;
  run.ctx->structure.footerPageNumber = 4;
  StartNewPage(*run.ctx, PageForm::kListing);
  // Without the flush an empty string could just mean that bytes were still held in the sink.
  run.ctx->page.sink->Flush();
  EXPECT_EQ(run.out, "");  // page 1 is not written: no feed, no foot number
  EXPECT_EQ(run.ctx->page.pageNumber, 2);
  EXPECT_EQ(run.ctx->page.pageLine, 1);
  EXPECT_EQ(run.ctx->structure.footerPageNumber, 5);
  EXPECT_FALSE(run.ctx->structure.pageBreakRequested);
  EXPECT_EQ(run.world.screen.RowText(18).substr(62, 14), "Printing <  2>");

  // With foot numbering off, the foot number stays at 5 and none is written.
  run.ctx->structure.footerNumbering = false;
  StartNewPage(*run.ctx, PageForm::kListing);
  run.ctx->page.sink->Flush();
  EXPECT_EQ(run.out, "\r\x0c");  // page 2 was written; no heading yet
  EXPECT_EQ(run.ctx->structure.footerPageNumber, 5);
}

TEST(StartNewPage, ReportFormAlwaysFeedsAndHeadsTheNewPage) {
  OutputRun run;
  run.ctx->options.startingPage = 5;
  run.ctx->options.pageHeadings = false;
  run.ctx->structure.pageBreakRequested = true;
  run.ctx->structure.footerNumbering = true;
  run.ctx->structure.footerPageNumber = 4;
  run.ctx->page.pageNumber = 5;
  run.ctx->page.pageLine = 58;
  // Unlike the listing form, this one leaves the foot number and the page break request as they
  // were.
  StartNewPage(*run.ctx, PageForm::kReport);
  run.ctx->page.sink->Flush();
  const std::string foot = "      " + std::string(55, ' ') + "-   4 -\r\n";
  // Six blanks of margin and a text of one blank. Five such lines stand at the top of a page when
  // headings are off.
  const std::string blankLine = "       \r\n";
  EXPECT_EQ(run.out,
            "\n" + foot + "\r\x0c" + blankLine + blankLine + blankLine + blankLine + blankLine);
  EXPECT_EQ(run.ctx->page.pageNumber, 6);
  EXPECT_EQ(run.ctx->structure.footerPageNumber, 4);
  EXPECT_TRUE(run.ctx->structure.pageBreakRequested);
}

// A key pressed while lines are printed: the line is finished, then the prompt.
TEST(PausePrompt, ContinueGoesOnWithTheListing) {
  testing::TestWorld world;
  world.files.files["main.pas"] = "a\r\nb\r\n";
  world.keys.Type("x");
  world.keys.Type("c", 1000);  // typed at the prompt, not while the line is written
  ASSERT_EQ(testing::RunBatch(world, {"--cpi=10", "--no-headings", "--no-structure", "--no-upper",
                                      "-o", "out.lst", "main.pas"}),
            0);
  const std::string blank = "       \r\n";
  EXPECT_EQ(world.files.files["out.lst"],
            testing::kReset + blank + blank + blank + blank + blank + "          1         a\r\n" +
                "          2         b\r\n" + "\r\x0c" + testing::kEndCodes);
  // Both keys were taken, which shows that the prompt appeared and read its answer.
  EXPECT_TRUE(world.keys.empty());
}

TEST(PausePrompt, EscapeStopsAfterTheCurrentLine) {
  testing::TestWorld world;
  world.files.files["main.pas"] = "a\r\nb\r\n";
  world.keys.Type("x");
  world.keys.Type("\x1b", 1000);
  // Stopping at the prompt still ends the run with status 0, and the lines written so far stay in
  // the file.
  ASSERT_EQ(testing::RunBatch(world, {"--cpi=10", "--no-headings", "--no-structure", "--no-upper",
                                      "-o", "out.lst", "main.pas"}),
            0);
  const std::string blank = "       \r\n";
  // No further line, no page feed, no end codes.
  EXPECT_EQ(world.files.files["out.lst"],
            testing::kReset + blank + blank + blank + blank + blank + "          1         a\r\n");
  EXPECT_TRUE(world.keys.empty());
}

}  // namespace
}  // namespace corvex
