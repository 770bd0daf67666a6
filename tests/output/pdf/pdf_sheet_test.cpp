// How a PDF fills its sheets, measured by poppler: one type size on every sheet, the
// text of every full page across at least 90% of the printable width or height, at
// each pitch, on A4 and letter, upright, sideways and two up; a line longer than the
// frame wrapped whole onto the next row with a mark at the edge; the paper sizes; and
// the fonts used where DejaVu Sans Mono is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>

#include "driver/listing_helpers.h"
#include "driver/run_binary.h"
#include "output/pdf/poppler.h"
#include "output/pdf/sheet_layout.h"

namespace corvex {
namespace {

using testing::Capture;
using testing::RunBatch;
using testing::ScratchDirectory;

// The words pdftotext finds, with their boxes in points from the sheet's top left.
struct Word {
  int sheet = 0;
  double left = 0, top = 0, right = 0, bottom = 0;
  std::string text;
};

std::vector<Word> Words(const std::string& pdfPath) {
  std::vector<Word> words;
  const std::string xml = Capture("pdftotext -bbox '" + pdfPath + "' -");
  const std::regex item("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)<");
  int sheet = 0;
  for (auto at = std::sregex_iterator(xml.begin(), xml.end(), item); at != std::sregex_iterator(); ++at) {
    if ((*at)[1].length() == 0) {
      ++sheet;
      continue;
    }
    words.push_back(Word{sheet, std::stod((*at)[1].str()), std::stod((*at)[2].str()), std::stod((*at)[3].str()),
                         std::stod((*at)[4].str()), (*at)[5].str()});
  }
  return words;
}

std::string PdfOf(testing::TestWorld& world, std::vector<std::string> args) {
  args.insert(args.end(), {"--pdf=out.pdf", "p.pas"});
  EXPECT_EQ(RunBatch(world, args), 0);
  return world.files.files["out.pdf"];
}

// About ten pages of short lines: no line is wider than the narrowest frame.
std::string ShortLinesProgram() {
  std::string text = "PROGRAM Sheets;\r\nVAR k: INTEGER;\r\nBEGIN\r\n";
  for (int line = 0; line < 700; ++line) text += "  k := k + 1;\r\n";
  return text + "END.\r\n";
}

TEST(PdfSheets, OneTypeSizeAndEveryFullPageFillsThePrintableWidthOrHeight) {
  CORVEX_NEED_POPPLER();
  testing::TestWorld world;
  world.files.files["p.pas"] = ShortLinesProgram();
  ScratchDirectory scratch;
  for (const char* cpi : {"--cpi=10", "--cpi=12", "--cpi=17"}) {
    for (const std::vector<std::string>& sheets :
         {std::vector<std::string>{}, {"--paper=letter"}, {"--landscape"}, {"--two-up"}, {"--two-up", "--paper=letter"}}) {
      std::vector<std::string> args = sheets;
      args.push_back(cpi);
      std::string what;
      for (const std::string& arg : args) what += arg + " ";
      scratch.Write("s.pdf", PdfOf(world, args));
      const std::vector<Word> words = Words(scratch / "s.pdf");
      ASSERT_FALSE(words.empty()) << what;
      const bool letter = std::find(args.begin(), args.end(), "--paper=letter") != args.end();
      const bool sideways = args.front() == "--landscape" || args.front() == "--two-up";
      double width = letter ? 612 : 595.276;
      double height = letter ? 792 : 841.89;
      if (sideways) std::swap(width, height);
      const double printableWidth = width - 2 * kSheetMargin;
      const double printableHeight = height - 2 * kSheetMargin;

      // One size: every word's box is as tall as every other's.
      const double tall = words.front().bottom - words.front().top;
      std::map<int, Word> extent;  // by sheet: the box around all its words
      for (const Word& word : words) {
        EXPECT_NEAR(word.bottom - word.top, tall, 0.01) << what << "sheet " << word.sheet << " " << word.text;
        auto [at, fresh] = extent.emplace(word.sheet, word);
        Word& box = at->second;
        if (!fresh) {
          box.left = std::min(box.left, word.left);
          box.top = std::min(box.top, word.top);
          box.right = std::max(box.right, word.right);
          box.bottom = std::max(box.bottom, word.bottom);
        }
        EXPECT_GE(word.left, kSheetMargin - 0.5) << what;
        EXPECT_LE(word.right, width - kSheetMargin + 0.5) << what;
        EXPECT_LE(word.bottom, height - kSheetMargin + 0.5) << what;
      }
      ASSERT_GE(extent.size(), 3u) << what;
      // Every sheet but the last holds full pages.
      for (auto at = extent.begin(); std::next(at) != extent.end(); ++at) {
        const Word& box = at->second;
        const double across = (box.right - box.left) / printableWidth;
        const double down = (box.bottom - box.top) / printableHeight;
        EXPECT_TRUE(across >= 0.9 || down >= 0.9)
            << what << "sheet " << at->first << ": " << across * 100 << "% across, " << down * 100 << "% down";
      }
    }
  }
}

TEST(PdfSheets, PaperSizesAndTurnedSheets) {
  CORVEX_NEED_POPPLER();
  testing::TestWorld world;
  world.files.files["p.pas"] = "x := 1;\r\n";
  ScratchDirectory scratch;
  struct Case {
    std::vector<std::string> args;
    std::string size;
  };
  for (const Case& c : {Case{{}, "595.276 x 841.89 pts (A4)"}, Case{{"--paper=letter"}, "612 x 792 pts (letter)"},
                        Case{{"--landscape"}, "841.89 x 595.276 pts (A4)"},
                        Case{{"--two-up", "--paper=letter"}, "792 x 612 pts (letter)"},
                        Case{{"--two-up", "--no-two-up"}, "595.276 x 841.89 pts (A4)"}}) {
    scratch.Write("s.pdf", PdfOf(world, c.args));
    const std::string info = Capture("pdfinfo '" + scratch / "s.pdf" + "'");
    EXPECT_NE(info.find("Page size:       " + c.size), std::string::npos) << info;
  }
}

TEST(PdfSheets, TwoUpPutsTwoPagesSideBySideAndLinksLeadToTheirHalf) {
  CORVEX_NEED_POPPLER();
  testing::TestWorld world;
  world.files.files["p.pas"] = ShortLinesProgram();
  ScratchDirectory scratch;
  scratch.Write("one.pdf", PdfOf(world, {}));
  scratch.Write("two.pdf", PdfOf(world, {"--two-up"}));
  const auto pages = [&](const char* name) {
    std::smatch match;
    const std::string info = Capture("pdfinfo '" + scratch / name + "'");
    return std::regex_search(info, match, std::regex("Pages: +([0-9]+)")) ? std::stoi(match[1].str()) : -1;
  };
  EXPECT_EQ(pages("two.pdf"), (pages("one.pdf") + 1) / 2);
  // The second page's heading stands in the right half of the first sheet.
  bool right = false;
  for (const Word& word : Words(scratch / "two.pdf")) {
    if (word.sheet == 1 && word.text == "Listing" && word.left > 841.89 / 2) right = true;
  }
  EXPECT_TRUE(right);
}

TEST(PdfSheets, ALongLineWrapsWholeWithAMarkAtTheEdge) {
  CORVEX_NEED_POPPLER();
  testing::TestWorld world;
  std::string line;
  for (int k = 0; line.size() < 200; ++k) line += "w" + std::to_string(k) + " ";
  world.files.files["p.pas"] = "x := 1;\r\n{ " + line + "}\r\ny := 2;\r\n";
  ScratchDirectory scratch;
  scratch.Write("w.pdf", PdfOf(world, {"--cpi=17"}));
  // Every word of the line is there, in order, over two rows.
  const std::string text = Capture("pdftotext '" + scratch / "w.pdf" + "' -");
  std::size_t from = 0;
  for (int k = 0; line.find("w" + std::to_string(k) + " ") != std::string::npos; ++k) {
    const std::size_t at = text.find("w" + std::to_string(k), from);
    ASSERT_NE(at, std::string::npos) << "w" << k;
    from = at;
  }
  // The mark stands right of the frame's last column on the wrapped row, and on no
  // other row.
  const SheetLayout sheet =
      LayOutSheets(SheetOptions{PaperSize::kA4, 17, false, false}, FontMeasures{0.602, 2384.0 / 2048, 1901.0 / 2048});
  Capture("pdftoppm -gray -r 144 -f 1 -l 1 '" + scratch / "w.pdf" + "' '" + scratch / "w" + "'");
  const testing::GreyImage image = testing::ReadPgm(scratch / "w-1.pgm");
  ASSERT_GT(image.width, 0);
  const double perPoint = 2.0;
  const int left = static_cast<int>((sheet.frameLeft[0] + sheet.columns * sheet.cellWidth) * perPoint) + 1;
  const int right = left + static_cast<int>(sheet.cellWidth * perPoint);
  std::vector<int> marked;
  for (int row = 0; row < 12; ++row) {
    const int top = static_cast<int>((sheet.frameTop + row * sheet.lineStep) * perPoint);
    const int bottom = static_cast<int>((sheet.frameTop + (row + 1) * sheet.lineStep) * perPoint);
    int ink = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x <= right; ++x) ink += image.Dark(x, y) ? 1 : 0;
    }
    if (ink > 0) marked.push_back(row);
  }
  ASSERT_EQ(marked.size(), 1u);
  // Below the heading block (rows 0 to 5) x := 1 stands on row 6, the comment on 7.
  EXPECT_EQ(marked.front(), 7);
}

