// The call graph: its DOT text from the program model, and the files a run draws.
#include "graph/call_graph.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/run_context.h"
#include "driver/listing_helpers.h"
#include "driver/run_listing.h"
#include "graph/graph_output.h"
#include "graph/routine_graphs.h"
#include "support/test_world.h"

namespace corvex {
namespace {

using testing::TestWorld;

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Two listed units; Geo has a class TShape with two methods. Main calls Area twice,
// Area calls TShape.Grow, which calls itself; Report in Shapes calls Area.
model::ProgramModel TwoUnits() {
  model::ProgramModel program;
  model::FileModel geo;
  geo.files.push_back(model::SourceFile{"geo.pas", "Geo", "GEO", model::FileKind::kUnit, model::kNone, 40, 1, {}});
  geo.files.push_back(model::SourceFile{"geo.inc", "", "", model::FileKind::kInclude, 0, 5, 1, {}});
  geo.types.push_back(model::TypeDecl{"TShape", "TSHAPE", model::TypeKind::kClass, model::kNone, "", {0, 3, 3}, 9});
  const auto add = [](model::FileModel& file, const std::string& spelling, model::TypeId owner, model::Place body) {
    model::Routine routine;
    routine.spelling = spelling;
    std::transform(spelling.begin(), spelling.end(), std::back_inserter(routine.key), ::toupper);
    routine.owner = owner;
    routine.body = body;
    routine.bodyPage = 2;
    file.routines.push_back(routine);
  };
  add(geo, "Area", model::kNone, {0, 20, 1});
  add(geo, "TShape.Grow", 0, {1, 2, 1});  // its body in the include file
  add(geo, "TShape.Hide", 0, {0, 30, 1});
  geo.calls.push_back(model::Call{model::kNone, 0, {0, 38, 3}, 2});
  geo.calls.push_back(model::Call{model::kNone, 0, {0, 39, 3}, 2});
  geo.calls.push_back(model::Call{0, 1, {0, 22, 3}, 2});
  geo.calls.push_back(model::Call{1, 1, {1, 3, 3}, 2});
  model::Add(program, std::move(geo));
  model::FileModel shapes;
  shapes.files.push_back(model::SourceFile{"shapes.pas", "Shapes", "SHAPES", model::FileKind::kUnit, model::kNone, 9, 3, {}});
  add(shapes, "Report", model::kNone, {0, 5, 1});
  shapes.calls.push_back(model::Call{0, model::kNone, {0, 6, 3}, 3});
  model::Add(program, std::move(shapes));
  program.calls.back().callee = 0;  // Report calls Geo's Area
  return program;
}

TEST(CallGraph, HasANodePerRoutineBoxesPerUnitAndClassAndEachEdgeOnce) {
  const model::ProgramModel program = TwoUnits();
  const auto link = [](const model::Routine& r) { return "book.html#" + r.key; };
  const std::vector<GraphPart> parts = CallGraphParts(program, link, [](const std::string&) { return ""; });
  ASSERT_EQ(parts.size(), 1u);
  const std::string& dot = parts[0].dot;
  EXPECT_EQ(dot.rfind("digraph \"calls\" {", 0), 0u) << dot;
  for (const char* node : {"\"r0\" [label=\"Area\", tooltip=\"AREA, page 2\", URL=\"book.html#AREA\"",
                           "\"r1\" [label=\"TShape.Grow\"", "\"r2\" [label=\"TShape.Hide\"",
                           "\"r3\" [label=\"Report\"", "\"m0\" [label=\"unit initialization\""}) {
    EXPECT_EQ(Count(dot, node), 1) << node << "\n" << dot;
  }
  // The include file's routine stands in its unit's box, inside its class's.
  EXPECT_EQ(Count(dot, "subgraph \"cluster_f0\" {\n  label=\"Geo\""), 1) << dot;
  EXPECT_EQ(Count(dot, "subgraph \"cluster_f2\" {\n  label=\"Shapes\""), 1) << dot;
  EXPECT_EQ(Count(dot, "subgraph \"cluster_t0\" {\n  label=\"TShape\""), 1) << dot;
  const std::size_t geoBox = dot.find("cluster_f0");
  const std::size_t shapesBox = dot.find("cluster_f2");
  EXPECT_LT(geoBox, dot.find("cluster_t0"));
  EXPECT_LT(dot.find("\"r1\" [label"), shapesBox);
  EXPECT_EQ(Count(dot, " -> "), 4) << dot;  // the main block's two calls of Area are one edge
  for (const char* edge : {"\"m0\" -> \"r0\"", "\"r0\" -> \"r1\"", "\"r1\" -> \"r1\"", "\"r3\" -> \"r0\""}) {
    EXPECT_EQ(Count(dot, edge), 1) << edge;
  }
}

// Past kLargeGraph routines: a graph of the units, and one per unit with the routines
// of others it meets drawn plainly.
TEST(CallGraph, ALargeGraphIsDrawnPerUnitWithAGraphOfTheUnits) {
  model::ProgramModel program = TwoUnits();
  for (std::size_t i = program.routines.size(); i <= kLargeGraph; ++i) {
    model::Routine routine;
    routine.spelling = routine.key = "R" + std::to_string(i);
    routine.body = {2, static_cast<std::uint32_t>(10 + i), 1};
    program.routines.push_back(routine);
  }
  const auto none = [](const model::Routine&) { return std::string(); };
  const std::vector<GraphPart> parts =
      CallGraphParts(program, none, [](const std::string& group) { return "calls-" + group + ".svg"; });
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].name, "");
  EXPECT_NE(parts[0].dot.find("[label=\"Geo (3)\", URL=\"calls-Geo.svg\""), std::string::npos) << parts[0].dot;
  EXPECT_NE(parts[0].dot.find("[label=\"Shapes (" + std::to_string(kLargeGraph - 2) + ")\""), std::string::npos);
  EXPECT_EQ(Count(parts[0].dot, " -> "), 1);  // Shapes calls Geo
  EXPECT_EQ(parts[1].name, "Geo");
  EXPECT_EQ(parts[2].name, "Shapes");
  // Geo's graph shows Report, which calls into it, plainly.
  EXPECT_NE(parts[1].dot.find("\"r3\" [label=\"Report\", tooltip=\"REPORT, page 2\", style=\"rounded,dashed\""),
            std::string::npos)
      << parts[1].dot;
  EXPECT_EQ(Count(parts[2].dot, "[label=\"R"), static_cast<int>(kLargeGraph - 2));
}

