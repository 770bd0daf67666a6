// The call graph a run draws (see graph_output.h).
#include "graph/graph_output.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "driver/run_context.h"
#include "driver/run_listing.h"
#include "graph/call_graph.h"
#include "graph/graph_module_loader.h"
#include "graph/graph_section.h"
#include "output/listing_facts.h"
#include "xref/callers_report.h"
#include "xref/model_reports.h"
#include "xref/unused_report.h"

namespace corvex {
namespace {

// The names returned are the format strings the graph module takes. kDot leaves the switch for the
// final return; Render never asks for that name, since it hands out DOT text without calling the
// module.
const char* FormatName(GraphFormat format) {
  switch (format) {
    case GraphFormat::kSvg:
      return "svg";
    case GraphFormat::kPng:
      return "png";
    case GraphFormat::kPdf:
      return "pdf";
    case GraphFormat::kDot:
      break;
  }
  return "dot";
}

// The name of a part's file: the graph file's stem, '-', the group's name made safe
// for a file name, and the graph file's ending.
std::string PartFileName(const std::string& file, const std::string& group) {
  const std::filesystem::path path(file);
  const std::string name = SafeName(group);
  std::filesystem::path part = path;
  // Only the file name is replaced, so a part lands in the graph file's own folder:
  // "out/calls.svg" with a group made safe as "io" gives "out/calls-io.svg".
  part.replace_filename(path.stem().string() + "-" + name + path.extension().string());
  return part.string();
}

// The HTML page of the run as a link from the graph's folder, or empty when the run
// writes none.
std::string PageFromGraph(const RunContext& ctx) {
  const ListingOptions& options = ctx.options;
  // A link needs an HTML file on disk, so a listing sent to the screen or written in another
  // format gives the empty result, which DrawCallGraph reads as "no page".
  if (options.listToScreen || !options.listToDisk ||
      DiskFileFormat(options.diskFileFormat, options.diskFileName) != OutputFormat::kHtml) {
    return {};
  }
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path page = fs::absolute(options.diskFileName, error).lexically_normal();
  const fs::path graph = fs::absolute(options.callGraphFile, error).lexically_normal();
  if (error) return {};
  // Both paths are absolute and normalised first, because the relative path is worked out from the
  // names alone: page /w/out/list.html seen from graph /w/graphs/calls.svg gives
  // "../out/list.html". generic_string keeps forward slashes, as a URL needs.
  return page.lexically_relative(graph.parent_path()).generic_string();
}

// The rendered bytes of a part: an SVG, PNG or PDF drawn by Graphviz, or the DOT itself.
bool Render(const GraphPart& part, GraphFormat format, std::string* out, std::string* failure) {
  if (format == GraphFormat::kDot) {
    *out = part.dot;
    return true;
  }
  return RenderGraph(part.dot, FormatName(format), out, failure);
}

// Hands `status` back unchanged, so that a caller can report and return in one statement. A status
// other than kExitNoPdfModule also puts "Runtime error N" on both the screen and the error output.
int Failed(RunContext& ctx, const std::string& reason, int status) {
  ctx.platform.devices.ErrorLine("corvex: " + reason);
  if (status != kExitNoPdfModule) {
    const std::string text = "Runtime error " + std::to_string(status);
    ctx.platform.screen.WriteLine(text);
    ctx.platform.devices.ErrorLine(text);
  }
  return status;
}

// Returns 0 once the sink has committed. A sink that cannot be created gives the error number from
// CreateOutput as the status, and a failed commit gives its own; the file's name stands in when
// the sink has no failure text.
int WriteFile(RunContext& ctx, const std::string& name, const std::string& bytes) {
  int error = 0;
  std::unique_ptr<ByteSink> sink = ctx.platform.files.CreateOutput(name, &error);
  if (!sink) return Failed(ctx, name + ": " + ctx.platform.files.LastFailure(), error);
  sink->Write(bytes);
  if (const int failed = sink->Commit(); failed != 0) {
    return Failed(ctx, sink->failure().empty() ? name : sink->failure(), failed);
  }
  return 0;
}

}  // namespace

std::optional<GraphFormat> GraphFormatOf(std::string_view fileName) {
  // Only the text after the last dot counts: "calls.SVG" gives kSvg, while "calls", "calls." and
  // "out.d/calls" give nullopt, the last because its ending reads "d/calls".
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string ending;
  // The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
  // char can hold.
  for (const char c : fileName.substr(dot + 1)) ending += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ending == "svg") return GraphFormat::kSvg;
  if (ending == "png") return GraphFormat::kPng;
  if (ending == "pdf") return GraphFormat::kPdf;
  if (ending == "dot" || ending == "gv") return GraphFormat::kDot;
  return std::nullopt;
}

