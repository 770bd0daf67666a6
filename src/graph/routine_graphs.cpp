// Each routine's graph (see routine_graphs.h).
#include "graph/routine_graphs.h"

#include <set>
#include <utility>

#include "xref/model_reports.h"

namespace corvex {
namespace {

using model::RoutineId;

std::string Label(const model::Routine& routine) {
  return routine.spelling.empty() ? routine.key : routine.spelling;
}

// `look` is raw DOT attribute text, added unquoted, so it must be empty or start with ", ". An
// empty `url` leaves the node without a link; otherwise "_top" opens the link in the whole window,
// not in a frame.
std::string Node(const std::string& id, const std::string& label, const std::string& url, const char* look) {
  std::string line = "  " + DotQuoted(id) + " [label=" + DotQuoted(label);
  if (!url.empty()) line += ", URL=" + DotQuoted(url) + ", target=\"_top\"";
  return line + look + "];\n";
}

// Who calls each routine and whom it calls, each once, in the order first met: a
// routine's id, or a main block's name.
struct Neighbours {
  std::vector<std::pair<RoutineId, std::string>> callers;
  std::vector<RoutineId> callees;
};

// One pass over the calls fills both directions. The sets only detect repeats, while the vectors
// keep the order first met, which a set would lose.
std::vector<Neighbours> NeighboursOf(const model::ProgramModel& program) {
  std::vector<Neighbours> all(program.routines.size());
  std::set<std::pair<RoutineId, std::string>> callers;
  std::set<std::pair<RoutineId, RoutineId>> callees;
  for (const model::Call& call : program.calls) {
    // A callee outside the routine table has no entry in `all`, so its call is dropped before
    // anything is indexed.
    if (call.callee >= program.routines.size()) continue;
    // A caller outside the table is taken as a main block, known by its name alone and stored with
    // model::kNone.
    const bool known = call.caller < program.routines.size();
    const std::string main = known ? std::string() : CallerName(program, call);
    // The key is the callee with the caller's id as text, or the main block's name: routine 5
    // calling routine 2 three times adds (2, "5") once, so one entry results.
    if (callers.emplace(call.callee, known ? std::to_string(call.caller) : main).second) {
      all[call.callee].callers.emplace_back(known ? call.caller : model::kNone, main);
    }
    if (known && callees.emplace(call.caller, call.callee).second) all[call.caller].callees.push_back(call.callee);
  }
  return all;
}

}  // namespace

// The result has one graph per routine, so its index is the routine's id; CallGraphSection relies
// on this when it pairs graphs[id] with routines[id].
std::vector<std::string> RoutineGraphs(const model::ProgramModel& program, const RoutineLink& self,
                                       const RoutineLink& link, const GraphStyle& style) {
  const std::vector<Neighbours> all = NeighboursOf(program);
  std::vector<std::string> graphs;
  graphs.reserve(program.routines.size());
  for (RoutineId id = 0; id < program.routines.size(); ++id) {
    const model::Routine& routine = program.routines[id];
    const Neighbours& near = all[id];
    const std::string me = "r" + std::to_string(id);
    std::string body = Node(me, Label(routine), self(routine), ", style=\"rounded,filled,bold\", fillcolor=\"#ffe9a8\"");
    std::string edges;
    // A routine that both calls this one and is called by it is one node.
    std::set<RoutineId> drawn = {id};
    const auto nodeOf = [&](RoutineId who) {
      const std::string node = "r" + std::to_string(who);
      if (drawn.insert(who).second) body += Node(node, Label(program.routines[who]), link(program.routines[who]), "");
      return node;
    };
    std::size_t shown = 0;
    for (const auto& [caller, main] : near.callers) {
      // A routine that calls itself gets one loop here, not counted towards the limit. The callee
      // loop skips the same call, or the loop would be drawn twice.
      if (caller == id) {
        edges += "  " + DotQuoted(me) + " -> " + DotQuoted(me) + ";\n";
        continue;
      }
      // Counting goes on past the limit so that the remainder is known: 30 callers give 24 nodes
      // and one reading "6 more callers".
      if (++shown > kMostNeighbours) continue;
      std::string node;
      if (caller != model::kNone) {
        node = nodeOf(caller);
      } else {
        // `shown` differs for each caller drawn, and the "m" keeps these names apart from the
        // routines' "r" names.
        node = "m" + std::to_string(shown);
        body += Node(node, main, "", ", style=\"filled\", fillcolor=\"#dde8d0\"");
      }
      edges += "  " + DotQuoted(node) + " -> " + DotQuoted(me) + ";\n";
    }
    if (shown > kMostNeighbours) {
      body += Node("more callers", std::to_string(shown - kMostNeighbours) + " more callers", "",
                   ", style=\"dashed\"");
      edges += "  \"more callers\" -> " + DotQuoted(me) + " [style=dashed];\n";
    }
    // Callees have a limit of their own. One already drawn as a caller counts towards it too,
    // though nodeOf adds only the edge and no new node.
    shown = 0;
    for (const RoutineId callee : near.callees) {
      if (callee == id) continue;
      if (++shown > kMostNeighbours) continue;
      const std::string node = nodeOf(callee);
      edges += "  " + DotQuoted(me) + " -> " + DotQuoted(node) + ";\n";
    }
    if (shown > kMostNeighbours) {
      body += Node("more callees", std::to_string(shown - kMostNeighbours) + " more callees", "",
                   ", style=\"dashed\"");
      edges += "  " + DotQuoted(me) + " -> \"more callees\" [style=dashed];\n";
    }
    // Nodes and edges were gathered apart, so every node is declared with its label before an edge
    // names it.
    graphs.push_back("digraph " + DotQuoted(me) + " {\n" + GraphHead(style.font) + body + edges + "}\n");
  }
  return graphs;
}

}  // namespace corvex
