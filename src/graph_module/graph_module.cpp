// The graph module (see graph/graph_renderer.h): Graphviz lays the graph out and
// renders it.
#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <cstdio>
#include <string>

#include "graph/graph_renderer.h"
#include "graph_module/graphviz_context.h"

GVC_t* GraphvizContext() {
  // A local static is initialised once, even with several threads calling. A null result is kept
  // as well, so a failed start is not tried again.
  static GVC_t* const gvc = gvContext();
  return gvc;
}

extern "C" __attribute__((visibility("default"))) int corvex_graph_render(
    const char* dot, std::size_t dotLength, const char* format, CorvexGraphWrite write, void* arg,
    char* error, std::size_t errorSize) {
  return WithLaidOutGraph(dot, dotLength, error, errorSize, [&](GVC_t* gvc, Agraph_t* graph) {
    char* data = nullptr;
    unsigned int length = 0;
    int result = 0;
    // Null data counts as a failure even when Graphviz reports success, so `write` never receives
    // a null pointer.
    if (gvRenderData(gvc, graph, format, &data, &length) != 0 || data == nullptr) {
      result = GraphFailure(error, errorSize, "Graphviz has no renderer for this format");
    } else {
      write(arg, data, length);
    }
    // The bytes are freed as soon as `write` returns, so it must copy whatever it keeps.
    if (data != nullptr) gvFreeRenderData(data);
    return result;
  });
}
