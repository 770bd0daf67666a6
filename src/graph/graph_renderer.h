// The interface of the graph module, corvex-graph.so: Graphviz's library lays out a
// graph given in the DOT language and renders it. The program opens the module only
// when a run draws a graph, so that no other run loads Graphviz.
#pragma once

#include <cstddef>

extern "C" {

// Receives the rendered bytes, in pieces.
typedef void (*CorvexGraphWrite)(void* arg, const char* bytes, std::size_t length);

// Lays out `dot` with the dot layout and renders it as `format` ("svg", "png", "pdf").
// Returns 0, or 1 with a one-line reason in `error` (at most `errorSize` bytes with
// its terminating zero).
typedef int (*CorvexGraphRender)(const char* dot, std::size_t dotLength, const char* format,
                                 CorvexGraphWrite write, void* arg, char* error, std::size_t errorSize);
}

inline constexpr const char* kGraphModuleName = "corvex-graph.so";
inline constexpr const char* kGraphModuleEntry = "corvex_graph_render";