// A group of more routines than a graph shows is cut into parts of consecutive
// routines, each a group of its own.
TEST(CallGraph, AGroupTooLargeForOneGraphIsCutIntoParts) {
  const model::ProgramModel program = TwoUnits();
  const auto none = [](const model::Routine&) { return std::string(); };
  const std::vector<GraphPart> parts = CallGraphParts(
      program, none, [](const std::string& group) { return "#" + group; }, GraphStyle{"DejaVu Sans Mono", 2});
  std::vector<std::string> names;
  for (const GraphPart& part : parts) names.push_back(part.name);
  EXPECT_EQ(names, (std::vector<std::string>{"", "Geo, part 1", "Geo, part 2", "Shapes"}));
  const std::string& groups = parts[0].dot;
  EXPECT_NE(groups.find("\"g0\" [label=\"Geo, part 1 (1)\", URL=\"#Geo, part 1\""), std::string::npos) << groups;
  EXPECT_NE(groups.find("\"g1\" [label=\"Geo, part 2 (2)\""), std::string::npos) << groups;
  // Area (part 1) calls Grow (part 2); Report (Shapes) calls Area.
  EXPECT_EQ(Count(groups, " -> "), 2) << groups;
  EXPECT_EQ(Count(groups, "\"g0\" -> \"g1\""), 1);
  EXPECT_EQ(Count(groups, "\"g2\" -> \"g0\""), 1);
  EXPECT_EQ(Count(groups, "fontname=\"DejaVu Sans Mono\""), 2);
  // Part 1 draws Area in full, and plainly Grow, which it calls, and Report, which calls it.
  EXPECT_NE(parts[1].dot.find("\"r0\" [label=\"Area\", tooltip=\"AREA, page 2\"];"), std::string::npos) << parts[1].dot;
  EXPECT_EQ(Count(parts[1].dot, "style=\"rounded,dashed\""), 2) << parts[1].dot;
}

