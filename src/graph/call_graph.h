// The call graph of the program model as a graph for Graphviz: one node per routine
// (and one per main block that calls), boxes (clusters) per listed unit and per class,
// each caller and callee pair once. A graph past kLargeGraph routines is drawn as one
// graph per unit (or per class, in a single file) with the routines it calls and is
// called from, plus a graph of those groups.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/program_model.h"

namespace corvex {

inline constexpr std::size_t kLargeGraph = 300;

// Where a node of a routine leads: a URL, or empty for none.
using RoutineLink = std::function<std::string(const model::Routine&)>;

// One graph to draw: its DOT text, and for a part its group's name ("" for the whole).
struct GraphPart {
  std::string name;
  std::string dot;
};

// The whole graph, when it has at most kLargeGraph routines; else the graph of the
// groups first (each group's node leads to `partLink(name)`), then one part per group.
std::vector<GraphPart> CallGraphParts(const model::ProgramModel& program, const RoutineLink& link,
                                      const std::function<std::string(const std::string&)>& partLink);

// `text` quoted for DOT.
std::string DotQuoted(const std::string& text);

}  // namespace corvex
