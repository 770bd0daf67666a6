// The PDF of a book: its page references link to the pages of the routines in the other
// files, and its outline lists the files, each with its routines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "driver/listing_helpers.h"
#include "driver/run_binary.h"
#include "output/pdf/poppler.h"

namespace corvex::testing {
namespace {

TEST(BookPdf, ReferencesLinkAcrossFilesAndTheOutlineListsFilesThenRoutines) {
  CORVEX_NEED_POPPLER();
  TestWorld world;
  const std::filesystem::path atlas = std::filesystem::path(CORVEX_SOURCE_DIR) / "tests/fixtures/book/atlas";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(atlas)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    world.files.files[std::filesystem::relative(entry.path(), atlas).string()] = bytes.str();
  }
  ASSERT_EQ(RunBatch(world, {"-u", "-Fuunits", "--no-flow", "--no-cross-index", "--pdf=book.pdf", "atlas.pas"}), 0);
  ScratchDirectory scratch;
  scratch.Write("book.pdf", world.files.files["book.pdf"]);
  const std::string xml = Capture("pdftohtml -xml -i -q -stdout '" + (scratch.path / "book.pdf").string() + "'");

  // Each reference that names a page already drawn links to it (the PDF's links lead
  // back, to the page drawn or an earlier one): of the fixture's twelve, ShowTotal's on
  // its own page, Shapes.Area's in shapes.pas, Geo.Area's from shapes.pas back to
  // geo.pas and PrintLine's from tally.pas back to report.pas.
  std::vector<int> targets;
  const std::regex link("<a href=\"[^\"#]*#([0-9]+)\">[^<]*\\{PG *([0-9]+)\\}[^<]*</a>");
  for (auto at = std::sregex_iterator(xml.begin(), xml.end(), link); at != std::sregex_iterator(); ++at) {
    EXPECT_EQ((*at)[1].str(), (*at)[2].str());
    targets.push_back(std::stoi((*at)[1].str()));
  }
  EXPECT_EQ(targets, (std::vector<int>{2, 4, 3, 5}));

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