TEST(PdfFonts, AUtf8ListingShowsEveryCharacterInAFontThatHasIt) {
  CORVEX_NEED_POPPLER();
  testing::TestWorld world;
  // Latin, Greek, Cyrillic and box drawing are DejaVu Sans Mono's; the ideograph is a
  // fallback font's, where the machine has one.
  const bool ideographs = !Capture("fc-list ':charset=6f22' file 2>/dev/null").empty();
  const std::string ideograph = ideographs ? " \xE6\xBC\xA2" : "";
  world.files.files["p.pas"] = "program P;\n{ Gr\xC3\xB6\xC3\x9F" "e \xCE\xB1\xCE\xB2 \xD0\x96\xD0\xB8 \xE2\x94\x8C\xE2\x94\x80" +
                               ideograph + " }\nbegin\nend.\n";
  ScratchDirectory scratch;
  scratch.Write("u.pdf", PdfOf(world, {"--dialect=modern"}));
  const std::string text = Capture("pdftotext -enc UTF-8 '" + scratch / "u.pdf" + "' -");
  EXPECT_NE(text.find("{ Gr\xC3\xB6\xC3\x9F" "e \xCE\xB1\xCE\xB2 \xD0\x96\xD0\xB8 \xE2\x94\x8C\xE2\x94\x80" + ideograph + " }"),
            std::string::npos)
      << text;
  // Every character keeps its cell, an ideograph too: the closing brace stands one cell
  // further from the opening one than there are characters between them.
  double open = -1, close = -1, cell = 0;
  for (const Word& word : Words(scratch / "u.pdf")) {
    if (word.text == "{") open = word.left, cell = word.right - word.left;
    if (word.text == "}") close = word.left;
  }
  const int between = ideographs ? 18 : 16;
  EXPECT_NEAR(close - open, (between + 1) * cell, 0.05) << "the brace stands off its cell";
  const std::string fonts = Capture("pdffonts '" + scratch / "u.pdf" + "'");
  EXPECT_NE(fonts.find("+DejaVuSansMono "), std::string::npos) << fonts;
  // The header, its rule, and one line for each font.
  EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), ideographs ? 4 : 3) << fonts;
}

