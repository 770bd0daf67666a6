// Listings written as PDF, read back with poppler: one PDF page for each printed page,
// the printed text in order, bold, underline and bars where the listing puts them,
// reproducible bytes, and the refusals. How the sheets are filled is
// pdf_sheet_test.cpp's, the links and the outline pdf_links_test.cpp's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

#include "driver/listing_helpers.h"
#include "driver/run_binary.h"
#include "output/pdf/pdf_readback.h"
#include "output/pdf/poppler.h"
#include "output/pdf/sheet_layout.h"
#include "platform/cp437.h"
#include "support/golden_cases.h"

namespace corvex {
namespace {

namespace fs = std::filesystem;
using testing::Capture;
using testing::PrintedLines;
using testing::RunBatch;
using testing::ScratchDirectory;
using testing::Listed;
using testing::ListBoth;
using testing::LoadExample;
using testing::LoadFolder;
using testing::PageTexts;
using testing::PdfInfoLine;
using testing::PdfPages;
using testing::PdfTexts;
using testing::Squeezed;
using testing::Utf8;
using testing::ExpectedTexts;

class GoldenAsPdf : public ::testing::TestWithParam<std::string> {};

// The golden listing, printed: a PDF page for each page (and one more where a page's
// wrapped lines fill its sheet), and on each the printed lines in order, codes taken
// out, wrapped at the frame's width, and the bar characters as their glyphs. The
// golden with a printer definition of its own shows that its codes, not the built-in
// ones, are read.
TEST_P(GoldenAsPdf, OnePagePerListingPageAndTheListingsLines) {
  CORVEX_NEED_POPPLER();
  const fs::path folder = testing::GoldenFolder(GetParam());
  testing::TestWorld world;
  world.clock = FixedClock(CalendarFromEpoch(0));
  std::vector<std::string> args;
  testing::LoadGoldenCase(world, GetParam(), args);
  args.push_back("input.pas");
  const Listed listed = ListBoth(world, args);
  ASSERT_EQ(listed.status, 0);
  EXPECT_EQ(listed.listing, testing::ReadFileBytes((folder / "expected.lst").string()));

  ScratchDirectory scratch;
  scratch.Write("out.pdf", listed.pdf);
  const PageTexts expected = ExpectedTexts(listed.listing, listed.codes, listed.sheet);
  EXPECT_EQ(PdfPages(scratch / "out.pdf"), static_cast<int>(expected.size()));
  const PageTexts shown = PdfTexts(scratch / "out.pdf");
  ASSERT_EQ(shown.size(), expected.size());
  for (std::size_t p = 0; p < expected.size(); ++p) {
    EXPECT_EQ(shown[p], expected[p]) << "page " << p + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenAsPdf, ::testing::ValuesIn(testing::GoldenCases()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenAsPdf);

// Where a character of the first page stands at 17 characters per inch on A4, in
// DejaVu Sans Mono (an advance of 1233 and a line of 2384, 1901 above the baseline, in
// 2048ths of an em), in pixels of a rendering at 288 dots per inch (4 a point).
constexpr double kPixelsPerPoint = 4.0;
constexpr double kMarginPoints = 10.0 / 25.4 * 72.0;
const FontMeasures kDejaVu{0.602, 2384.0 / 2048, 1901.0 / 2048};
const SheetLayout kSheet = LayOutSheets(SheetOptions{PaperSize::kA4, 17, false, false}, kDejaVu);
int CellLeft(int column) {
  return static_cast<int>((kSheet.frameLeft[0] + column * kSheet.cellWidth) * kPixelsPerPoint);
}
int CellRight(int column) { return CellLeft(column + 1) - 1; }
int RowTop(int row) { return static_cast<int>((kSheet.frameTop + row * kSheet.lineStep) * kPixelsPerPoint); }
int Baseline(int row) {
  return static_cast<int>((kSheet.frameTop + row * kSheet.lineStep + kDejaVu.ascender * kSheet.height) *
                          kPixelsPerPoint);
}

// How dark an area is: the sum of each pixel's darkness, 0 for white.
long Darkness(const testing::GreyImage& image, int left, int top, int right, int bottom) {
  long dark = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (x >= 0 && y >= 0 && x < image.width && y < image.height) {
        dark += 255 - image.pixels[static_cast<std::size_t>(y) * image.width + x];
      }
    }
  }
  return dark;
}

int InkIn(const testing::GreyImage& image, int left, int top, int right, int bottom) {
  int ink = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) ink += image.Dark(x, y) ? 1 : 0;
  }
  return ink;
}

