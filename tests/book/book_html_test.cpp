// The one HTML page of a book: every page reference a link, inside the page, to the
// line of the routine's body in whichever file it stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/listing_helpers.h"

namespace corvex::testing {
namespace {

void LoadAtlas(TestWorld& world) {
  const std::filesystem::path atlas = std::filesystem::path(CORVEX_SOURCE_DIR) / "tests/fixtures/book/atlas";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(atlas)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    world.files.files[std::filesystem::relative(entry.path(), atlas).string()] = bytes.str();
  }
}

// Every page reference of the page as "line-id -> href", in the order of the page.
std::vector<std::string> References(const std::string& html) {
  std::vector<std::string> found;
  const std::regex line("<span id=\"([^\"]+)\">(.*)</span>\n");
  const std::regex reference("<a class=\"pg\" href=\"([^\"]*)\">");
  for (auto l = std::sregex_iterator(html.begin(), html.end(), line); l != std::sregex_iterator(); ++l) {
    const std::string text = (*l)[2];
    for (auto a = std::sregex_iterator(text.begin(), text.end(), reference); a != std::sregex_iterator(); ++a) {
      found.push_back((*l)[1].str() + " -> " + (*a)[1].str());
    }
  }
  return found;
}

// The hrefs inside the page that name no id of it, and the ids given twice.
std::vector<std::string> BrokenAnchors(const std::string& html) {
  std::set<std::string> ids;
  std::vector<std::string> broken;
  const std::regex id(" id=\"([^\"]+)\"");
  for (auto at = std::sregex_iterator(html.begin(), html.end(), id); at != std::sregex_iterator(); ++at) {
    if (!ids.insert((*at)[1].str()).second) broken.push_back("twice: " + (*at)[1].str());
  }
  const std::regex href("href=\"#([^\"]+)\"");
  for (auto at = std::sregex_iterator(html.begin(), html.end(), href); at != std::sregex_iterator(); ++at) {
    if (ids.count((*at)[1].str()) == 0) broken.push_back("nowhere: " + (*at)[1].str());
  }
  return broken;
}

TEST(BookHtml, EveryReferenceLinksToTheLineOfTheBodyInItsFile) {
  TestWorld world;
  LoadAtlas(world);
  ASSERT_EQ(RunBatch(world, {"-u", "-Fu", "units", "-Fi", "inc", "--no-flow", "--html=book.html", "atlas.pas"}), 0);
  const std::string& html = world.files.files["book.html"];
  // The files are F1 atlas.pas, F2 geo.pas, F3 shapes.pas, F4 lib/report.pas and F5
  // units/tally.pas; a line's id is its number in the file's listing. The bodies stand
  // at atlas 12 ShowTotal; geo 15 Area, 20 Describe; shapes 24 TCircle.Create, 29
  // TCircle.Area, 34 Area, 39 Unitless; tally 17 Count; report 13 PrintLine, listed as
  // 15 behind the two lines of banner.inc, which its line 11 includes.
  EXPECT_EQ(References(html),
            (std::vector<std::string>{"F1L14 -> #F4L15", "F1L18 -> #F2L15", "F1L19 -> #F3L34", "F1L20 -> #F3L24",
                                      "F1L21 -> #F3L29", "F1L22 -> #F5L17", "F1L24 -> #F1L12", "F1L25 -> #F2L20",
                                      "F2L22 -> #F3L39", "F3L31 -> #F3L34", "F3L41 -> #F2L15",
                                      "F5L21 -> #F4L15"}));
  EXPECT_NE(html.find("<span id=\"F4L13\">         13    2      Banner = '&gt; ';</span>"), std::string::npos);
  EXPECT_EQ(BrokenAnchors(html), std::vector<std::string>{});
  // The contents panel: the files at their first pages, every body by name with its file.
  for (const char* entry : {"<li><a href=\"#P3\">geo.pas</a><span class=\"pg\">p.&nbsp;3</span></li>",
                            "<li><a href=\"#F3L29\">TCIRCLE.AREA</a><span class=\"pg\">shapes.pas, p.&nbsp;4</span></li>",
                            "<li><a href=\"#F4L15\">PRINTLINE</a><span class=\"pg\">lib/report.pas, p.&nbsp;5</span></li>"}) {
    EXPECT_NE(html.find(entry), std::string::npos) << entry;
  }
}

TEST(BookHtml, AReferenceToAPageNotWrittenIsNoLink) {
  TestWorld world;
  LoadAtlas(world);
  // Page 4 alone: shapes.pas.
  ASSERT_EQ(RunBatch(world, {"-u", "-Fu", "units", "-Fi", "inc", "--no-flow", "--no-cross-index", "--start-page=4",
                             "--end-page=4", "--html=four.html", "atlas.pas"}),
            0);
  const std::string& html = world.files.files["four.html"];
  EXPECT_EQ(References(html), (std::vector<std::string>{"F3L31 -> #F3L34"}));
  EXPECT_NE(html.find("<span id=\"F3L41\">"), std::string::npos);
  EXPECT_EQ(BrokenAnchors(html), std::vector<std::string>{});
}

}  // namespace
}  // namespace corvex::testing
