// One listing line as HTML text: escapes, code page 437 characters, the codes that turn
// bold and underline on and off (whatever bytes a printer definition gives them), and
// the page references and spans that become links.
#include "output/html/html_text.h"

#include <gtest/gtest.h>

#include <string>

namespace corvex {
namespace {

const TextCodes kBuiltIn{"\x1b\x7e\x32\x31", "\x1b\x7e\x32\x30", "\x1b\x2d\x01",
                         std::string_view("\x1b\x2d\x00", 3)};

std::string Html(const TextCodes& codes, std::string_view line, const ListingFacts& facts = {},
                 const Anchors& anchors = {}, std::vector<std::int16_t> references = {}) {
  HtmlLineWriter writer(codes, facts, anchors);
  std::string out;
  writer.Append(out, line, 0, references.data(), references.size());
  return out;
}

TEST(HtmlText, EscapesMarkupAndShowsEveryOtherByteAsItsCharacter) {
  EXPECT_EQ(Html(kBuiltIn, "a<b>&\"c\""), "a&lt;b&gt;&amp;&quot;c&quot;");
  EXPECT_EQ(Html(kBuiltIn, std::string("\xb3\xda\xc4\xc0 \x01\x7f\x1b!")),
            "\u2502\u250c\u2500\u2514 \u263a\u2302\u2190!");
  EXPECT_EQ(Html(kBuiltIn, std::string("x\0y", 3)), "x y");
}

TEST(HtmlText, CodesTurnBoldAndUnderlineOnAndEveryElementClosesInTheLine) {
  const std::string on = "\x1b\x7e\x32\x31", off = "\x1b\x7e\x32\x30";
  const std::string uOn = "\x1b\x2d\x01", uOff("\x1b\x2d\x00", 3);
  EXPECT_EQ(Html(kBuiltIn, "x := 1; " + on + "BEGIN" + off), "x := 1; <b>BEGIN</b>");
  // Crossing codes still give elements that nest.
  EXPECT_EQ(Html(kBuiltIn, uOn + " a " + on + " b " + uOff + " c " + off),
            "<u> a </u><b><u> b </u></b><b> c </b>");
  // A code left on ends with the line; a code cut short is shown as its bytes.
  EXPECT_EQ(Html(kBuiltIn, on + "open"), "<b>open</b>");
  EXPECT_EQ(Html(kBuiltIn, "cut\x1b\x7e\x32"), "cut\u2190~2");
}

TEST(HtmlText, AUtf8ListingKeepsItsCharacters) {
  TextCodes utf8 = kBuiltIn;
  utf8.utf8 = true;
  const std::string text = "  s := 'Gr\xc3\xbc\xc3\x9f" "e <\xe2\x82\xac> aus K\xc3\xb6ln und \xe6\x9d\xb1\xe4\xba\xac';";
  EXPECT_EQ(Html(utf8, text),
            "  s := 'Gr\xc3\xbc\xc3\x9f" "e &lt;\xe2\x82\xac&gt; aus K\xc3\xb6ln und \xe6\x9d\xb1\xe4\xba\xac';");
  EXPECT_EQ(Html(utf8, "\x01\x1b"), "\u263a\u2190");
}

TEST(HtmlText, CodesOfAnyBytesAndEmptyCodes) {
  const TextCodes printable{"[", "]", "", ""};
  EXPECT_EQ(Html(printable, "a [b] <c>"), "a <b>b</b> &lt;c&gt;");
  const TextCodes none{"", "", "", ""};
  EXPECT_EQ(Html(none, "\x1b-\x01{PG  1}\x1b-"), "\u2190-\u263a{PG  1}\u2190-");
}

TEST(HtmlText, PageReferencesLeadToTheirRoutinesWhereThePageHoldsThem) {
  ListingFacts facts;
  facts.routines[1] = RoutineFact{"FINDER", 13, 40};
  facts.routines[2] = RoutineFact{"GONE", 2, 7};
  Anchors anchors;
  anchors.AddLine(40);
  const std::string uOn = "\x1b\x2d\x01", uOff("\x1b\x2d\x00", 3);
  const std::string line = "j := finder" + uOn + "{PG 13}" + uOff + "(x) + gone" + uOn + "{PG  2}" + uOff;
  EXPECT_EQ(Html(kBuiltIn, line, facts, anchors, {1, 2}),
            "j := finder<a class=\"pg\" href=\"#L40\">{PG 13}</a>(x) + gone<u>{PG  2}</u>");
  // Its page serves when the heading line is not listed; text that is no page
  // reference takes none of the references.
  anchors.AddPage(2);
  EXPECT_EQ(Html(kBuiltIn, uOn + "note" + uOff + " gone" + uOn + "{PG  2}" + uOff, facts, anchors, {2}),
            "<u>note</u> gone<a class=\"pg\" href=\"#P2\">{PG  2}</a>");
}

TEST(HtmlText, SpansLeadToTheirLinesWithoutTheBlanksBeforeANumber) {
  ListingFacts facts;
  facts.links.push_back(LinkSpan{0, 4, 12, 0});    // "NAME"
  facts.links.push_back(LinkSpan{10, 6, 30, 0});   // "    30"
  facts.links.push_back(LinkSpan{16, 6, 99, 0});   // "    99", a line not listed
  Anchors anchors;
  anchors.AddLine(12);
  anchors.AddLine(30);
  EXPECT_EQ(Html(kBuiltIn, "NAME      " "    30" "    99", facts, anchors),
            "<a href=\"#L12\">NAME</a>          <a href=\"#L30\">30</a>    99");
}

}  // namespace
}  // namespace corvex
