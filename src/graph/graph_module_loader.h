// Opens the graph module (graph_renderer.h) the first time a run draws a graph: beside
// the program, then in lib/corvex/ of its prefix. No other run loads Graphviz.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "graph/graph_drawing.h"

namespace corvex {

// Lays out the DOT text and renders it as `format` ("svg", "png", "pdf") into `out`.
// False with a one-line reason in `failure` when the module cannot be loaded or
// Graphviz fails.
bool RenderGraph(std::string_view dot, const char* format, std::string* out, std::string* failure);

// Lays out the DOT text and takes its drawing into `drawing` (its title aside), with
// each node's link box in drawing->links and the link's URL, as the DOT gave it, in
// `linkTexts` beside it; the boxes' targets are the caller's to set. False with a
// reason as RenderGraph.
bool DrawGraph(std::string_view dot, GraphDrawing* drawing, std::vector<std::string>* linkTexts,
               std::string* failure);

}  // namespace corvex
