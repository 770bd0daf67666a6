// The call graph's section of the HTML page (see graph_section.h).
#include "graph/graph_section.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "graph/graph_module_loader.h"
#include "graph/routine_graphs.h"

namespace corvex {
namespace {

// The inline form of an SVG: the <svg> element without the XML prologue before it.
std::string_view SvgElement(std::string_view svg) {
  // The result is a view into `svg`, so it must not outlive that string. Text without an "<svg"
  // comes back whole.
  const std::size_t start = svg.find("<svg");
  return start == std::string_view::npos ? svg : svg.substr(start);
}

// Covers element text and attribute values in double quotes. A single quote passes unchanged, so
// an attribute written with single quotes must not take this output.
void AppendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

bool AppendSvg(std::string& out, const std::string& dot, std::string* failure) {
  std::string svg;
  // On failure `out` is left as it was, and `failure` is what RenderGraph was given to fill.
  if (!RenderGraph(dot, "svg", &svg, failure)) return false;
  out += SvgElement(svg);
  return true;
}

std::string RoutineGraphId(const model::ProgramModel& program, const model::Routine& routine) {
  // The number is the routine's index, taken from its address, so `routine` must be an element of
  // program.routines itself and not a copy: the third routine gives "calls-2".
  return "calls-" + std::to_string(&routine - program.routines.data());
}

}  // namespace

// `section` is assigned only at the end, so a failure leaves it untouched; `routineGraphs` is
// cleared at the start and may then hold some entries.
bool CallGraphSection(const model::ProgramModel& program, const RoutineLink& anchor,
                      const std::function<std::int16_t(const model::Routine&)>& lineOf, std::string* section,
                      std::vector<std::pair<std::int16_t, std::uint32_t>>* routineGraphs, std::string* failure) {
  routineGraphs->clear();
  std::string out = "<section id=\"call-graph\" class=\"call-graph\">\n<h2>Call graph</h2>\n";
  const bool large = program.routines.size() > kLargeGraph;
  // In a large program's graphs a routine's node leads to its own graph.
  const auto ownGraph = [&](const model::Routine& routine) { return "#" + RoutineGraphId(program, routine); };
  // The group links must match the ids given to the headings below: both are "graph-" followed by
  // SafeName of the group. In a small program routine nodes use `anchor` directly.
  const std::vector<GraphPart> parts =
      CallGraphParts(program, large ? RoutineLink(ownGraph) : anchor,
                     [](const std::string& group) { return "#graph-" + SafeName(group); });
  if (large) {
    out += "<p>" + std::to_string(program.routines.size()) +
           " routines: the graph of their groups, then each group's; a routine's node shows the "
           "routines that call it and those it calls.</p>\n";
    // Each routine's graph first, hidden until chosen: the chosen one stands at the
    // head of the section.
    const std::vector<std::string> graphs = RoutineGraphs(program, anchor, ownGraph);
    for (std::size_t id = 0; id < graphs.size(); ++id) {
      const model::Routine& routine = program.routines[id];
      // A routine without a heading line still gets its graph below, but no entry here. The id
      // noted is the same index that RoutineGraphId puts into "calls-N".
      if (const std::int16_t line = lineOf(routine); line > 0) {
        routineGraphs->emplace_back(line, static_cast<std::uint32_t>(id));
      }
      out += "<div class=\"calls\" id=\"" + RoutineGraphId(program, routine) + "\">\n<h3>Calls of ";
      const std::string line = anchor(routine);
      const std::string& name = routine.spelling.empty() ? routine.key : routine.spelling;
      // Without an anchor the heading is plain text; the closing tag below depends on the same
      // test.
      if (!line.empty()) {
        out += "<a href=\"";
        AppendEscaped(out, line);
        out += "\">";
      }
      AppendEscaped(out, name);
      out += line.empty() ? "" : "</a>";
      out += "</h3>\n";
      if (!AppendSvg(out, graphs[id], failure)) return false;
      out += "</div>\n";
    }
  }
  for (const GraphPart& part : parts) {
    // The part without a name stands directly under the section's heading and needs no id.
    if (!part.name.empty()) {
      out += "<h3 id=\"graph-" + SafeName(part.name) + "\">";
      AppendEscaped(out, part.name);
      out += "</h3>\n";
    }
    if (!AppendSvg(out, part.dot, failure)) return false;
  }
  // The loop added the entries in id order; sorting the pairs puts them in order of line, then of
  // id.
  std::sort(routineGraphs->begin(), routineGraphs->end());
  *section = out + "</section>\n";
  return true;
}

}  // namespace corvex
