// The folded flow diagram: each routine's subtree once, a later call of it one line
// that names the page of its subtree, each callee once under each caller.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/run_context.h"
#include "driver/run_listing.h"
#include "support/test_world.h"

namespace corvex {
namespace {

using testing::TestWorld;

// Recursion (Fact), mutual recursion through a FORWARD declaration (Ping, Pong), a
// FORWARD routine called before its body (Later) with a routine nested in it (Inner),
// a routine without calls called from everywhere (Leaf), and the main block calling
// Twice twice.
const std::vector<std::string> kFold = {
    "program Fold;",                  // 1
    "var n: integer;",
    "procedure Leaf;",
    "begin",
    "end;",                           // 5
    "procedure Later; forward;",
    "procedure Twice;",
    "begin",
    "  Leaf;",
    "  Later;",                       // 10
    "  Leaf",
    "end;",
    "procedure Ping(k: integer); forward;",
    "procedure Pong(k: integer);",
    "begin",                          // 15
    "  if k > 0 then Ping(k - 1)",
    "end;",
    "procedure Ping(k: integer);",
    "begin",
    "  Pong(k);",                     // 20
    "  Leaf",
    "end;",
    "function Fact(k: integer): integer;",
    "begin",
    "  if k > 1 then Fact := k * Fact(k - 1) else Fact := 1",  // 25
    "end;",
    "procedure Later;",
    "  procedure Inner;",
    "  begin",
    "    Leaf",                       // 30
    "  end;",
    "begin",
    "  Inner;",
    "  Ping(2)",
    "end;",                           // 35
    "begin",
    "  Twice;",
    "  Later;",
    "  Twice;",
    "  Leaf;",                        // 40
    "  n := Fact(3)",
    "end."};

std::string Source(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The listing of prog.pas written to a disk file with `args`.
std::string Listing(TestWorld& world, const std::vector<std::string>& source, std::vector<std::string> args) {
  world.files.files["prog.pas"] = Source(source);
  world.files.files.erase("out.lst");
  auto ctx = world.NewRun();
  args.insert(args.begin(), {"--batch", "-o", "out.lst", "--no-cross-index"});
  args.push_back("prog.pas");
  std::string error;
  EXPECT_TRUE(ParseCommandLine(args, &ctx->commandLine, &error)) << error;
  EXPECT_EQ(RunListing(*ctx), 0);
  return world.files.files["out.lst"];
}

// The lines of a diagram of one page, the last page of the listing: without its six
// heading lines and the margin.
std::vector<std::string> DiagramLines(const std::string& listing) {
  const std::size_t to = listing.rfind("\r\f");
  const std::size_t from = listing.rfind("\r\f", to - 1) + 2;
  const std::string page = listing.substr(from, to - from);
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (int heading = 0; heading < 6; ++heading) at = page.find("\r\n", at) + 2;
  while (at < page.size()) {
    const std::size_t end = page.find("\r\n", at);
    lines.push_back(page.substr(at + 6, end - at - 6));
    at = end + 2;
  }
  return lines;
}

const std::string kBar = " \xB3 ";
const std::string kRecursive = " { recursive call or function assignment }";

TEST(FoldedFlow, PrintsEachSubtreeOnceAndReferToItsPage) {
  TestWorld world;
  const std::vector<std::string> expected = {
      "TWICE",
      kBar + "LEAF",
      kBar + "LATER",
      kBar + kBar + "INNER",
      kBar + kBar + kBar + "LEAF",
      kBar + kBar + "PING",
      kBar + kBar + kBar + "PONG",
      kBar + kBar + kBar + "PONG" + kRecursive,
      kBar + kBar + kBar + "LEAF",
      "LATER ... see page 2",
      "LEAF",
      "FACT",
      kBar + "FACT" + kRecursive,
  };
  EXPECT_EQ(DiagramLines(Listing(world, kFold, {"--flow=folded"})), expected);
}

TEST(FoldedFlow, FullIsTheClassicDiagramAndEachDialectKeepsItsDefault) {
  TestWorld world;
  const std::string classic = Listing(world, kFold, {"--flow"});
  EXPECT_EQ(Listing(world, kFold, {"--flow=full"}), classic);
  EXPECT_NE(Listing(world, kFold, {"--flow=folded"}), classic);
  // The full diagram prints Twice's whole tree each time the main block calls it.
  const std::vector<std::string> full = DiagramLines(classic);
  EXPECT_EQ(std::count(full.begin(), full.end(), "TWICE"), 2);

  const std::vector<std::string> modern = DiagramLines(Listing(world, kFold, {"--dialect=modern", "--flow"}));
  EXPECT_EQ(std::count(modern.begin(), modern.end(), "TWICE"), 1) << ::testing::PrintToString(modern);
}

// Routines that each call the two before them: the full tree doubles with each one,
// the folded one holds a line per routine and per call.
TEST(FoldedFlow, StaysWithinTheRoutinesAndCallsOfAnExplodingProgram) {
  std::vector<std::string> source = {"program Boom;", "procedure R0;", "begin", "end;",
                                     "procedure R1;", "begin", "  R0", "end;"};
  const int routines = 30;
  for (int r = 2; r < routines; ++r) {
    source.push_back("procedure R" + std::to_string(r) + ";");
    source.push_back("begin");
    source.push_back("  R" + std::to_string(r - 1) + ";");
    source.push_back("  R" + std::to_string(r - 2));
    source.push_back("end;");
  }
  source.push_back("begin");
  source.push_back("  R" + std::to_string(routines - 1));
  source.push_back("end.");
  TestWorld world;
  const std::vector<std::string> lines = DiagramLines(Listing(world, source, {"--flow=folded"}));
  const std::size_t calls = 1 + 1 + 2 * (routines - 2);
  EXPECT_LE(lines.size(), routines + calls);
  EXPECT_EQ(lines.front(), "R29");
  EXPECT_EQ(lines[1], kBar + "R28");
  // The 151 source lines fill pages 1 to 3; the diagram is page 4.
  EXPECT_EQ(lines.back(), kBar + "R27 ... see page 4");
}

}  // namespace
}  // namespace corvex