// Each routine's own graph: its callers (a main block by its name) and callees once,
// a call of itself as a loop, its own node leading elsewhere than the others'.
TEST(RoutineGraphs, ARoutineWithItsCallersAndCallees) {
  const model::ProgramModel program = TwoUnits();
  const auto self = [](const model::Routine& r) { return "#L-" + r.key; };
  const auto other = [](const model::Routine& r) { return "#calls-" + r.key; };
  const std::vector<std::string> graphs = RoutineGraphs(program, self, other);
  ASSERT_EQ(graphs.size(), program.routines.size());
  const std::string& area = graphs[0];
  EXPECT_NE(area.find("\"r0\" [label=\"Area\", URL=\"#L-AREA\""), std::string::npos) << area;
  EXPECT_NE(area.find("\"r3\" [label=\"Report\", URL=\"#calls-REPORT\""), std::string::npos) << area;
  EXPECT_NE(area.find("\"r1\" [label=\"TShape.Grow\", URL=\"#calls-TSHAPE.GROW\""), std::string::npos) << area;
  EXPECT_NE(area.find("[label=\"unit initialization\""), std::string::npos) << area;
  EXPECT_EQ(Count(area, " -> "), 3) << area;  // the main block's two calls are one edge
  EXPECT_EQ(Count(area, "\"r3\" -> \"r0\""), 1);
  EXPECT_EQ(Count(area, "\"r0\" -> \"r1\""), 1);
  const std::string& grow = graphs[1];
  EXPECT_EQ(Count(grow, "\"r1\" -> \"r1\""), 1) << grow;
  EXPECT_EQ(Count(grow, "\"r0\" -> \"r1\""), 1) << grow;
  EXPECT_EQ(Count(grow, "[label="), 2) << grow;
  EXPECT_EQ(Count(graphs[2], " -> "), 0) << graphs[2];  // Hide: called by none, calls none
}

// Past kMostNeighbours callers, one node tells how many more there are.
TEST(RoutineGraphs, ManyCallersEndInANodeCountingTheOthers) {
  model::ProgramModel program;
  model::FileModel file;
  file.files.push_back(model::SourceFile{"many.pas", "Many", "MANY", model::FileKind::kProgram, model::kNone, 99, 1, {}});
  for (std::size_t i = 0; i <= kMostNeighbours + 5; ++i) {
    model::Routine routine;
    routine.spelling = routine.key = "R" + std::to_string(i);
    routine.body = {0, static_cast<std::uint32_t>(i + 1), 1};
    file.routines.push_back(routine);
    if (i > 0) file.calls.push_back(model::Call{static_cast<model::RoutineId>(i), 0, {0, static_cast<std::uint32_t>(i + 1), 3}, 1});
  }
  model::Add(program, std::move(file));
  const auto none = [](const model::Routine&) { return std::string(); };
  const std::string graph = RoutineGraphs(program, none, none)[0];
  EXPECT_EQ(Count(graph, " -> \"r0\";"), static_cast<int>(kMostNeighbours)) << graph;
  EXPECT_NE(graph.find("[label=\"5 more callers\", style=\"dashed\"]"), std::string::npos) << graph;
}

