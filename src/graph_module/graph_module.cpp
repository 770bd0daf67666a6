// The graph module (see graph/graph_renderer.h): Graphviz lays the graph out and
// renders it.
#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <cstdio>
#include <string>

#include "graph/graph_renderer.h"
#include "graph_module/graphviz_context.h"

GVC_t* GraphvizContext() {
  static GVC_t* const gvc = gvContext();
  return gvc;
}

namespace {

int Fail(char* error, std::size_t size, const char* text) {
  if (size > 0) std::snprintf(error, size, "%s", text);
  return 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int corvex_graph_render(
    const char* dot, std::size_t dotLength, const char* format, CorvexGraphWrite write, void* arg,
    char* error, std::size_t errorSize) {
  const std::string text(dot, dotLength);
  GVC_t* const gvc = GraphvizContext();
  if (gvc == nullptr) return Fail(error, errorSize, "Graphviz did not start");
  Agraph_t* graph = agmemread(text.c_str());
  if (graph == nullptr) return Fail(error, errorSize, "Graphviz did not read the graph");
  int result = 0;
  if (gvLayout(gvc, graph, "dot") != 0) {
    result = Fail(error, errorSize, "Graphviz could not lay out the graph");
  } else {
    char* data = nullptr;
    unsigned int length = 0;
    if (gvRenderData(gvc, graph, format, &data, &length) != 0 || data == nullptr) {
      result = Fail(error, errorSize, "Graphviz has no renderer for this format");
    } else {
      write(arg, data, length);
    }
    if (data != nullptr) gvFreeRenderData(data);
    gvFreeLayout(gvc, graph);
  }
  agclose(graph);
  return result;
}
