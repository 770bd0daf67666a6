// Listings written as PDF, read back with poppler: one PDF page for each printed page,
// the printed text in order, bold, underline and bars where the listing puts them,
// links and outline, reproducible bytes, and the refusals. How the sheets are filled
// is pdf_sheet_test.cpp's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

#include "driver/listing_helpers.h"
#include "driver/run_binary.h"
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

// Blank runs made one blank, and none at either end: pdftotext places words by where
// they stand, not by the blanks between them.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' || c == '\t') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string Utf8(const std::string& cp437) {
  std::string text;
  for (const char c : cp437) text.append(Cp437Glyph(static_cast<unsigned char>(c)));
  return text;
}

// Each sheet's non-empty lines, squeezed.
using PageTexts = std::vector<std::vector<std::string>>;

// The printed lines as the sheets show them: a line longer than the frame's columns
// goes on in the rows below, and when a line no longer fits in the frame's rows the
// page goes on on the next sheet from that line on.
PageTexts ExpectedTexts(const std::string& listing, const PrinterCodes& codes, const SheetLayout& sheet) {
  const auto columns = static_cast<std::size_t>(sheet.columns);
  PageTexts pages;
  for (const auto& page : PrintedLines(listing, codes)) {
    pages.emplace_back();
    std::size_t taken = 0;  // rows of the page on the sheets before this one, and wrapped rows
    for (std::size_t row = 0, below = 0; row < page.size(); ++row) {
      const std::string line = page[row].substr(0, page[row].find_last_not_of(' ') + 1);
      if (line.empty()) continue;
      const std::size_t pieces = (line.size() + columns - 1) / columns;
      const std::size_t at = row + below - taken;
      if (at + pieces > static_cast<std::size_t>(sheet.rows) && at > 0) {
        pages.emplace_back();
        taken += at;
      }
      for (std::size_t k = 0; k < pieces; ++k) {
        const std::string text = Squeezed(Utf8(line.substr(k * columns, columns)));
        if (!text.empty()) pages.back().push_back(text);
      }
      below += pieces - 1;
    }
  }
  return pages;
}

SheetLayout SheetsOf(const ListingOptions& options) {
  return LayOutSheets(SheetOptions{options.paper, options.charsPerInch, options.landscape, options.twoUp},
                      FontMeasures{});
}

PageTexts PdfTexts(const std::string& pdfPath) {
  PageTexts pages;
  std::vector<std::string> pieces =
      testing::SplitOn(Capture("pdftotext -layout -enc UTF-8 '" + pdfPath + "' -"), '\f');
  if (!pieces.empty() && pieces.back().find_first_not_of(" \n") == std::string::npos) pieces.pop_back();
  for (const std::string& piece : pieces) {
    pages.emplace_back();
    for (const std::string& line : testing::SplitOn(piece, '\n')) {
      const std::string text = Squeezed(line);
      if (!text.empty()) pages.back().push_back(text);
    }
  }
  return pages;
}

int PdfPages(const std::string& pdfPath) {
  std::istringstream info(Capture("pdfinfo '" + pdfPath + "'"));
  for (std::string line; std::getline(info, line);) {
    if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
  }
  return -1;
}

std::string PdfInfoLine(const std::string& pdfPath, const std::string& field) {
  std::istringstream info(Capture("pdfinfo '" + pdfPath + "'"));
  for (std::string line; std::getline(info, line);) {
    if (line.rfind(field, 0) == 0) return Squeezed(line.substr(field.size()));
  }
  return "";
}

// One listing run on the in-memory machine: its printer bytes and its PDF.
struct Listed {
  int status = -1;
  std::string listing;
  std::string pdf;
  PrinterCodes codes;
  ProcedureTables procedures;
  SheetLayout sheet;
};

Listed ListBoth(testing::TestWorld& world, std::vector<std::string> args) {
  Listed listed;
  for (const bool pdf : {false, true}) {
    std::vector<std::string> all = args;
    all.insert(all.end() - 1, {"-o", pdf ? "out.pdf" : "out.lst"});
    all.insert(all.begin(), "--batch");
    auto ctx = world.NewRun();
    std::string error;
    EXPECT_TRUE(ParseCommandLine(all, &ctx->commandLine, &error)) << error;
    const int status = RunListing(*ctx);
    if (pdf) {
      listed.status = status;
      listed.pdf = world.files.files["out.pdf"];
      listed.codes = ctx->codes;
      listed.procedures = ctx->procedures;
      listed.sheet = SheetsOf(ctx->options);
    } else {
      listed.listing = world.files.files["out.lst"];
    }
  }
  return listed;
}

// Every file of `folder` in the world's working folder.
void LoadFolder(testing::TestWorld& world, const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    world.files.files[entry.path().filename().string()] = testing::ReadFileBytes(entry.path().string());
  }
}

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

// The outline entries (title, page) and the links (target page, the text linked) that
// pdftohtml reads from a PDF.
struct Navigation {
  std::vector<std::pair<std::string, int>> outline;
  std::vector<std::pair<int, std::string>> links;
};

