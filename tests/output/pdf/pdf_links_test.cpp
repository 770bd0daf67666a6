// The links and the outline of a PDF listing, read back with poppler: every page
// reference links to the page it names, before or after the page it stands on, and the
// outline lists the routines and the reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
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
  // One link for every reference printed (the reports' entries have links of their own).
  std::size_t printed = 0;
  for (std::size_t at = 0; (at = listed.listing.find("{PG", at)) != std::string::npos; ++at) ++printed;
  const std::string xml = Capture("pdftohtml -xml -i -q -stdout '" + scratch / "inv.pdf" + "'");
  const std::regex referenceLink("<a href=[^>]*>[^<]*\\{PG");
  const auto linked = static_cast<std::size_t>(
      std::distance(std::sregex_iterator(xml.begin(), xml.end(), referenceLink), std::sregex_iterator()));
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

// The links of a PDF as tests/output/pdf/pdf_links.py reads them (qpdf for the
// annotations, pdftotext for the words under each): page, target page, words.
struct ReadLink {
  int page = 0;
  int target = 0;
  std::vector<std::string> words;
};

bool HaveLinkReader() {
  return std::system("command -v qpdf >/dev/null 2>&1 && command -v python3 >/dev/null 2>&1") == 0;
}

std::vector<ReadLink> ReadLinks(const std::string& pdfPath) {
  const std::string script = std::string(CORVEX_SOURCE_DIR) + "/tests/output/pdf/pdf_links.py";
  std::vector<ReadLink> links;
  std::istringstream lines(Capture("python3 '" + script + "' '" + pdfPath + "'"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    ReadLink link;
    fields >> link.page >> link.target;
    for (std::string word; fields >> word;) link.words.push_back(word);
    links.push_back(link);
  }
  return links;
}

// The reports' entries link to the pages they name: a routine's name to its heading's
// page, a page number to that page, a line number to the page the line is listed on,
// "see page N" to page N.
TEST(PdfNavigation, TheReportsEntriesLinkToThePagesTheyName) {
  CORVEX_NEED_POPPLER();
  if (!HaveLinkReader()) GTEST_SKIP() << "qpdf or python3 not installed";
  TestWorld world;
  LoadExample(world);
  const Listed listed = ListBoth(world, {"--dialect=modern", "--flow=folded", "--callers", "inventory.pas"});
  ASSERT_EQ(listed.status, 0);
  ScratchDirectory scratch;
  scratch.Write("inv.pdf", listed.pdf);
  const auto pages = PrintedLines(listed.listing, listed.codes);
  const int flow = PageHolding(pages, "END.") + 1;
  std::map<std::string, int> headings;
  for (int i = 1; i <= listed.procedures.procedureCount; ++i) {
    const ProcedureEntry& entry = listed.procedures.entries[i];
    if (entry.page > 0) headings[entry.name] = entry.page;
  }
  // The page of each global line number, from the listing's pages before the reports.
  std::map<int, int> linePages;
  const std::regex numbered("^ *([0-9]+) ");
  for (int p = 0; p < flow - 1; ++p) {
    for (const std::string& line : pages[static_cast<std::size_t>(p)]) {
      std::smatch match;
      if (std::regex_search(line, match, numbered)) linePages.emplace(std::stoi(match[1].str()), p + 1);
    }
  }
  int seen = 0;
  int seePage = 0;
  for (const ReadLink& link : ReadLinks(scratch / "inv.pdf")) {
    if (link.page < flow) continue;
    ++seen;
    std::string shown;
    for (const std::string& word : link.words) shown += word + " ";
    ASSERT_FALSE(link.words.empty()) << "a link on page " << link.page << " over no words";
    // After a routine's name, the first number is a page; the numbers after it lines.
    bool pageNext = false;
    for (std::size_t k = 0; k < link.words.size(); ++k) {
      const std::string& word = link.words[k];
      if (headings.count(word) != 0 || word == "program") {  // a routine, or the main program
        if (word != "program") {
          EXPECT_EQ(link.target, headings[word]) << shown;
        }
        pageNext = true;
      } else if (word == "see" && k + 2 < link.words.size() && link.words[k + 1] == "page") {
        EXPECT_EQ(link.target, std::stoi(link.words[k + 2])) << shown;
        ++seePage;
        k += 2;
      } else if (!word.empty() && std::isdigit(static_cast<unsigned char>(word.back())) != 0) {
        const int number = std::abs(std::stoi(word));
        if (pageNext) {
          EXPECT_EQ(link.target, number) << shown;
          pageNext = false;
        } else {
          EXPECT_EQ(link.target, linePages[number]) << shown << "(line " << number << ")";
        }
      }
    }
  }
  EXPECT_GT(seen, 40);
  EXPECT_GE(seePage, 1);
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