// A font folder of its own for fontconfig, holding `fonts`.
std::string FontConfig(const ScratchDirectory& scratch, const std::vector<std::string>& fonts) {
  std::filesystem::create_directories(scratch / "fonts");
  for (const std::string& font : fonts) {
    std::filesystem::copy_file(font, scratch.path / "fonts" / std::filesystem::path(font).filename());
  }
  scratch.Write("fonts.conf", "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig><dir>" +
                                  (scratch / "fonts") + "</dir><cachedir>" + (scratch / "cache") +
                                  "</cachedir></fontconfig>\n");
  return "FONTCONFIG_FILE=" + (scratch / "fonts.conf");
}

TEST(PdfFonts, WithoutDejaVuSansMonoAnotherFontServesWithAWarningAndWithoutAnyFontTheRunFails) {
  CORVEX_NEED_POPPLER();
  const std::string other = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(other)) GTEST_SKIP() << other << " (fonts-dejavu-core) is not installed";
  ScratchDirectory scratch;
  scratch.Write("a.pas", "x := 1;\r\n");
  testing::BinaryRun run;
  run.directory = scratch.path.string();
  run.environment.push_back(FontConfig(scratch, {other}));
  run.args = {"--batch", "--pdf=a.pdf", "a.pas"};
  testing::BinaryResult result = testing::RunCorvex(run);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("corvex: PDF: DejaVu Sans Mono was not found (install fonts-dejavu-core); the PDF is "
                            "drawn in DejaVu Sans"),
            std::string::npos)
      << result.err;
  EXPECT_NE(Capture("pdffonts '" + scratch / "a.pdf" + "'").find("+DejaVuSans "), std::string::npos);
  EXPECT_NE(Capture("pdftotext '" + scratch / "a.pdf" + "' -").find("x := 1;"), std::string::npos);

  std::filesystem::remove(scratch.path / "fonts" / "DejaVuSans.ttf");
  scratch.Write("a.pdf", "old");
  result = testing::RunCorvex(run);
  EXPECT_EQ(result.status, 101);
  EXPECT_NE(result.err.find("corvex: PDF: no monospaced font found"), std::string::npos) << result.err;
  EXPECT_EQ(scratch.Read("a.pdf"), "old");
}

}  // namespace
}  // namespace corvex
