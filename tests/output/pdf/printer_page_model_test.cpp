// The printer's reading of a listing's bytes: pages, pitch and line spacing, styles
// from the definition's codes, overprinting, control bytes, and page references.
#include "output/pdf/printer_page_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/options.h"

namespace corvex {
namespace {

// The text of each row of each page, with '_' after an underlined character and '*'
// after a bold one, and each row's place down the page and spacing.
struct Seen {
  std::vector<std::vector<std::string>> pages;
  std::vector<std::vector<std::pair<int, int>>> places;  // down, spacing
  std::vector<std::vector<int>> pitches;                 // pitch of each row's first cell
};

std::string RowText(const PrintedRow& row) {
  std::string text;
  std::int32_t at = 0;
  for (const PrintedCell& cell : row.cells) {
    while (at < cell.across) {
      text += ' ';
      at += CellWidth(cell.pitch);
    }
    text += static_cast<char>(cell.code);
    if (cell.style & kStyleBold) text += '*';
    if (cell.style & kStyleUnderlined) text += '_';
    at = cell.across + CellWidth(cell.pitch);
  }
  return text;
}

Seen Read(const std::vector<std::string>& pieces, const PrinterCodes& codes = PrinterCodes{}) {
  Seen seen;
  PrinterPageModel model(codes, [&seen](const PrintedPage& page) {
    seen.pages.emplace_back();
    seen.places.emplace_back();
    seen.pitches.emplace_back();
    for (const PrintedRow& row : page.rows) {
      seen.pages.back().push_back(RowText(row));
      seen.places.back().emplace_back(row.down, row.spacing);
      seen.pitches.back().push_back(row.cells.empty() ? 0 : row.cells.front().pitch);
    }
  });
  for (const std::string& piece : pieces) model.Feed(piece);
  model.Finish();
  return seen;
}

TEST(PrinterPageModel, PageFeedsEndPagesAndNothingPrintedAfterTheLastMakesNoPage) {
  const Seen seen = Read({"\x1b@\x0f\x1b\x30one\r\ntwo\r\n\r\x0cthree\r\n\r\x0c\x1b\x33\x24\x12"});
  ASSERT_EQ(seen.pages.size(), 2u);
  EXPECT_EQ(seen.pages[0], (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(seen.pages[1], (std::vector<std::string>{"three"}));
  // 17 characters per inch at 8 lines per inch: 27/216 inch a line.
  EXPECT_EQ(seen.places[0], (std::vector<std::pair<int, int>>{{0, 27}, {27, 27}}));
  EXPECT_EQ(seen.pitches[0][0], 17);
}

TEST(PrinterPageModel, EmptyPagesBetweenFeedsArePagesAndAStoppedPageIsKept) {
  const Seen seen = Read({"\x1b@\r\x0c\r\x0cpartial"});
  ASSERT_EQ(seen.pages.size(), 3u);
  EXPECT_TRUE(seen.pages[0].empty());
  EXPECT_TRUE(seen.pages[1].empty());
  EXPECT_EQ(seen.pages[2], (std::vector<std::string>{"partial"}));
}

TEST(PrinterPageModel, PitchCodesChooseTheGridAndTheLineSpacing) {
  struct Case {
    std::string setUp;
    int pitch;
    int spacing;
  };
  for (const Case& c : {Case{"\x1b@", 10, 36}, Case{"\x1b@\x1b\x42\x02", 12, 36},
                        Case{"\x1b@\x0f\x1b\x30", 17, 27}}) {
    const Seen seen = Read({c.setUp + "ab\r\ncd\r\n"});
    ASSERT_EQ(seen.pages.size(), 1u);
    EXPECT_EQ(seen.pitches[0][0], c.pitch);
    EXPECT_EQ(seen.places[0][1].first, c.spacing);
  }
}

TEST(PrinterPageModel, UnderlineAndHiliteCodesStyleTheTextBetweenThem) {
  const Seen seen = Read({"x\x1b~21BEGIN\x1b~20 y\x1b-\x01{PG  3}\x1b-" + std::string(1, '\0') +
                          "z\r\n"});
  ASSERT_EQ(seen.pages.size(), 1u);
  EXPECT_EQ(seen.pages[0][0], "xB*E*G*I*N* y{_P_G_ _ _3_}_z");
}

TEST(PrinterPageModel, AChangedDefinitionsCodesAreTheOnesObeyed) {
  PrinterCodes codes;
  codes.underlineOn = "<u>";
  codes.underlineOff = "</u>";
  codes.hiliteOn = "\x1b\x45";
  codes.hiliteOff = "\x1b\x46";
  codes.pitch17 = "{17}";
  const Seen seen = Read({"{17}a<u>b</u>\x1b\x45" "c\x1b\x46\x1b-\x01" "d\r\n"}, codes);
  ASSERT_EQ(seen.pages.size(), 1u);
  // The built-in underline code is no code now: its ESC is not printed, its other
  // bytes are ('-' and the control byte 1, which prints nothing).
  EXPECT_EQ(seen.pages[0][0], "ab_c*-d");
  EXPECT_EQ(seen.pitches[0][0], 17);
}

TEST(PrinterPageModel, ACodeCutBetweenTwoPiecesIsStillACode) {
  const std::string bytes = "\x1b@\x0f\x1b\x30" "ab\x1b~21CD\x1b~20\r\n\r\x0c" "e\x1b-\x01" "f\r\n";
  const Seen whole = Read({bytes});
  std::vector<std::string> single;
  for (const char c : bytes) single.emplace_back(1, c);
  const Seen bytewise = Read(single);
  EXPECT_EQ(bytewise.pages, whole.pages);
  EXPECT_EQ(bytewise.pitches, whole.pitches);
  EXPECT_EQ(whole.pages[0][0], "abC*D*");
  // The start of a code at the very end is printed as what it is.
  EXPECT_EQ(Read({"x\x1b~2"}).pages[0][0], "x~2");
}

TEST(PrinterPageModel, CarriageReturnPrintsOverTheLineAndControlBytesPrintNothing) {
  const Seen seen = Read({"abc\rX\x07" "\x7f" "\x01 Z\r\n\t\x0b" "end\r\n"});
  ASSERT_EQ(seen.pages.size(), 1u);
  // X over a, the blank leaves b as it was, Z over c; TAB and VT are control bytes.
  EXPECT_EQ(seen.pages[0], (std::vector<std::string>{"XbZ", "end"}));
}

// The characters of the first row of the only page, as Unicode.
std::u32string Characters(const std::vector<std::string>& pieces, bool utf8) {
  std::u32string text;
  PrinterPageModel model(
      PrinterCodes{},
      [&text](const PrintedPage& page) {
        if (page.rows.empty()) return;
        for (const PrintedCell& cell : page.rows.front().cells) text += cell.code;
      },
      utf8);
  for (const std::string& piece : pieces) model.Feed(piece);
  model.Finish();
  return text;
}

TEST(PrinterPageModel, BytesFrom128OnAreCodePage437OrUtf8) {
  // Code page 437: the bars, a letter and a sign.
  EXPECT_EQ(Characters({"\xDA\xC4\xB3\xC0\x81\xF8"}, false), U"\u250C\u2500\u2502\u2514\u00FC\u00B0");
  struct Case {
    std::vector<std::string> pieces;
    std::u32string shown;
  };
  for (const Case& c : {
           Case{{"Gr\xC3\xB6\xC3\x9F" "e \xCE\xB1\xD0\xB6 \xE2\x94\x8C \xE6\xBC\xA2 \xF0\x9F\x98\x80"},
                U"Gr\u00F6\u00DFe \u03B1\u0436 \u250C \u6F22 \U0001F600"},
           // A character cut between two pieces, and a code behind it.
           Case{{"a\xE2\x94", "\x82" "b\x1b", "-\x01" "c"}, U"a\u2502bc"},
           Case{{"\xE6", "\xBC", "\xA2"}, U"\u6F22"},
           // What is no UTF-8 prints as U+FFFD: a byte that begins nothing, a character
           // broken off, a surrogate's or an overlong form's bytes.
           Case{{"x\x80y\xC3(z\xED\xA0\x80"}, U"x\uFFFDy\uFFFD(z\uFFFD"},
           Case{{"\xC0\xAF!"}, U"\uFFFD\uFFFD!"},
           // Cut off by the end of the listing.
           Case{{"end\xE2\x94"}, U"end\uFFFD"},
       }) {
    std::u32string wanted;
    for (const char32_t character : c.shown) {
      if (character != U' ') wanted += character;  // a blank leaves no cell
    }
    EXPECT_EQ(Characters(c.pieces, true), wanted) << c.pieces.front();
  }
}

TEST(PrinterPageModel, LineFeedsAloneMoveDownTheColumnStays) {
  const Seen seen = Read({"\x1b@ab\n\n\ncd\r\n"});
  ASSERT_EQ(seen.pages.size(), 1u);
  EXPECT_EQ(seen.pages[0], (std::vector<std::string>{"ab", "  cd"}));
  EXPECT_EQ(seen.places[0][1].first, 3 * 36);
}

TEST(PrinterPageModel, PageExtentIsTheLastCharacterAndTheLastLine) {
  PrintedPage page;
  page.rows.push_back(PrintedRow{0, 27, {PrintedCell{0, 'a', 0, 17}, PrintedCell{60, 'b', 0, 17}}});
  page.rows.push_back(PrintedRow{54, 27, {PrintedCell{102, 'c', 0, 10}}});
  EXPECT_EQ(page.Width(), 204);
  EXPECT_EQ(page.Height(), 81);
}

TEST(PrinterPageModel, PageReferencesAreFoundOnAdjacentCells) {
  const auto row = [](const std::string& text, std::uint8_t style) {
    PrintedRow printed;
    std::int32_t at = 0;
    for (const char c : text) {
      if (c != ' ' || style != 0) printed.cells.push_back(PrintedCell{at, static_cast<unsigned char>(c), style, 17});
      at += CellWidth(17);
    }
    return printed;
  };
  struct Case {
    std::string text;
    std::vector<int> pages;
  };
  for (const Case& c : {Case{"Foo{PG  12}(x); Bar{PG   3}", {12, 3}}, Case{"{PG}{PG x}{PG 1 2}", {}},
                        Case{"{PG 7", {}}, Case{"{PG123456}", {}}}) {
    for (const std::uint8_t style : {std::uint8_t{0}, kStyleUnderlined}) {
      std::vector<int> pages;
      for (const PrintedReference& found : FindPageReferences(row(c.text, style))) {
        pages.push_back(found.page);
      }
      EXPECT_EQ(pages, c.pages) << c.text;
    }
  }
}

}  // namespace
}  // namespace corvex
