// The graph of each routine on its own: the routine, the routines and main blocks that
// call it and the routines it calls, each once. A large program's HTML page shows the
// graph of the routine chosen beside its groups' graphs, where one graph of the whole
// would no longer read.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "graph/call_graph.h"
#include "model/program_model.h"

namespace corvex {

// The most callers, and the most callees, a routine's graph shows; one more node tells
// how many others there are.
inline constexpr std::size_t kMostNeighbours = 24;

// The DOT text of each routine's graph, by routine id: the routine's node leads to
// `self(routine)`, each other routine's to `link(routine)`.
std::vector<std::string> RoutineGraphs(const model::ProgramModel& program, const RoutineLink& self,
                                       const RoutineLink& link, const GraphStyle& style = {});

}  // namespace corvex
