// Opens the graph module (graph_renderer.h) the first time a run draws a graph: beside
// the program, then in lib/corvex/ of its prefix. No other run loads Graphviz.
#pragma once

#include <string>
#include <string_view>

namespace corvex {

// Lays out the DOT text and renders it as `format` ("svg", "png", "pdf") into `out`.
// False with a one-line reason in `failure` when the module cannot be loaded or
// Graphviz fails.
bool RenderGraph(std::string_view dot, const char* format, std::string* out, std::string* failure);

}  // namespace corvex
