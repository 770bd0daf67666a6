// The HTML form of a listing, from a whole run on the in-memory machine: which files
// are written as HTML, the links that the facts gathered during the run make, the
// page's safety, and that gathering the facts leaves the printer bytes alone.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "driver/listing_helpers.h"
#include "output/html/html_document.h"
#include "output/output_format.h"

namespace corvex {
namespace {

using testing::RunBatch;
using testing::TestWorld;

// A forward declaration, a function that assigns its result, a procedure that calls
// it, and a main body that calls the procedure twice on one line.
const std::string kProgram =
    "program Demo;\r\n"                       // 1
    "var Total: integer;\r\n"                 // 2
    "procedure Add(n: integer); forward;\r\n" // 3
    "function Twice(x: integer): integer;\r\n"// 4
    "begin\r\n"                               // 5
    "  Twice := x * 2\r\n"                    // 6
    "end;\r\n"                                // 7
    "procedure Add(n: integer);\r\n"          // 8
    "begin\r\n"                               // 9
    "  Total := Total + Twice(n)\r\n"         // 10
    "end;\r\n"                                // 11
    "begin\r\n"                               // 12
    "  Total := 0;\r\n"                       // 13
    "  Add(1); Add(2)\r\n"                    // 14
    "end.\r\n";                               // 15

const std::vector<std::string> kEveryReport = {"--flow", "--variables", "--hilite"};

std::string ListHtml(TestWorld& world, std::vector<std::string> args) {
  args.push_back("--html=out.html");
  args.push_back("demo.pas");
  EXPECT_EQ(RunBatch(world, args), 0);
  return world.files.files["out.html"];
}

// The text of the element whose id is `id`, up to its line end.
std::string LineWithId(const std::string& html, const std::string& id) {
  const std::size_t at = html.find("id=\"" + id + "\"");
  if (at == std::string::npos) return {};
  return html.substr(at, html.find('\n', at) - at);
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Every link within the page leads to an anchor that the page holds.
void ExpectEveryLinkLeadsSomewhere(const std::string& html) {
  std::set<std::string> ids;
  const std::regex id("id=\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), id); it != std::sregex_iterator(); ++it) {
    EXPECT_TRUE(ids.insert((*it)[1]).second) << "id given twice: " << (*it)[1];
  }
  const std::regex href("href=\"#([^\"]*)\"");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator(); ++it) {
    EXPECT_TRUE(ids.count((*it)[1])) << "link to a missing anchor: #" << (*it)[1];
  }
}

TEST(HtmlListing, FilesNamedHtmlOrHtmAreWrittenAsHtml) {
  struct Case {
    OutputFormat asked;
    const char* name;
    OutputFormat format;
  } cases[] = {
      {OutputFormat::kByName, "out.html", OutputFormat::kHtml},
      {OutputFormat::kByName, "OUT.HTM", OutputFormat::kHtml},
      {OutputFormat::kByName, "dir.html/out.lst", OutputFormat::kListing},
      {OutputFormat::kByName, "html", OutputFormat::kListing},
      {OutputFormat::kByName, "demo.LST", OutputFormat::kListing},
      {OutputFormat::kHtml, "demo.LST", OutputFormat::kHtml},
      {OutputFormat::kListing, "out.html", OutputFormat::kListing},
  };
  for (const Case& c : cases) EXPECT_EQ(DiskFileFormat(c.asked, c.name), c.format) << c.name;

  TestWorld world;
  world.files.files["demo.pas"] = kProgram;
  ASSERT_EQ(RunBatch(world, {"-o", "Demo.HTM", "demo.pas"}), 0);
  EXPECT_EQ(world.files.files["Demo.HTM"].rfind("<!DOCTYPE html>", 0), 0U);
  ASSERT_EQ(RunBatch(world, {"--html=plain.lst", "demo.pas"}), 0);
  EXPECT_EQ(world.files.files["plain.lst"].rfind("<!DOCTYPE html>", 0), 0U);
}

TEST(HtmlListing, OptionNeedsOneFileAndNoOtherOutput) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--html="}, {"--html"}, {"--html=a.html", "-o", "b.lst"}, {"-o", "b.lst", "--html", "a.html"}}) {
    CommandLine line;
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, &line, &error)) << args[0];
    EXPECT_NE(error.find("--html"), std::string::npos) << error;
  }
  CommandLine line;
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"--html", "a.html", "x.pas"}, &line, &error)) << error;
  EXPECT_TRUE(line.html);
  EXPECT_EQ(line.output, "a.html");
}

