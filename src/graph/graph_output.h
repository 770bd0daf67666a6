// The call graph a run draws (--call-graph=FILE): FILE in the form its ending names
// (.svg, .png, .pdf; .dot or .gv for the graph as given to the layout), and for a
// large graph beside it one file per group, STEM-GROUP.EXT, which the graph of the
// groups in FILE leads to. Nodes lead to their routine's line in the HTML page of the
// same run, when it writes one; that page shows the graph in a section of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvex {

struct RunContext;

enum class GraphFormat { kSvg, kPng, kPdf, kDot };

// The format a graph file's name ends in, in any case; nullopt for none.
std::optional<GraphFormat> GraphFormatOf(std::string_view fileName);

// Notes the place of the call graph's pages in a PDF listing (ctx.facts.callGraphAt),
// when the run asks for a graph: where the run stands, after the flow diagram. The
// first place noted stands.
void MarkCallGraphPages(RunContext& ctx);

// Draws the graph when the run asks for one. Returns 0, or the status that ends the
// run, its reason told on standard error.
int DrawCallGraph(RunContext& ctx);

// The outputs of the calls the run asks for, after the procedure cross-reference: the
// callers report, the report of routines never called, the graph. Returns 0, or the
// status that ended the run (EndRun has been called).
int PrintCallOutputs(RunContext& ctx);

}  // namespace corvex
