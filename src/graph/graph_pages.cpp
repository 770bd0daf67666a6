// The call graph's pages (see graph_pages.h).
#include "graph/graph_pages.h"

#include <cstdlib>

#include "driver/run_context.h"
#include "graph/call_graph.h"
#include "graph/graph_module_loader.h"

namespace corvex {
namespace {

// The links the DOT of a page gives its nodes: "page:N" or "part:NAME".
constexpr std::string_view kPageLink = "page:";
constexpr std::string_view kPartLink = "part:";

}  // namespace

bool CallGraphDrawings(const RunContext& ctx, std::vector<GraphDrawing>* drawings, std::string* failure) {
  // A program of no routine has no graph to show.
  if (ctx.model.routines.empty()) return true;
  const auto pageLink = [](const model::Routine& routine) {
    const int page = std::abs(routine.TargetPage());
    return page != 0 ? std::string(kPageLink) + std::to_string(page) : std::string();
  };
  const auto partLink = [](const std::string& name) { return std::string(kPartLink) + name; };
  // Labels in the listing's own face, which the PDF draws them in.
  const std::vector<GraphPart> parts =
      CallGraphParts(ctx.model, pageLink, partLink, GraphStyle{"DejaVu Sans Mono", kLargestGraphPage});
  for (const GraphPart& part : parts) {
    GraphDrawing drawing;
    std::vector<std::string> targets;
    if (!DrawGraph(part.dot, &drawing, &targets, failure)) return false;
    drawing.title = part.name.empty() ? "Call graph" : "Call graph: " + part.name;
    for (std::size_t k = 0; k < drawing.links.size() && k < targets.size(); ++k) {
      const std::string_view target = targets[k];
      if (target.substr(0, kPageLink.size()) == kPageLink) {
        drawing.links[k].page = std::atoi(targets[k].c_str() + kPageLink.size());
      } else if (target.substr(0, kPartLink.size()) == kPartLink) {
        const std::string_view name = target.substr(kPartLink.size());
        for (std::size_t p = 1; p < parts.size(); ++p) {
          if (parts[p].name == name) drawing.links[k].part = static_cast<int>(p);
        }
      }
    }
    drawings->push_back(std::move(drawing));
  }
  return true;
}

}  // namespace corvex
