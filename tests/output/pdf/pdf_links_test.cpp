// The links and the outline of a PDF listing, read back with poppler: every page
// reference links to the page it names, before or after the page it stands on, and the
// outline lists the routines and the reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "output/pdf/pdf_readback.h"

namespace corvex::testing {
namespace {

TEST(PdfNavigation, ReferencesLinkToTheirPagesAndTheOutlineListsRoutinesAndReports) {
  CORVEX_NEED_POPPLER();
  TestWorld world;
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

// A program whose calls come before the bodies they call, pages ahead: the modern
// dialect refers a call to the page of the routine's body.
std::string CallsAhead() {
  std::string filler;
  for (int i = 0; i < 80; ++i) filler += "  { filler " + std::to_string(i) + " }\n";
  return "program Ahead;\n\nprocedure Later; forward;\nfunction Last(N: Integer): Integer; forward;\n\n"
         "procedure First;\nbegin\n  Later;\n  WriteLn(Last(2));\nend;\n\n" +
         filler + "procedure Later;\nbegin\n  WriteLn('later');\nend;\n\n" + filler + filler +
         "function Last(N: Integer): Integer;\nbegin\n  Last := N + 1;\nend;\n\nbegin\n  First;\n  Later;\nend.\n";
}

TEST(PdfNavigation, AReferenceToALaterPageLinksToItAndOnePastTheLastPageListedToNothing) {
  CORVEX_NEED_POPPLER();
  TestWorld world;
  world.files.files["ahead.pas"] = CallsAhead();
  for (const bool cut : {false, true}) {
    std::vector<std::string> args = {"--dialect=modern", "--no-cross-index", "ahead.pas"};
    if (cut) args.insert(args.begin(), "--end-page=3");
    const Listed listed = ListBoth(world, args);
    ASSERT_EQ(listed.status, 0);
    ScratchDirectory scratch;
    scratch.Write("ahead.pdf", listed.pdf);
    const Navigation navigation = ReadNavigation(scratch / "ahead.pdf");
    // Each link, and the heading its page holds: on page 1 the calls of Later (page 2)
    // and Last (page 4, which a listing cut after page 3 lacks), then the main block's.
    std::vector<std::string> links;
    for (const auto& [target, text] : navigation.links) {
      EXPECT_EQ(target, PageOfReference(text)) << text;
      const std::string page = std::to_string(target);
      const std::string shown = Capture("pdftotext -f " + page + " -l " + page + " '" + scratch / "ahead.pdf" + "' -");
      const std::size_t name = text.find_last_of(" (", text.find("{PG")) + 1;
      const std::string routine = text.substr(name, text.find("{PG") - name);
      const bool heading = std::regex_search(shown, std::regex("(PROCEDURE|FUNCTION) " + routine + "\\b", std::regex::icase));
      links.push_back(routine + " " + page + (heading ? "" : " (no heading there)"));
    }
    const std::vector<std::string> whole = {"Later 2", "Last 4", "Last 4", "First 1", "Later 2"};
    EXPECT_EQ(links, cut ? std::vector<std::string>{"Later 2"} : whole) << (cut ? "cut after page 3" : "whole");
    if (std::system("command -v qpdf >/dev/null 2>&1") == 0) {
      EXPECT_EQ(std::system(("qpdf --check '" + scratch / "ahead.pdf" + "' >/dev/null").c_str()), 0);
    }
  }
}

TEST(PdfNavigation, WithALaterStartingPageLinksCountPdfPagesFromIt) {
  CORVEX_NEED_POPPLER();
  TestWorld world;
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

}  // namespace
}  // namespace corvex::testing