TEST(HtmlListing, GatheringTheFactsLeavesThePrinterBytesAlone) {
  TestWorld world;
  world.files.files["demo.pas"] = kProgram;
  for (const bool gathering : {false, true}) {
    auto ctx = world.NewRun();
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--batch", "--flow", "--variables", "--hilite", "-o",
                                  gathering ? "b.lst" : "a.lst", "demo.pas"},
                                 &ctx->commandLine, &error));
    ctx->facts.gathering = gathering;
    ASSERT_EQ(RunListing(*ctx), 0);
    if (gathering) {
      EXPECT_FALSE(ctx->facts.marks.empty());
      EXPECT_FALSE(ctx->facts.links.empty());
    }
  }
  EXPECT_EQ(world.files.files["a.lst"], world.files.files["b.lst"]);
}

TEST(HtmlListing, PageReferencesLeadToTheHeadingLineTheyName) {
  TestWorld world;
  world.files.files["demo.pas"] = kProgram;
  const std::string html = ListHtml(world, kEveryReport);
  // The actual heading of Add calls the forward entry; the function's result
  // assignment names the function itself.
  EXPECT_NE(LineWithId(html, "L8").find("<a class=\"pg\" href=\"#L3\">{PG  1}</a>"), std::string::npos)
      << LineWithId(html, "L8");
  EXPECT_NE(LineWithId(html, "L6").find("Twice<a class=\"pg\" href=\"#L4\">{PG  1}</a>"), std::string::npos)
      << LineWithId(html, "L6");
  // Both calls on line 14 lead to the actual heading, which superseded the forward one.
  EXPECT_EQ(Count(LineWithId(html, "L14"), "<a class=\"pg\" href=\"#L8\">{PG  1}</a>"), 2U)
      << LineWithId(html, "L14");
  // Reserved words are bold between the hilite codes and upper case; bars are drawn.
  EXPECT_NE(LineWithId(html, "L9").find("\u250c\u2500\u2500 <b>BEGIN</b>"), std::string::npos)
      << LineWithId(html, "L9");
  for (int line = 1; line <= 15; ++line) EXPECT_NE(LineWithId(html, "L" + std::to_string(line)), "");
  ExpectEveryLinkLeadsSomewhere(html);
}