// The line and column of the first `text` on the first page, after the codes.
std::pair<int, int> Find(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
  for (int row = from; row < static_cast<int>(lines.size()); ++row) {
    const std::size_t at = lines[row].find(text);
    if (at != std::string::npos) return {row, static_cast<int>(at)};
  }
  return {-1, -1};
}

TEST(PdfPixels, BoldUnderlineAndBarsStandWhereTheListingPutsThem) {
  CORVEX_NEED_POPPLER();
  testing::TestWorld world;
  world.files.files["p.pas"] =
      "PROGRAM P;\r\nPROCEDURE Q;\r\nBEGIN\r\nEND;\r\nBEGIN\r\n  Q; x := 1; { BEGIN }\r\n"
      "  x := 2;\r\nEND.\r\n";
  const Listed listed = ListBoth(world, {"--hilite", "--no-cross-index", "p.pas"});
  ASSERT_EQ(listed.status, 0);
  const std::vector<std::string> lines = PrintedLines(listed.listing, listed.codes).at(0);
  ScratchDirectory scratch;
  scratch.Write("p.pdf", listed.pdf);
  Capture("pdftoppm -gray -r 288 -f 1 -l 1 '" + scratch / "p.pdf" + "' '" + scratch / "page" + "'");
  const testing::GreyImage image = testing::ReadPgm(scratch / "page-1.pgm");
  ASSERT_GT(image.width, 0) << "no rendering of page 1";

  // The hilited BEGIN is bold: more ink than the same word in the comment, not marked.
  const auto [boldRow, boldColumn] = Find(lines, "BEGIN");
  const auto [plainRow, plainColumn] = Find(lines, "{ BEGIN }");
  ASSERT_GE(boldRow, 0);
  ASSERT_GE(plainRow, 0);
  const long bold = Darkness(image, CellLeft(boldColumn), RowTop(boldRow), CellRight(boldColumn + 4),
                             RowTop(boldRow + 1));
  const long plain = Darkness(image, CellLeft(plainColumn + 2), RowTop(plainRow),
                              CellRight(plainColumn + 6), RowTop(plainRow + 1));
  EXPECT_GT(plain, 0);
  EXPECT_GT(bold, plain * 5 / 4) << "bold " << bold << ", plain " << plain;

  // The page reference is underlined from its first to its last character: a pixel
  // row below the baseline is inked across it, and nothing is on that row under the
  // plain text beside it.
  const auto [referenceRow, referenceColumn] = Find(lines, "{PG");
  ASSERT_GE(referenceRow, 0);
  const int referenceEnd = static_cast<int>(lines[referenceRow].find('}', referenceColumn));
  const int width = CellRight(referenceEnd) - CellLeft(referenceColumn) + 1;
  int under = -1;
  int stroke = 0;
  for (int y = Baseline(referenceRow) + 1; y < RowTop(referenceRow + 1); ++y) {
    const int ink = InkIn(image, CellLeft(referenceColumn), y, CellRight(referenceEnd), y);
    if (ink > stroke) {
      stroke = ink;
      under = y;
    }
  }
  EXPECT_GT(stroke, width * 9 / 10) << "the underline covers " << stroke << " of " << width;
  const auto [xRow, xColumn] = Find(lines, "x := 1", referenceRow);
  EXPECT_EQ(InkIn(image, CellLeft(xColumn), under, CellRight(xColumn + 5), under), 0);

  // The bars: a corner where Q's BEGIN opens a block, and an unbroken vertical bar
  // through the whole height of each line inside the main program's block.
  const int barColumn = 6 + 10;
  const auto [openRow, openColumn] = Find(lines, "BEGIN");
  EXPECT_EQ(static_cast<unsigned char>(lines[openRow][barColumn]), 0xDA);
  const int middle = (CellLeft(barColumn) + CellRight(barColumn)) / 2;
  const auto [insideRow, insideColumn] = Find(lines, "x := 2");
  ASSERT_EQ(static_cast<unsigned char>(lines[insideRow][barColumn]), 0xB3);
  for (const int row : {insideRow - 1, insideRow}) {
    for (int y = RowTop(row); y < RowTop(row + 1); ++y) {
      EXPECT_TRUE(image.Dark(middle, y) || image.Dark(middle - 1, y) || image.Dark(middle + 1, y))
          << "the bar is broken at line " << row << ", pixel row " << y;
    }
  }
  // Left of the bar's column, inside the prefix blanks, nothing is drawn.
  EXPECT_EQ(InkIn(image, CellLeft(barColumn - 2), RowTop(insideRow), CellRight(barColumn - 1),
                  RowTop(insideRow + 1) - 1),
            0);
}