void MarkCallGraphPages(RunContext& ctx) {
  // callGraphAt serves as both place and flag: once it is non-zero, later calls change nothing.
  if (ctx.options.callGraphFile.empty() || !ctx.facts.gathering || ctx.facts.callGraphAt != 0) return;
  // Past the first byte, so that 0 stays "not yet".
  ctx.facts.callGraphAt = std::max<std::uint64_t>(1, SinkOffset(ctx));
}

int DrawCallGraph(RunContext& ctx) {
  const std::string& file = ctx.options.callGraphFile;
  if (file.empty()) return 0;
  // A name with an unknown ending, or none, still gets a graph, written as DOT text.
  const GraphFormat format = GraphFormatOf(file).value_or(GraphFormat::kDot);
  const model::ProgramModel& program = ctx.model;
  const ListedLines lines(ctx);
  const auto anchor = [&](const model::Routine& routine) {
    const std::int16_t line = lines.Of(routine.Target());
    if (line != 0) return "#L" + std::to_string(line);
    return routine.TargetPage() != 0 ? "#P" + std::to_string(std::abs(routine.TargetPage())) : std::string();
  };
  const std::string page = PageFromGraph(ctx);
  const auto fileLink = [&](const model::Routine& routine) {
    return page.empty() ? std::string() : page + anchor(routine);
  };
  // Just the file name, without its folder, since the parts lie beside the graph that links to
  // them.
  const auto partFile = [&](const std::string& group) {
    return std::filesystem::path(PartFileName(file, group)).filename().string();
  };

  std::string failure;
  const std::vector<GraphPart> parts = CallGraphParts(program, fileLink, partFile);
  // Parts are rendered and written one at a time, so a failure midway returns at once and leaves
  // the files already committed in place.
  for (const GraphPart& part : parts) {
    std::string bytes;
    if (!Render(part, format, &bytes, &failure)) return Failed(ctx, failure, kExitNoPdfModule);
    // The part without a name goes to the file the run asked for; the named ones are the groups'
    // graphs.
    const std::string name = part.name.empty() ? file : PartFileName(file, part.name);
    if (const int status = WriteFile(ctx, name, bytes); status != 0) return status;
  }

  // The HTML page's section, its nodes leading to the lines of the page itself.
  if (!page.empty() && ctx.facts.gathering &&
      !CallGraphSection(program, anchor, [&](const model::Routine& routine) { return lines.Of(routine.Target()); },
                        &ctx.facts.callGraphSection, &ctx.facts.routineGraphs, &failure)) {
    return Failed(ctx, failure, kExitNoPdfModule);
  }
  return 0;
}

int PrintCallOutputs(RunContext& ctx) {
  // A report may itself end the run, so ctx.end.ended is tested before each output, and an ended
  // run passes on its exit code without drawing the graph.
  if (ctx.options.callersReport && !ctx.end.ended) PrintCallersReport(ctx);
  if (ctx.options.unusedReport && !ctx.end.ended) PrintUnusedReport(ctx);
  if (ctx.end.ended) return ctx.end.exitCode;
  if (const int status = DrawCallGraph(ctx); status != 0) {
    // DrawCallGraph only reports and returns its status; ending the run is left to this call.
    EndRun(ctx, status);
    return status;
  }
  return 0;
}

}  // namespace corvex
