// The PDF of a book: its page references link to the pages of the routines in the other
// files, and its outline lists the files, each with its routines.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "book/book_fixtures.h"
#include "driver/listing_helpers.h"
#include "driver/run_binary.h"
#include "output/pdf/poppler.h"

namespace corvex::testing {
namespace {

TEST(BookPdf, ReferencesLinkAcrossFilesAndTheOutlineListsFilesThenRoutines) {
  CORVEX_NEED_POPPLER();
  TestWorld world;
  LoadBookFixture(world, "atlas");
  ASSERT_EQ(RunBatch(world, {"-u", "-Fuunits", "-Fiinc", "--no-flow", "--no-cross-index", "--pdf=book.pdf", "atlas.pas"}), 0);
  ScratchDirectory scratch;
  scratch.Write("book.pdf", world.files.files["book.pdf"]);
  const std::string xml = Capture("pdftohtml -xml -i -q -stdout '" + (scratch.path / "book.pdf").string() + "'");

  // Every reference links to the page it names, whether that page comes before or
  // after it, and that page holds the heading of the routine it calls: of the fixture's
  // twelve, eight lead forward (from atlas.pas into the units listed after it, and
  // from geo.pas to shapes.pas).
  std::vector<int> targets;
  const std::regex link("<a href=\"[^\"#]*#([0-9]+)\">[^<]*?([A-Za-z_]+)\\{PG *([0-9]+)\\}[^<]*</a>");
  for (auto at = std::sregex_iterator(xml.begin(), xml.end(), link); at != std::sregex_iterator(); ++at) {
    const std::string page = (*at)[1].str();
    EXPECT_EQ(page, (*at)[3].str());
    targets.push_back(std::stoi(page));
    const std::string text = Capture("pdftotext -f " + page + " -l " + page + " -layout '" +
                                     (scratch.path / "book.pdf").string() + "' -");
    const std::regex heading("(procedure|function|constructor) +([A-Za-z_]+\\.)?" + (*at)[2].str() + "\\b",
                             std::regex::icase);
    EXPECT_TRUE(std::regex_search(text, heading)) << (*at)[2].str() << " on page " << page;
  }
  EXPECT_EQ(targets, (std::vector<int>{5, 3, 4, 4, 4, 6, 2, 3, 4, 4, 3, 5}));

  std::vector<std::string> outline;
  const std::regex item("<item page=\"([0-9]+)\">([^<]*)</item>");
  for (auto at = std::sregex_iterator(xml.begin(), xml.end(), item); at != std::sregex_iterator(); ++at) {
    outline.push_back((*at)[1].str() + " " + (*at)[2].str());
  }
  EXPECT_EQ(outline, (std::vector<std::string>{
                         "2 atlas.pas", "2 SHOWTOTAL (page 2)", "3 geo.pas", "3 AREA (page 3)",
                         "3 DESCRIBE (page 3)", "4 shapes.pas", "4 TCIRCLE.CREATE (page 4)", "4 TCIRCLE.AREA (page 4)",
                         "4 AREA (page 4)", "4 UNITLESS (page 4)", "5 lib/report.pas", "5 PRINTLINE (page 5)",
                         "6 units/tally.pas", "6 COUNT (page 6)"}));
}

}  // namespace
}  // namespace corvex::testing