TEST(PdfOutput, TheSameRunGivesTheSameBytesAndADateFromTheClock) {
  CORVEX_NEED_POPPLER();
  testing::TestWorld world;
  LoadExample(world);
  const Listed first = ListBoth(world, {"--flow", "inventory.pas"});
  const Listed second = ListBoth(world, {"--flow", "inventory.pas"});
  EXPECT_EQ(first.pdf.rfind("%PDF-", 0), 0u);
  EXPECT_TRUE(first.pdf == second.pdf);
  ScratchDirectory scratch;
  scratch.Write("a.pdf", first.pdf);
  EXPECT_NE(PdfInfoLine(scratch / "a.pdf", "CreationDate:").find("Aug 18 09:15:22 1986"), std::string::npos);
  EXPECT_EQ(PdfInfoLine(scratch / "a.pdf", "Title:"), "inventory.pas");
}

TEST(PdfOutput, WithSourceDateEpochTwoRunsOfTheProgramWriteTheSameBytes) {
  CORVEX_NEED_POPPLER();
  ScratchDirectory scratch;
  for (const char* name : {"inventory.pas", "stock.inc"}) {
    scratch.Write(name, testing::ReadFileBytes((fs::path(CORVEX_SOURCE_DIR) / "examples" / name).string()));
  }
  testing::BinaryRun run;
  run.directory = scratch.path.string();
  run.environment = {"PATH=/usr/bin:/bin", "SOURCE_DATE_EPOCH=1000000000"};
  run.args = {"--batch", "--pdf=one.pdf", "inventory.pas"};
  ASSERT_EQ(testing::RunCorvex(run).status, 0);
  ::sleep(1);
  run.args = {"--batch", "--pdf=two.pdf", "inventory.pas"};
  ASSERT_EQ(testing::RunCorvex(run).status, 0);
  EXPECT_TRUE(scratch.Read("one.pdf") == scratch.Read("two.pdf"));
  EXPECT_NE(PdfInfoLine(scratch / "one.pdf", "CreationDate:").find("Sep 9 01:46:40 2001"), std::string::npos);
}

TEST(PdfOutput, PrintAsPdfSendsTheDocumentToThePrinter) {
  testing::TestWorld world;
  world.files.files["a.pas"] = "x := 1;\r\n";
  ASSERT_EQ(RunBatch(world, {"--print-as=pdf", "a.pas"}), 0);
  EXPECT_EQ(world.devices.printerBytes.rfind("%PDF-", 0), 0u);
  EXPECT_NE(world.devices.printerBytes.find("%%EOF"), std::string::npos);
  // --pdf names a disk file whatever its name ends in.
  ASSERT_EQ(RunBatch(world, {"--pdf=listing", "a.pas"}), 0);
  EXPECT_EQ(world.files.files["listing"].rfind("%PDF-", 0), 0u);
}

TEST(PdfOutput, AFailedWriteEndsTheRunWithItsErrorAndKeepsTheOldFile) {
  testing::TestWorld world;
  LoadExample(world);
  world.files.files["out.pdf"] = "old";
  world.files.failWritesAfter = 2000;
  EXPECT_EQ(RunBatch(world, {"-o", "out.pdf", "inventory.pas"}), 101);
  EXPECT_EQ(world.files.files["out.pdf"], "old");
  // The reason of the file's failure is told, as for a listing of printer bytes.
  ASSERT_FALSE(world.devices.errorLines.empty());
  EXPECT_EQ(world.devices.errorLines.front(), "corvex: out.pdf: No space left on device");
}

