// The call graph's section of the HTML page, drawn as inline SVG and needing no script:
// the whole graph; or, for a large program, the graph of its groups, each group's graph
// (a routine's node there leads to that routine's own graph) and the graph of each
// routine with its callers and callees, which the page shows only when it is the one
// chosen (the address's #calls-N, by the style sheet's :target).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "graph/call_graph.h"
#include "model/program_model.h"

namespace corvex {

// The section, its nodes leading to `anchor(routine)` in the page (a routine's own node
// in its graph) or to another graph of the section. False with a reason when Graphviz
// fails or cannot be loaded.
// `lineOf` gives a routine's heading line in the page (0 for none); the routines with
// a graph of their own are noted in `routineGraphs`, by that line.
bool CallGraphSection(const model::ProgramModel& program, const RoutineLink& anchor,
                      const std::function<std::int16_t(const model::Routine&)>& lineOf, std::string* section,
                      std::vector<std::pair<std::int16_t, std::uint32_t>>* routineGraphs, std::string* failure);

}  // namespace corvex