TEST(HtmlListing, ReportEntriesLeadToTheirLines) {
  TestWorld world;
  world.files.files["demo.pas"] = kProgram;
  const std::string html = ListHtml(world, kEveryReport);
  // Flow diagram: the main body calls Add, which calls Twice.
  EXPECT_NE(html.find("      <a href=\"#L8\">ADD</a>\n"), std::string::npos);
  EXPECT_NE(html.find("       \u2502 <a href=\"#L4\">TWICE</a>\n"), std::string::npos);
  // Cross-reference: each entry leads to its heading, its page to the page, and each
  // usage line to that line; the superseded entry's page shows its minus sign.
  const std::string blanks4(4, ' ');
  EXPECT_NE(html.find("      <a href=\"#L3\">ADD</a>" + std::string(37, ' ') + "<a href=\"#P1\">-1</a>" +
                      std::string(8, ' ') + "<a href=\"#L8\">8</a>" + blanks4 + "<a href=\"#L14\">14</a>" +
                      blanks4 + "<a href=\"#L14\">14</a>\n"),
            std::string::npos);
  EXPECT_NE(html.find("      <a href=\"#L8\">ADD</a>" + std::string(38, ' ') + "<a href=\"#P1\">1</a>" +
                      std::string(7, ' ') + "<a href=\"#L14\">14</a>" + blanks4 + "<a href=\"#L14\">14</a>\n"),
            std::string::npos);
  // Variable index: the name and its declaring line lead to that line, each use to its
  // line.
  // (The same name twice on one line shows once.)
  EXPECT_NE(html.find("\n<a href=\"#L2\">TOTAL</a>" + std::string(35, ' ') + "GLOBAL" + std::string(32, ' ') +
                      "<a href=\"#L2\">2</a>" + std::string(5, ' ') + "<a href=\"#L10\">10</a>" + blanks4 +
                      "<a href=\"#L13\">13</a> \n"),
            std::string::npos);
  // The contents panel: routines by name with their pages, and the three reports.
  const std::size_t add = html.find("<li><a href=\"#L3\">ADD</a>");
  const std::size_t twice = html.find("<li><a href=\"#L4\">TWICE</a>");
  EXPECT_NE(add, std::string::npos);
  EXPECT_LT(add, twice);
  for (const char* report : {"Flow diagram", "Cross Reference List", "Variable cross index"}) {
    EXPECT_NE(html.find(std::string(">") + report + "</a>"), std::string::npos) << report;
  }
  ExpectEveryLinkLeadsSomewhere(html);
}

TEST(HtmlListing, LinksOnlyToWhatThePageHolds) {
  // Page 1 (with every heading) is left out: the references of page 2 lead nowhere,
  // and so do the contents' routines.
  TestWorld world;
  std::string source = kProgram.substr(0, kProgram.find("begin\r\n  Total := 0"));
  for (int k = 0; k < 80; ++k) source += "{ filler }\r\n";
  source += "begin\r\n  Add(1)\r\nend.\r\n";
  world.files.files["demo.pas"] = source;
  const std::string html = ListHtml(world, {"--start-page=2", "--end-page=2"});
  EXPECT_NE(html.find("Add<u>{PG  1}</u>(1)"), std::string::npos);
  EXPECT_EQ(html.find("class=\"pg\" href"), std::string::npos);
  ExpectEveryLinkLeadsSomewhere(html);
}

TEST(HtmlListing, ALongListingIsWrittenAsItsBytesCome) {
  // Far more than the sink's buffer: the page is written in many steps.
  TestWorld world;
  std::string source = "program Long;\r\nvar Count: integer;\r\nprocedure Step;\r\nbegin\r\n"
                       "  Count := Count + 1\r\nend;\r\nbegin\r\n";
  for (int k = 0; k < 3000; ++k) source += "  Step; { call " + std::to_string(k) + " }\r\n";
  source += "end.\r\n";
  world.files.files["demo.pas"] = source;
  const std::string html = ListHtml(world, kEveryReport);
  EXPECT_GT(html.size(), 500000U);
  EXPECT_EQ(Count(html, "Step<a class=\"pg\" href=\"#L3\">{PG  1}</a>; { call "), 3000U);
  EXPECT_NE(LineWithId(html, "L3007").find("call 2999 }"), std::string::npos);
  EXPECT_EQ(Count(html, "<section class=\"page\" id=\"P"), Count(html, "</section>"));
  EXPECT_LT(html.find("</main>"), html.find("<nav id=\"contents\""));
  ExpectEveryLinkLeadsSomewhere(html);
}

