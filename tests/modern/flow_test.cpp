// The modern flow diagram, read from the program model: flow.pas (a FORWARD routine, a
// method, a nested routine, recursion and a function's assignment to its name, calls
// made twice, a property's READ, which runs in no body) folded and in full, and a
// program of more routines than the classic table holds. The expected trees follow the
// calls of each body in their order, by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "modern/modern_listing.h"

namespace corvex {
namespace {

using namespace modern_testing;

const std::string kBar = "\xe2\x94\x82";

// The lines of the flow diagram: from the first line that is `first` to the next page.
std::vector<std::string> FlowLines(const std::string& out, const std::string& first) {
  const std::vector<std::string> lines = Lines(out);
  auto begin = std::find(lines.begin(), lines.end(), "      " + first);
  std::vector<std::string> flow;
  for (auto line = begin; line != lines.end() && !line->empty() && line->find('\f') == std::string::npos; ++line) {
    flow.push_back(line->substr(6));
  }
  return flow;
}

std::string Indented(int depth, const std::string& text) {
  std::string line;
  for (int d = 1; d < depth; ++d) line += " " + kBar + " ";
  return line + text;
}

TEST(ModernFlow, EachBodysCallsInTheirOrderFoldedAndInFull) {
  const std::string recursive = "FACT { recursive call or function assignment }";
  const auto folded = List(ReadFixture("flow.pas"), {"--flow"});
  EXPECT_EQ(FlowLines(folded->out, "TCOUNTER.STEP"),
            (std::vector<std::string>{"TCOUNTER.STEP", Indented(2, "REPORT"), Indented(3, "LINE"), Indented(4, "FACT"),
                                      Indented(5, recursive), "REPORT ... see page 2", "FACT ... see page 2"}));

  const auto full = List(ReadFixture("flow.pas"), {"--flow=full"});
  const std::vector<std::string> step = {"TCOUNTER.STEP",     Indented(2, "REPORT"),  Indented(3, "LINE"),
                                         Indented(4, "FACT"), Indented(5, recursive), Indented(5, recursive),
                                         Indented(5, recursive)};
  std::vector<std::string> expected = step;
  expected.insert(expected.end(), step.begin(), step.end());
  for (const std::string& line : {std::string("REPORT"), Indented(2, "LINE"), Indented(3, "FACT"),
                                  Indented(4, recursive), Indented(4, recursive), Indented(4, recursive),
                                  std::string("FACT"), Indented(2, recursive), Indented(2, recursive),
                                  Indented(2, recursive)}) {
    expected.push_back(line);
  }
  EXPECT_EQ(FlowLines(full->out, "TCOUNTER.STEP"), expected);
}

TEST(ModernFlow, AnyNumberOfRoutines) {
  // 400 routines, each called by the main block; past the classic table's 299 they are
  // in the diagram all the same.
  std::string source = "program Many;\n";
  for (int k = 1; k <= 400; ++k) source += "procedure P" + std::to_string(k) + ";\nbegin\nend;\n";
  source += "begin\n";
  for (int k = 1; k <= 400; ++k) source += "  P" + std::to_string(k) + ";\n";
  source += "end.\n";
  const auto listing = List(source, {"--flow"});
  const std::vector<std::string> lines = Lines(listing->out);
  for (const int k : {1, 299, 300, 400}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), "      P" + std::to_string(k)), lines.end()) << k;
  }
}

}  // namespace
}  // namespace corvex
