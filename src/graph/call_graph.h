// The call graph of the program model as a graph for Graphviz: one node per routine
// (and one per main block that calls), boxes (clusters) per listed unit and per class,
// each caller and callee pair once. A graph past kLargeGraph routines is drawn as one
// graph per unit (or per class, in a single file), cut into parts when one is still
// too large, with the routines it calls and is called from, plus a graph of those
// groups.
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

// How the graphs are drawn: the font of their labels, and the most routines drawn as
// one graph.
struct GraphStyle {
  std::string font = "DejaVu Sans";
  std::size_t largest = kLargeGraph;
};

// The whole graph, when it has at most style.largest routines; else the graph of the
// groups first (each group's node leads to `partLink(name)`), then one part per group.
// A group of more than style.largest routines is cut into parts of consecutive
// routines ("NAME, part 2"), each a group of its own.
std::vector<GraphPart> CallGraphParts(const model::ProgramModel& program, const RoutineLink& link,
                                      const std::function<std::string(const std::string&)>& partLink,
                                      const GraphStyle& style = {});

// A group's name as it stands in a file name or an HTML id: every character that is
// no letter, digit, '.' or '_' made '_'.
std::string SafeName(const std::string& group);

// `text` quoted for DOT.
std::string DotQuoted(const std::string& text);

// The attributes every graph drawn begins with: the layout's, the nodes' and the
// edges', with labels in `font`.
std::string GraphHead(const std::string& font);

}  // namespace corvex
