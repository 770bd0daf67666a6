// The one Graphviz context of the graph module, made at its first use and kept for the
// life of the process: Graphviz's text layout keeps the last font it measured, which a
// context freed and made again would leave dangling. Null when Graphviz did not start.
#pragma once

#include <graphviz/gvc.h>

GVC_t* GraphvizContext();

#include <cstddef>
#include <cstdio>
#include <string>

// Writes a failure's text into the caller's buffer; 1, the status of a failure.
inline int GraphFailure(char* error, std::size_t size, const char* text) {
  if (size > 0) std::snprintf(error, size, "%s", text);
  return 1;
}

// Reads the graph from its dot text and lays it out with dot, then gives the context
// and the laid-out graph to `use`, whose status it returns; the layout and the graph
// are freed after. A graph that does not read or lay out fails with its message.
template <typename Use>
int WithLaidOutGraph(const char* dot, std::size_t dotLength, char* error, std::size_t errorSize, Use use) {
  const std::string text(dot, dotLength);
  GVC_t* const gvc = GraphvizContext();
  if (gvc == nullptr) return GraphFailure(error, errorSize, "Graphviz did not start");
  Agraph_t* graph = agmemread(text.c_str());
  if (graph == nullptr) return GraphFailure(error, errorSize, "Graphviz did not read the graph");
  int result = 0;
  if (gvLayout(gvc, graph, "dot") != 0) {
    result = GraphFailure(error, errorSize, "Graphviz could not lay out the graph");
  } else {
    result = use(gvc, graph);
    gvFreeLayout(gvc, graph);
  }
  agclose(graph);
  return result;
}