const char* const kProgram =
    "program Pic;\r\n"
    "procedure Leaf;\r\n"
    "begin\r\n"
    "end;\r\n"
    "procedure Branch;\r\n"
    "begin\r\n"
    "  Leaf\r\n"
    "end;\r\n"
    "begin\r\n"
    "  Branch\r\n"
    "end.\r\n";

struct FormatCase {
  const char* file;
  std::string begins;
};

class GraphFiles : public ::testing::TestWithParam<FormatCase> {};

// The file's ending names the form; nodes lead to the lines of the run's HTML page.
TEST_P(GraphFiles, AreDrawnInTheFormTheirEndingNames) {
  TestWorld world;
  world.files.files["pic.pas"] = kProgram;
  auto ctx = world.NewRun();
  const std::string file = GetParam().file;
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"--batch", "--html=out/pic.html", "--call-graph=" + file, "pic.pas"},
                               &ctx->commandLine, &error))
      << error;
  ASSERT_EQ(RunListing(*ctx), 0) << ::testing::PrintToString(world.devices.errorLines);
  const std::string& bytes = world.files.files[file];
  EXPECT_EQ(bytes.substr(0, GetParam().begins.size()), GetParam().begins);
  if (GetParam().begins != "digraph") return;
  EXPECT_NE(bytes.find("URL=\"out/pic.html#L2\""), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\"m0\" -> \"r1\""), std::string::npos) << bytes;
}

INSTANTIATE_TEST_SUITE_P(Table, GraphFiles,
                         ::testing::Values(FormatCase{"pic.svg", "<?xml"}, FormatCase{"PIC.PNG", "\x89PNG"},
                                           FormatCase{"pic.pdf", "%PDF-"}, FormatCase{"pic.dot", "digraph"},
                                           FormatCase{"pic.gv", "digraph"}));

class GraphPage : public ::testing::TestWithParam<const char*> {};

// In each dialect.
TEST_P(GraphPage, ShowsTheGraphWithNodesLeadingToItsLines) {
  TestWorld world;
  world.files.files["pic.pas"] = kProgram;
  auto ctx = world.NewRun();
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"--batch", GetParam(), "--html=pic.html", "--call-graph=pic.svg", "pic.pas"},
                               &ctx->commandLine, &error));
  ASSERT_EQ(RunListing(*ctx), 0);
  const std::string& page = world.files.files["pic.html"];
  const std::size_t section = page.find("<section id=\"call-graph\"");
  ASSERT_NE(section, std::string::npos);
  EXPECT_LT(section, page.find("</main>"));
  EXPECT_EQ(page.find("<?xml"), std::string::npos);
  EXPECT_NE(page.find("xlink:href=\"#L5\"", section), std::string::npos);
  EXPECT_NE(page.find("<a href=\"#call-graph\">Call graph</a>"), std::string::npos);
  EXPECT_NE(world.files.files["pic.svg"].find("xlink:href=\"pic.html#L5\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Dialects, GraphPage, ::testing::Values("--dialect=classic", "--dialect=modern"));

TEST(GraphFiles, AFileThatCannotBeWrittenEndsTheRunAndKeepsTheListingsOldFile) {
  TestWorld world;
  world.files.files["pic.pas"] = kProgram;
  world.files.files["pic.lst"] = "old";
  world.files.createErrors["pic.svg"] = 5;
  auto ctx = world.NewRun();
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"--batch", "-o", "pic.lst", "--call-graph=pic.svg", "pic.pas"},
                               &ctx->commandLine, &error));
  EXPECT_EQ(RunListing(*ctx), 5);
  EXPECT_EQ(world.files.files["pic.lst"], "old");
  ASSERT_FALSE(world.devices.errorLines.empty());
  EXPECT_EQ(world.devices.errorLines.back(), "Runtime error 5");
}