TEST(PdfOutput, ThePrinterDefinitionsNameIsRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  for (const Case& c : {
           Case{{"-o", "corvex.pdf"}, "option '-o' names corvex.pdf, the printer definition file"},
           Case{{"--pdf=corvex.pdf"}, "option '--pdf' names corvex.pdf"},
           Case{{"--output=lists/CORVEX.PDF"}, "option '--output' names lists/CORVEX.PDF"},
           Case{{"--pdf="}, "option '--pdf' needs a file name"},
           Case{{"--print-as=ps"}, "option '--print-as' needs raw or pdf"},
           Case{{"--paper=a3"}, "option '--paper' needs a4 or letter"},
           Case{{"--pdf=a.pdf", "-o", "b.lst"}, "options '--pdf' and '--output' both name the output file"},
           Case{{"--html=a.html", "--pdf=b.pdf"}, "options '--html' and '--pdf' both name the output file"},
       }) {
    CommandLine line;
    std::string error;
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--batch");
    args.push_back("a.pas");
    EXPECT_FALSE(ParseCommandLine(args, &line, &error)) << c.args[0];
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
  // Typed on the form (or given past the command line), the name fails at the open, and
  // an old corvex.pdf stays as it was.
  testing::TestWorld world;
  world.files.files["a.pas"] = "x\r\n";
  world.files.files["CORVEX.PDF"] = "old";
  auto ctx = world.NewRun();
  ctx->commandLine.batch = true;
  ctx->commandLine.file = "a.pas";
  ctx->commandLine.output = "CORVEX.PDF";
  EXPECT_EQ(RunListing(*ctx), 5);
  EXPECT_EQ(world.files.files["CORVEX.PDF"], "old");
}

TEST(PdfOutput, TheProgramRefusesTheDefinitionsNameAndAnUnknownPrintFormat) {
  ScratchDirectory scratch;
  scratch.Write("a.pas", "x\r\n");
  scratch.Write("corvex.pdf", "old");
  testing::BinaryRun run;
  run.directory = scratch.path.string();
  run.args = {"--batch", "--pdf=corvex.pdf", "a.pas"};
  testing::BinaryResult result = testing::RunCorvex(run);
  EXPECT_EQ(result.status, 64);
  EXPECT_NE(result.err.find("printer definition"), std::string::npos) << result.err;
  EXPECT_EQ(scratch.Read("corvex.pdf"), "old");
  run.args = {"--batch", "-o", "a.lst", "a.pas"};
  run.environment.push_back("CORVEX_PRINT_AS=postscript");
  result = testing::RunCorvex(run);
  EXPECT_EQ(result.status, 64);
  EXPECT_NE(result.err.find("CORVEX_PRINT_AS must be raw or pdf"), std::string::npos) << result.err;
}

TEST(PdfOutput, PrintAsFromTheEnvironmentReachesThePrinterCommand) {
  ScratchDirectory scratch;
  scratch.Write("a.pas", "x\r\n");
  testing::BinaryRun run;
  run.directory = scratch.path.string();
  run.environment = {"PATH=/usr/bin:/bin", "SOURCE_DATE_EPOCH=0", "CORVEX_PRINT_AS=pdf",
                     "CORVEX_PRINTER=cat > printed"};
  run.args = {"--batch", "--print", "a.pas"};
  ASSERT_EQ(testing::RunCorvex(run).status, 0);
  EXPECT_EQ(scratch.Read("printed").rfind("%PDF-", 0), 0u);
  // The command line wins over the environment.
  run.args = {"--batch", "--print", "--print-as=raw", "a.pas"};
  ASSERT_EQ(testing::RunCorvex(run).status, 0);
  EXPECT_EQ(scratch.Read("printed").rfind("\x1b\x40", 0), 0u);
}

}  // namespace
}  // namespace corvex
