// The call graph as pages of the run's PDF: each graph of the run (the whole, or the
// graph of the groups and one per group) laid out by Graphviz and taken as a drawing,
// its nodes leading to their routine's page, or from the graph of the groups to the
// group's graph.
#pragma once

#include <string>
#include <vector>

#include "graph/graph_drawing.h"

namespace corvex {

struct RunContext;

// The most routines a page of the PDF shows as one graph: a page of more no longer
// reads on paper.
inline constexpr std::size_t kLargestGraphPage = 80;

// The drawings of the run's call graph, in the order the pages show them (none for a
// program of no routine). False with a reason when the graph module cannot be loaded
// or Graphviz fails.
bool CallGraphDrawings(const RunContext& ctx, std::vector<GraphDrawing>* drawings, std::string* failure);

}  // namespace corvex