TEST(HtmlListing, NothingInTheSourceBecomesMarkup) {
  const std::string hostile = "</pre><script>alert(1)</script>";
  TestWorld world;
  world.files.files["demo.pas"] =
      "program P;\r\n"
      "{ " + hostile + " }\r\n"
      "procedure " + hostile + ";\r\n"
      "procedure <script>alert(1)</script>;\r\n"
      "begin\r\n"
      "  writeln('" + hostile + "\x1b\x2d\x01{PG  1}\x1b\x2d', \"&amp;\", \x01\x1b\xb3\xff)\r\n"
      "end;\r\n"
      "begin </pre><script>alert(1)</script> end.\r\n";
  const std::string html = ListHtml(world, kEveryReport);
  EXPECT_EQ(Count(html, "<script"), 1U);
  EXPECT_EQ(Count(html, "<pre>"), Count(html, "</pre>"));
  EXPECT_EQ(html.find("alert(1)</script>"), std::string::npos);
  EXPECT_NE(html.find("{ &lt;/pre&gt;&lt;script&gt;alert(1)&lt;/script&gt; }"), std::string::npos);
  EXPECT_NE(html.find("&quot;&amp;amp;&quot;"), std::string::npos);
  // The routine's name is "<SCRIPT", shown escaped in the contents and the reports.
  EXPECT_NE(html.find("&lt;SCRIPT</a>"), std::string::npos);
  // Control bytes show as their code page 437 characters, never as themselves (the
  // reader keeps seven bits of each byte: 0xB3 and 0xFF come in as '3' and 127).
  EXPECT_NE(html.find("\u263a\u21903\u2302"), std::string::npos);
  for (char c = 1; c < 32; ++c) {
    if (c == '\n') continue;
    EXPECT_EQ(html.find(c), std::string::npos) << int(c);
  }
  ExpectEveryLinkLeadsSomewhere(html);
}

