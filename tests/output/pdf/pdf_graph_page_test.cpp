// The call graph as pages of a PDF listing (--call-graph with --pdf), read back with
// poppler: the page stands after the flow diagram and before the cross-reference, the
// listing's pages around it keep every line, its nodes are labelled with the routines
// and lead to their pages; a graph too large for a page is the graph of its parts
// leading to one page for each part.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "output/pdf/pdf_readback.h"

namespace corvex::testing {
namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The links of one page of the PDF as pdftohtml gives them: the page each leads to,
// and its text.
std::vector<std::pair<int, std::string>> LinksOnPage(const std::string& pdfPath, int page) {
  const std::string xml = Capture("pdftohtml -xml -i -q -stdout '" + pdfPath + "'");
  const std::string start = "<page number=\"" + std::to_string(page) + "\"";
  const std::size_t from = xml.find(start);
  const std::size_t to = xml.find("</page>", from);
  std::vector<std::pair<int, std::string>> links;
  if (from == std::string::npos || to == std::string::npos) return links;
  const std::string text = xml.substr(from, to - from);
  const std::regex link("<a href=\"[^\"#]*#([0-9]+)\">([^<]*)</a>");
  for (auto at = std::sregex_iterator(text.begin(), text.end(), link); at != std::sregex_iterator(); ++at) {
    links.emplace_back(std::stoi((*at)[1].str()), (*at)[2].str());
  }
  return links;
}

int OutlinePage(const Navigation& navigation, const std::string& title) {
  for (const auto& [entry, page] : navigation.outline) {
    if (entry == title) return page;
  }
  return -1;
}

TEST(PdfGraphPage, AfterTheFlowDiagramEachRoutineANodeLeadingToItsPage) {
  CORVEX_NEED_POPPLER();
  TestWorld world;
  LoadExample(world);
  const Listed listed = ListBoth(world, {"--flow", "--call-graph=inv.dot", "inventory.pas"});
  ASSERT_EQ(listed.status, 0);
  EXPECT_EQ(world.files.files.count("inv.dot"), 1u);
  ScratchDirectory scratch;
  scratch.Write("inv.pdf", listed.pdf);
  const std::string pdf = scratch / "inv.pdf";
  const Navigation navigation = ReadNavigation(pdf);

  // One page more than the listing's, between the flow diagram and the cross-reference.
  const PageTexts expected = ExpectedTexts(listed.listing, listed.codes, listed.sheet);
  PageTexts shown = PdfTexts(pdf);
  ASSERT_EQ(shown.size(), expected.size() + 1);
  const int graph = OutlinePage(navigation, "Call graph");
  const int flow = OutlinePage(navigation, "Flow diagram");
  ASSERT_GT(flow, 0);
  EXPECT_GT(graph, flow);
  EXPECT_EQ(OutlinePage(navigation, "Cross Reference List"), graph + 1);
  const PdfPageSize size = PageSize(pdf, graph);
  EXPECT_GT(size.width, size.height) << "a graph wider than tall is drawn on a sheet turned sideways";

  // The listing's pages read back whole around it.
  const std::vector<std::string> graphPage = shown[static_cast<std::size_t>(graph - 1)];
  shown.erase(shown.begin() + (graph - 1));
  for (std::size_t p = 0; p < expected.size(); ++p) EXPECT_EQ(shown[p], expected[p]) << "page " << p + 1;

  // The title, each routine's name and the main block's, and for each routine a link
  // to the page of its heading.
  ASSERT_FALSE(graphPage.empty());
  EXPECT_EQ(graphPage.front(), "Call graph");
  std::map<std::string, int> pages;
  for (int i = 1; i <= listed.procedures.procedureCount; ++i) {
    const ProcedureEntry& entry = listed.procedures.entries[i];
    if (entry.page > 0) pages[entry.name] = entry.page;
  }
  std::string words = " ";
  for (const std::string& line : graphPage) words += Upper(line) + " ";
  for (const auto& [name, page] : pages) EXPECT_NE(words.find(" " + name + " "), std::string::npos) << name;
  EXPECT_NE(words.find(" MAIN PROGRAM "), std::string::npos);
  std::map<std::string, int> linked;
  for (const auto& [target, text] : LinksOnPage(pdf, graph)) linked[Upper(text)] = target;
  EXPECT_EQ(linked, pages);
}

// 90 routines, each calling the one before it: past the most a page shows, the graph
// is the graph of two parts, whose nodes lead to the parts' pages after it.
TEST(PdfGraphPage, ALargeGraphIsTheGraphOfItsPartsLeadingToTheirPages) {
  CORVEX_NEED_POPPLER();
  std::string source = "program Chain;\n";
  for (int i = 0; i < 90; ++i) {
    source += "procedure P" + std::to_string(i) + ";\nbegin\n";
    if (i > 0) source += "  P" + std::to_string(i - 1) + ";\n";
    source += "end;\n";
  }
  source += "begin\n  P89;\nend.\n";
  TestWorld world;
  world.files.files["chain.pas"] = source;
  const Listed listed = ListBoth(world, {"--dialect=modern", "--call-graph=chain.svg", "chain.pas"});
  ASSERT_EQ(listed.status, 0);
  ScratchDirectory scratch;
  scratch.Write("chain.pdf", listed.pdf);
  const std::string pdf = scratch / "chain.pdf";
  const Navigation navigation = ReadNavigation(pdf);
  const int graph = OutlinePage(navigation, "Call graph");
  ASSERT_GT(graph, 0);
  EXPECT_EQ(OutlinePage(navigation, "Call graph: routines, part 1"), graph + 1);
  EXPECT_EQ(OutlinePage(navigation, "Call graph: routines, part 2"), graph + 2);
  EXPECT_EQ(LinksOnPage(pdf, graph), (std::vector<std::pair<int, std::string>>{
                                         {graph + 1, "routines, part 1 (45)"}, {graph + 2, "routines, part 2 (45)"}}));
  // Each node of a part leads to its routine's page: the part's 45, and P45 of the
  // second part, which calls P44 and is drawn plainly in the first.
  const std::vector<std::pair<int, std::string>> first = LinksOnPage(pdf, graph + 1);
  EXPECT_EQ(first.size(), 46u);
  for (const auto& [target, text] : first) {
    EXPECT_GE(target, 1);
    EXPECT_LT(target, graph) << text;
  }
}

TEST(PdfGraphPage, AProgramOfNoRoutineGetsNone) {
  CORVEX_NEED_POPPLER();
  TestWorld world;
  world.files.files["bare.pas"] = "program Bare;\nbegin\n  WriteLn(1)\nend.\n";
  const Listed listed = ListBoth(world, {"--call-graph=bare.svg", "bare.pas"});
  ASSERT_EQ(listed.status, 0);
  ScratchDirectory scratch;
  scratch.Write("bare.pdf", listed.pdf);
  EXPECT_EQ(PdfPages(scratch / "bare.pdf"), 1);
  EXPECT_EQ(OutlinePage(ReadNavigation(scratch / "bare.pdf"), "Call graph"), -1);
}

}  // namespace
}  // namespace corvex::testing