Navigation ReadNavigation(const std::string& pdfPath) {
  Navigation found;
  const std::string xml = Capture("pdftohtml -xml -i -q -stdout '" + pdfPath + "'");
  const std::regex item("<item page=\"([0-9]+)\">([^<]*)</item>");
  for (auto at = std::sregex_iterator(xml.begin(), xml.end(), item); at != std::sregex_iterator(); ++at) {
    found.outline.emplace_back((*at)[2].str(), std::stoi((*at)[1].str()));
  }
  const std::regex link("<a href=\"[^\"#]*#([0-9]+)\">([^<]*)</a>");
  for (auto at = std::sregex_iterator(xml.begin(), xml.end(), link); at != std::sregex_iterator(); ++at) {
    found.links.emplace_back(std::stoi((*at)[1].str()), (*at)[2].str());
  }
  return found;
}

int PageOfReference(const std::string& text) {
  std::smatch match;
  const std::regex reference("\\{PG *([0-9]+)\\}");
  return std::regex_search(text, match, reference) ? std::stoi(match[1].str()) : -1;
}

// The listing page (counted from 1) that first holds `text`.
int PageHolding(const std::vector<std::vector<std::string>>& pages, const std::string& text) {
  for (std::size_t p = 0; p < pages.size(); ++p) {
    for (const std::string& line : pages[p]) {
      if (line.find(text) != std::string::npos) return static_cast<int>(p) + 1;
    }
  }
  return -1;
}

void LoadExample(testing::TestWorld& world) {
  LoadFolder(world, fs::path(CORVEX_SOURCE_DIR) / "examples");
}

TEST(PdfNavigation, ReferencesLinkToTheirPagesAndTheOutlineListsRoutinesAndReports) {
  CORVEX_NEED_POPPLER();
  testing::TestWorld world;
  LoadExample(world);
  const Listed listed = ListBoth(world, {"--flow", "--variables", "inventory.pas"});
  ASSERT_EQ(listed.status, 0);
  ScratchDirectory scratch;
  scratch.Write("inv.pdf", listed.pdf);
  const Navigation navigation = ReadNavigation(scratch / "inv.pdf");

  // pdftohtml gives a link the text beside it too; where that is a reference, its page.
  int references = 0;
  for (const auto& [target, text] : navigation.links) {
    if (PageOfReference(text) < 0) continue;
    ++references;
    EXPECT_EQ(target, PageOfReference(text)) << text;
  }
  EXPECT_GT(references, 10);
  // One link for every reference printed.
  std::size_t printed = 0;
  for (std::size_t at = 0; (at = listed.listing.find("{PG", at)) != std::string::npos; ++at) ++printed;
  const std::string xml = Capture("pdftohtml -xml -i -q -stdout '" + scratch / "inv.pdf" + "'");
  std::size_t linked = 0;
  for (std::size_t at = 0; (at = xml.find("<a href=", at)) != std::string::npos; ++at) ++linked;
  EXPECT_EQ(linked, printed);

  const auto pages = PrintedLines(listed.listing, listed.codes);
  std::vector<std::pair<std::string, int>> expected = {{"Listing of inventory.pas", 1}};
  std::vector<std::pair<int, std::string>> routines;
  for (int i = 1; i <= listed.procedures.procedureCount; ++i) {
    const ProcedureEntry& entry = listed.procedures.entries[i];
    if (entry.page > 0) routines.emplace_back(entry.page, entry.name);  // not a superseded one
  }
  std::sort(routines.begin(), routines.end());
  for (const auto& [page, name] : routines) {
    expected.emplace_back(name + " (page " + std::to_string(page) + ")", page);
  }
  const int crossReference = PageHolding(pages, "Cross Reference List");
  const int variables = PageHolding(pages, "Variable name");
  // The flow diagram begins on the page after the program's last line.
  const int flow = PageHolding(pages, "END.") + 1;
  EXPECT_LT(flow, crossReference);
  expected.insert(expected.end(),
                  {{"Flow diagram", flow}, {"Cross Reference List", crossReference}, {"Variable index", variables}});
  // Routines on one page stand in the order of their headings, not by name: compare sets
  // of each page's routines, and the whole in page order.
  auto sorted = navigation.outline;
  std::stable_sort(sorted.begin() + 1, sorted.end() - 3,
                   [](const auto& a, const auto& b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
  auto wanted = expected;
  std::stable_sort(wanted.begin() + 1, wanted.end() - 3,
                   [](const auto& a, const auto& b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
  EXPECT_EQ(sorted, wanted);
}

TEST(PdfNavigation, WithALaterStartingPageLinksCountPdfPagesFromIt) {
  CORVEX_NEED_POPPLER();
  testing::TestWorld world;
  LoadExample(world);
  const Listed listed = ListBoth(world, {"--start-page=2", "--no-cross-index", "inventory.pas"});
  ASSERT_EQ(listed.status, 0);
  ScratchDirectory scratch;
  scratch.Write("inv.pdf", listed.pdf);
  const Navigation navigation = ReadNavigation(scratch / "inv.pdf");
  int references = 0;
  for (const auto& [target, text] : navigation.links) {
    if (PageOfReference(text) < 0) continue;
    ++references;
    // Listing page 1 is not in the document: a reference to it links nowhere.
    EXPECT_GE(PageOfReference(text), 2) << text;
    EXPECT_EQ(target, PageOfReference(text) - 1) << text;
  }
  EXPECT_GT(references, 5);
  for (const auto& [title, page] : navigation.outline) {
    EXPECT_EQ(title.find("(page 1)"), std::string::npos) << title;
    EXPECT_GE(page, 1);
  }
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