std::string ReadModernFixture(const std::string& name) {
  std::ifstream in(std::string(CORVEX_SOURCE_DIR) + "/tests/fixtures/modern/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

const std::vector<std::string> kModern = {"--dialect=modern", "--flow", "--hilite"};

TEST(HtmlListing, ModernReferencesLeadToTheBodyBeforeOrAfterTheCall) {
  TestWorld world;
  world.files.files["demo.pas"] = ReadModernFixture("links.pas");
  const std::string html = ListHtml(world, kModern);
  struct Case {
    const char* line;
    const char* link;
  };
  // Lines 18 and 19 call bodies listed after them (TCounter.Step at line 22, Report at
  // 27, declared FORWARD at 13); lines 36 and 37 call bodies listed before them.
  for (const Case& c : {Case{"L18", "Step<a class=\"pg\" href=\"#L22\">{PG  1}</a>;"},
                        Case{"L19", "Report<a class=\"pg\" href=\"#L27\">{PG  1}</a>"},
                        Case{"L36", "C.Start<a class=\"pg\" href=\"#L15\">{PG  1}</a>;"},
                        Case{"L37", "C.Step<a class=\"pg\" href=\"#L22\">{PG  1}</a>;"}}) {
    EXPECT_NE(LineWithId(html, c.line).find(c.link), std::string::npos) << LineWithId(html, c.line);
  }
  EXPECT_EQ(Count(html, "class=\"pg\" href"), 4U);
  // The cross-reference: the prototype's and the body's rows lead to their headings, each
  // calling line to that line.
  EXPECT_NE(html.find("<a href=\"#L22\">TCOUNTER.STEP</a>" + std::string(28, ' ') + "<a href=\"#P1\">1</a>" +
                      std::string(7, ' ') + "<a href=\"#L18\">18</a>    <a href=\"#L37\">37</a>\n"),
            std::string::npos);
  EXPECT_NE(html.find("<a href=\"#L13\">REPORT</a>"), std::string::npos);
  ExpectEveryLinkLeadsSomewhere(html);
}

TEST(HtmlListing, ModernForwardReferenceToAPageNotWrittenLeadsNowhere) {
  // TCounter.Step's body is pushed onto page 2: listed whole, the call on line 18 leads
  // there; with page 1 alone, it leads nowhere and the backward ones stay.
  std::string source = ReadModernFixture("links.pas");
  std::string filler;
  for (int k = 0; k < 80; ++k) filler += "{ filler }\n";
  source.insert(source.find("procedure TCounter.Step;"), filler);
  TestWorld world;
  world.files.files["demo.pas"] = source;
  const std::string whole = ListHtml(world, {"--dialect=modern"});
  EXPECT_NE(LineWithId(whole, "L18").find("Step<a class=\"pg\" href=\"#L102\">{PG  2}</a>;"), std::string::npos)
      << LineWithId(whole, "L18");
  EXPECT_NE(LineWithId(whole, "L102").find("TCounter.Step;"), std::string::npos);
  const std::string first = ListHtml(world, {"--dialect=modern", "--end-page=1"});
  EXPECT_NE(LineWithId(first, "L18").find("Step<u>{PG  2}</u>;"), std::string::npos) << LineWithId(first, "L18");
  EXPECT_NE(LineWithId(first, "L19").find("Report<u>{PG  2}</u>"), std::string::npos) << LineWithId(first, "L19");
  ExpectEveryLinkLeadsSomewhere(first);
}

TEST(HtmlListing, ModernLinksHaveNoRoutineLimit) {
  // 400 routines, each calling the one before; the main block calls the last.
  std::string source = "program Many;\n";
  for (int k = 0; k < 400; ++k) {
    source += "procedure P" + std::to_string(k) + ";\nbegin\n  " + (k > 0 ? "P" + std::to_string(k - 1) : "") +
              "\nend;\n";
  }
  source += "begin\n  P399\nend.\n";
  TestWorld world;
  world.files.files["demo.pas"] = source;
  const std::string html = ListHtml(world, {"--dialect=modern", "--flow"});
  // P350's heading is line 1402, its call of P349 line 1404; P349's heading line 1398.
  EXPECT_NE(LineWithId(html, "L1404").find("P349<a class=\"pg\" href=\"#L1398\">{PG 19}</a>"), std::string::npos)
      << LineWithId(html, "L1404");
  EXPECT_NE(LineWithId(html, "L1603").find("P399<a class=\"pg\" href=\"#L1598\">{PG 22}</a>"), std::string::npos)
      << LineWithId(html, "L1603");
  EXPECT_EQ(Count(html, "class=\"pg\" href"), 400U);
  // The flow diagram's row, the cross-reference row and the contents entry of a routine
  // past the 299th.
  EXPECT_NE(html.find("\n      <a href=\"#L1598\">P399</a>\n"), std::string::npos);
  EXPECT_NE(html.find("<a href=\"#L1598\">P399</a>" + std::string(36, ' ') + "<a href=\"#P22\">22</a>     "
                      "<a href=\"#L1603\">1603</a>\n"),
            std::string::npos);
  EXPECT_NE(html.find("<li><a href=\"#L1598\">P399</a><span class=\"pg\">p.&nbsp;22</span></li>"), std::string::npos);
  ExpectEveryLinkLeadsSomewhere(html);
}

TEST(HtmlListing, PolicyLetsInOnlyThePagesOwnStyleAndScript) {
  TestWorld world;
  world.files.files["demo.pas"] = kProgram;
  const std::string html = ListHtml(world, {});
  const std::string policy = PagePolicy();
  EXPECT_EQ(policy.rfind("default-src 'none'; style-src 'sha256-", 0), 0U) << policy;
  EXPECT_NE(policy.find("; script-src 'sha256-"), std::string::npos) << policy;
  EXPECT_NE(html.find("<meta http-equiv=\"Content-Security-Policy\" content=\"" + policy + "\">"),
            std::string::npos);
  EXPECT_EQ(Count(html, "<style>"), 1U);
  EXPECT_EQ(Count(html, " style="), 0U);
  EXPECT_EQ(Count(html, "src="), 0U);
  EXPECT_EQ(Count(html, "http"), 1U);  // the policy's http-equiv, and no address
}

}  // namespace
}  // namespace corvex
