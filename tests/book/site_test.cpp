// The HTML site of a book on the in-memory machine: the fixture project.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "book/book_fixtures.h"
#include "driver/listing_helpers.h"

namespace corvex::testing {
namespace {

// Every link of a file's page as "line name -> href".
std::vector<std::string> Links(const std::string& html) {
  std::vector<std::string> links;
  const std::regex line("<span class=\"l[^\"]*\" id=\"L([0-9]+)\">(.*?)</span>");
  const std::regex link("<a href=\"([^\"]*)\">([^<]*)</a>");
  for (auto l = std::sregex_iterator(html.begin(), html.end(), line); l != std::sregex_iterator(); ++l) {
    const std::string text = (*l)[2];
    for (auto a = std::sregex_iterator(text.begin(), text.end(), link); a != std::sregex_iterator(); ++a) {
      links.push_back((*l)[1].str() + " " + (*a)[2].str() + " -> " + (*a)[1].str());
    }
  }
  return links;
}

// The links every page of the fixture's site holds, derived from its sources: the
// lines of the bodies are atlas 12 ShowTotal; geo 15 Area, 20 Describe; shapes 24
// TCircle.Create, 29 TCircle.Area, 34 Area, 39 Unitless; report 13 PrintLine; tally 17
// Count.
const std::vector<std::pair<std::string, std::vector<std::string>>> kSiteLinks = {
    {"atlas.pas.html",
     {"14 PrintLine -> lib_report.pas.html#L13", "18 Area -> geo.pas.html#L15", "19 Area -> shapes.pas.html#L34",
      "20 Create -> shapes.pas.html#L24", "21 Area -> shapes.pas.html#L29", "22 Count -> units_tally.pas.html#L17",
      "24 ShowTotal -> #L12", "25 Describe -> geo.pas.html#L20"}},
    {"geo.pas.html", {"22 Unitless -> shapes.pas.html#L39"}},
    {"shapes.pas.html", {"31 Area -> #L34", "41 Area -> geo.pas.html#L15"}},
    {"lib_report.pas.html", {}},
    {"units_tally.pas.html", {"21 PrintLine -> lib_report.pas.html#L13"}},
};

TEST(Site, EveryCallOfTheBookLinksToTheLineOfItsRoutine) {
  TestWorld world;
  LoadBookFixture(world, "atlas");
  ASSERT_EQ(RunBatch(world, {"-u", "-Fu", "units", "--html-dir=site", "atlas.pas"}), 0);
  for (const auto& [page, links] : kSiteLinks) {
    ASSERT_EQ(world.files.files.count("site/" + page), 1u) << page;
    EXPECT_EQ(Links(world.files.files["site/" + page]), links) << page;
  }
  const std::string& index = world.files.files["site/index.html"];
  for (const char* entry : {"<a href=\"atlas.pas.html\">atlas.pas</a> (26 lines)",
                            "<li data-name=\"tcircle.area\"><a href=\"shapes.pas.html#L29\">TCircle.Area</a></li>",
                            "<li data-name=\"count\"><a href=\"units_tally.pas.html#L17\">Count</a></li>"}) {
    EXPECT_NE(index.find(entry), std::string::npos) << entry;
  }
  // Prototypes are no entries of the index: one Area in geo.pas.
  EXPECT_EQ(index.find("geo.pas.html#L7"), std::string::npos);
}

TEST(Site, ATreeListsEveryPascalFileAndFindsItsUnitsAmongThem) {
  TestWorld world;
  LoadBookFixture(world, "atlas");
  world.files.files["notes.txt"] = "not Pascal";
  ASSERT_EQ(RunBatch(world, {"--recursive=.", "--html-dir=tree"}), 0);
  EXPECT_EQ(world.devices.errorLines,
            (std::vector<std::string>{"corvex: 1 unit not found in the unit path, listed without: SysUtils"}));
  std::vector<std::string> pages;
  for (const auto& [path, bytes] : world.files.files) {
    if (path.rfind("tree/", 0) == 0) pages.push_back(path.substr(5));
  }
  EXPECT_EQ(pages, (std::vector<std::string>{"atlas.pas.html", "geo.pas.html", "index.html", "lib_report.pas.html",
                                             "shapes.pas.html", "units_tally.pas.html"}));
  // Tally names Report without a path: the tree holds it.
  for (const auto& [page, links] : kSiteLinks) EXPECT_EQ(Links(world.files.files["tree/" + page]), links) << page;
}

TEST(Site, ThePageShowsTheTextAsItIsWithItsMarkupEscaped) {
  TestWorld world;
  world.files.files["odd.pas"] = "program Odd;\r\n{ </pre><b> & \"x\" }\r\nbegin\r\n\tWriteLn('é');\r\nend.";
  ASSERT_EQ(RunBatch(world, {"--html-dir=out", "odd.pas"}), 0);
  const std::string& page = world.files.files["out/odd.pas.html"];
  EXPECT_NE(page.find("<span class=\"l\" id=\"L2\"><i>2</i>{ &lt;/pre&gt;&lt;b&gt; &amp; &quot;x&quot; }</span>"),
            std::string::npos);
  EXPECT_NE(page.find("id=\"L4\"><i>4</i>        WriteLn('é');</span>"), std::string::npos);
  EXPECT_NE(page.find("id=\"L5\"><i>5</i>end.</span></pre>"), std::string::npos);
}

}  // namespace
}  // namespace corvex::testing