// The call graph named with no listing target is all the run writes; with one, the
// listing goes there as ever.
TEST(GraphFiles, AloneTheGraphIsAllTheRunWrites) {
  struct Case {
    std::vector<std::string> args;
    bool toStandardOutput;  // the listing, on standard output (the screen's bytes here)
    bool toPrinter;
    bool toDisk;            // pic.lst
  };
  const Case cases[] = {
      {{"--call-graph=pic.dot", "pic.pas"}, false, false, false},
      {{"--call-graph=pic.dot", "--text", "pic.pas"}, true, false, false},
      {{"--call-graph=pic.dot", "-o", "pic.lst", "pic.pas"}, false, false, true},
      {{"--call-graph=pic.dot", "--print", "pic.pas"}, false, true, false},
      {{"--tags=pic.tags", "--print", "pic.pas"}, false, true, false},
  };
  for (const Case& c : cases) {
    TestWorld world;
    world.files.files["pic.pas"] = kProgram;
    ASSERT_EQ(testing::RunBatch(world, c.args), 0) << c.args[0];
    const std::string shown = c.args[0] + " " + c.args[1];
    EXPECT_EQ(!world.devices.screenBytes.empty(), c.toStandardOutput) << shown;
    EXPECT_EQ(!world.devices.printerBytes.empty(), c.toPrinter) << shown;
    EXPECT_EQ(world.files.files.count("pic.lst"), c.toDisk ? 1u : 0u) << shown;
    const bool graph = c.args[0].rfind("--call-graph", 0) == 0;
    EXPECT_EQ(world.files.files.count("pic.dot"), graph ? 1u : 0u) << shown;
  }
}

TEST(GraphFiles, TheFormIsNamedByTheEnding) {
  EXPECT_EQ(GraphFormatOf("a.b/calls.Svg"), GraphFormat::kSvg);
  EXPECT_EQ(GraphFormatOf("calls.gv"), GraphFormat::kDot);
  EXPECT_EQ(GraphFormatOf("calls.jpeg"), std::nullopt);
  EXPECT_EQ(GraphFormatOf("calls"), std::nullopt);
}

}  // namespace
}  // namespace corvex

namespace corvex {
namespace {

// A program of 299 routines (the procedure table's size), each calling up to three
// earlier ones (the halves, thirds and fifths of its number): its SVG, with the main block's node 300 nodes, is read by rsvg-convert.
TEST(GraphFiles, TheSvgOfAFullTableIsReadByRsvgConvert) {
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "rsvg-convert is not installed (apt-get install librsvg2-bin)";
  }
  std::string source = "program Big;\r\n";
  for (int i = 0; i < 299; ++i) {
    source += "procedure P" + std::to_string(i) + ";\r\nbegin\r\n";
    for (const int c : {i / 2, i / 3, i / 5}) {
      if (c < i && (c != i / 3 || c != i / 2) && (c != i / 5 || c != i / 3)) source += "  P" + std::to_string(c) + ";\r\n";
    }
    source += "end;\r\n";
  }
  source += "begin\r\n  P298;\r\n  P297\r\nend.\r\n";
  TestWorld world;
  world.files.files["big.pas"] = source;
  auto ctx = world.NewRun();
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"--batch", "-o", "big.lst", "--call-graph=big.svg", "big.pas"}, &ctx->commandLine,
                               &error));
  ASSERT_EQ(RunListing(*ctx), 0);
  const std::string& svg = world.files.files["big.svg"];
  EXPECT_EQ(Count(svg, "class=\"node\""), 300);

  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("corvex-graph-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "big.svg", std::ios::binary) << svg;
  const std::string command = "rsvg-convert -o '" + (folder / "big.png").string() + "' '" +
                              (folder / "big.svg").string() + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::ifstream png(folder / "big.png", std::ios::binary);
  std::string head(4, '\0');
  png.read(head.data(), 4);
  EXPECT_EQ(head, "\x89PNG");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace corvex
