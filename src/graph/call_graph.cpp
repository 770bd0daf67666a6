// The call graph as DOT text (see call_graph.h).
#include "graph/call_graph.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <utility>

#include "xref/model_reports.h"

namespace corvex {
namespace {

using model::kNone;
using model::RoutineId;

}  // namespace

// Turns the calls of a program model into DOT text, either as one graph or, past the size limit,
// as a graph of groups followed by one graph per group. CallGraphParts makes that choice and flags
// the routines of each graph; Drawn picks the calls that touch them and writes nodes, clusters and
// arrows; Graph wraps the result with the shared attributes built here. A routine's id is its
// index in program.routines and also the index into the flag vectors and the piece table, so these
// are sized alike. Nodes and arrows come out of sorted containers or index loops, which makes
// their order repeatable for the same model.
std::string GraphHead(const std::string& font) {
  return "  graph [rankdir=LR, fontname=" + DotQuoted(font) +
         ", fontsize=11, nodesep=0.25, ranksep=0.6];\n"
         "  node [shape=box, style=\"rounded,filled\", fillcolor=\"#eef3fb\", color=\"#4a6a9a\", "
         "fontname=" + DotQuoted(font) + ", fontsize=10, height=0.3];\n"
         "  edge [color=\"#5a6a7a\", arrowsize=0.6];\n";
}

namespace {

// Include files are left out of the count: a program with two include files still counts as one
// file and is grouped by class.
std::size_t ListedFileCount(const model::ProgramModel& program) {
  return static_cast<std::size_t>(std::count_if(program.files.begin(), program.files.end(), [](const auto& f) {
    return f.kind != model::FileKind::kInclude;
  }));
}

// A file without a unit name of its own is labelled by its path.
std::string FileLabel(const model::SourceFile& file) {
  return file.unitSpelling.empty() ? file.path : file.unitSpelling;
}

// A main block's node: one per listed file whose main block calls.
std::string MainId(model::FileId file) { return "m" + std::to_string(file); }
// The letter keeps the two number ranges apart: routine 3 is "r3", while the main block of file 3
// is "m3".
std::string RoutineNodeId(RoutineId id) { return "r" + std::to_string(id); }

// Which of the calls' callers and callees are drawn, and how.
struct Drawing {
  // Both members are references, so the model and the link function must outlive the Drawing; the
  // ones built in CallGraphParts end with that call.
  const model::ProgramModel& program;
  const RoutineLink& link;
  bool fileClusters = false;
  // Needs one entry per routine of the program, since Drawn and NodeLine's caller index it by id
  // without a bounds check.
  std::vector<bool> inPart;  // routines drawn in full; the others that meet them plainly
};

// Writes one node statement. A routine without a spelling shows its key as the label, and the
// tooltip carries the key in either case.
std::string NodeLine(const Drawing& d, RoutineId id, bool plain) {
  const model::Routine& routine = d.program.routines[id];
  std::string line = "  " + DotQuoted(RoutineNodeId(id)) + " [label=" +
                     DotQuoted(routine.spelling.empty() ? routine.key : routine.spelling);
  std::string tooltip = routine.key;
  // The page number can be negative, so its sign is dropped for the reader: -12 gives ", page 12".
  // Zero adds nothing.
  if (routine.TargetPage() != 0) tooltip += ", page " + std::to_string(std::abs(routine.TargetPage()));
  line += ", tooltip=" + DotQuoted(tooltip);
  const std::string url = d.link(routine);
  // Without a URL both attributes are left out. The "_top" target makes a link inside an embedded
  // SVG replace the whole page, not just the frame that holds the drawing.
  if (!url.empty()) line += ", URL=" + DotQuoted(url) + ", target=\"_top\"";
  // Attributes on the node override the defaults from GraphHead, so a neighbour outside the part
  // gets a dashed outline in place of the solid blue box.
  if (plain) line += ", style=\"rounded,dashed\", fillcolor=\"#ffffff\"";
  return line + "];\n";
}

// Builds the body of one graph. The calls are gone through first, because they decide which
// neighbours join the flagged routines; only then can the nodes be sorted into clusters and
// written.
std::string Drawn(const Drawing& d) {
  const model::ProgramModel& program = d.program;
  // Which routines are drawn: those of the part and those that call them or that they call.
  std::vector<bool> drawn = d.inPart;
  // A set merges repeated calls: three calls of routine 7 from routine 2 give one arrow, "r2" to
  // "r7". The order is that of text, so "r10" comes before "r2".
  std::set<std::pair<std::string, std::string>> edges;
  std::map<model::FileId, std::string> mains;
  for (const model::Call& call : program.calls) {
    // A callee outside the table has no node to point at, and the check has to come before the
    // flags are indexed with it.
    if (call.callee >= program.routines.size()) continue;
    const bool callerKnown = call.caller < program.routines.size();
    // One end in the part is enough. With routines 1 and 2 in the part, a call from 5 to 1 is
    // drawn and brings in 5, but a call from 5 to 6 is not, even when both appear as neighbours.
    if (!d.inPart[call.callee] && !(callerKnown && d.inPart[call.caller])) continue;
    drawn[call.callee] = true;
    std::string from;
    if (callerKnown) {
      drawn[call.caller] = true;
      from = RoutineNodeId(call.caller);
    } else {
      // A caller outside the table stands for a main block. Its node is keyed by the listed file,
      // so all such calls that map to the same file share one node.
      const model::FileId file = model::ListedFile(program, call.place.file);
      from = MainId(file);
      mains[file] = CallerName(program, call);
    }
    edges.emplace(from, RoutineNodeId(call.callee));
  }

  // The routines by cluster: their file's (when several are listed) and their class's.
  std::map<std::pair<model::FileId, model::TypeId>, std::vector<RoutineId>> byCluster;
  // Ids are added in ascending order, so the nodes inside a cluster keep the order of the routine
  // table.
  for (RoutineId id = 0; id < program.routines.size(); ++id) {
    if (!drawn[id]) continue;
    const model::Routine& routine = program.routines[id];
    // With a single listed file the key's first half is kNone throughout, which leaves only the
    // class clusters.
    const model::FileId file = d.fileClusters ? model::ListedFile(program, routine.Target().file) : kNone;
    byCluster[{file, routine.owner}].push_back(id);
  }
  std::string out;
  model::FileId openFile = kNone;
  // Keys sort by file first and type second, so the classes of one file follow each other and can
  // share its box.
  for (const auto& [key, ids] : byCluster) {
    const auto [file, type] = key;
    if (file != openFile) {
      if (openFile != kNone) out += "  }\n";
      openFile = file;
      if (file != kNone && file < program.files.size()) {
        out += "  subgraph " + DotQuoted("cluster_f" + std::to_string(file)) + " {\n  label=" +
               DotQuoted(FileLabel(program.files[file])) + "; style=\"rounded\"; color=\"#8a9aaa\";\n";
      }
    }
    const bool typeCluster = type != kNone && type < program.types.size();
    if (typeCluster) {
      // Graphviz frames only subgraphs whose names begin with "cluster"; the letter after it keeps
      // type 3 from clashing with file 3.
      out += "  subgraph " + DotQuoted("cluster_t" + std::to_string(type)) + " {\n  label=" +
             DotQuoted(program.types[type].spelling) +
             "; style=\"rounded,filled\"; fillcolor=\"#f7f7f2\"; color=\"#b0a890\";\n";
    }
    // A routine that is drawn but not flagged is here only as a neighbour, hence the plain style.
    for (const RoutineId id : ids) out += NodeLine(d, id, !d.inPart[id]);
    if (typeCluster) out += "  }\n";
  }
  if (openFile != kNone) out += "  }\n";
  // Main blocks are written after the clusters, at the top level of the graph, so they stand in no
  // file's or class's box.
  for (const auto& [file, name] : mains) {
    out += "  " + DotQuoted(MainId(file)) + " [label=" + DotQuoted(name) +
           ", shape=box, style=\"filled\", fillcolor=\"#dde8d0\"];\n";
  }
  for (const auto& [from, to] : edges) out += "  " + DotQuoted(from) + " -> " + DotQuoted(to) + ";\n";
  return out;
}

// The head has to precede the body: DOT applies node and edge defaults only to what is created
// after them.
std::string Graph(const std::string& name, const std::string& body, const GraphStyle& style) {
  return "digraph " + DotQuoted(name) + " {\n" + GraphHead(style.font) + body + "}\n";
}

// The group of a routine in a large graph: its listed file when there are several,
// else its class (kNone for the routines of no class).
std::uint32_t GroupOf(const model::ProgramModel& program, const model::Routine& routine, bool byFile) {
  return byFile ? model::ListedFile(program, routine.Target().file) : routine.owner;
}

// A number past the end of the table, such as that of the routines of no class, gets a fixed word
// in place of a name.
std::string GroupName(const model::ProgramModel& program, std::uint32_t group, bool byFile) {
  if (byFile) return group < program.files.size() ? FileLabel(program.files[group]) : "other";
  return group < program.types.size() ? program.types[group].spelling : "routines";
}

}  // namespace

// Works byte by byte: "Main, part 2" becomes "Main__part_2", and the result has as many bytes as
// the input.
std::string SafeName(const std::string& group) {
  std::string name;
  for (const char c : group) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char
    // above 127 can have.
    name += std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_' ? c : '_';
  }
  return name;
}

// Quotes and backslashes are escaped and line breaks dropped. Doubling the backslash also keeps
// DOT from reading a sequence such as \N in a label as its own escape for the node's name.
std::string DotQuoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    if (c == '\n' || c == '\r') continue;
    quoted += c;
  }
  return quoted + "\"";
}

std::vector<GraphPart> CallGraphParts(const model::ProgramModel& program, const RoutineLink& link,
                                      const std::function<std::string(const std::string&)>& partLink,
                                      const GraphStyle& style) {
  // The same answer picks the clusters and the grouping below, so both go by file or both by
  // class.
  const bool severalFiles = ListedFileCount(program) > 1;
  Drawing whole{program, link, severalFiles, std::vector<bool>(program.routines.size(), true)};
  // The limit itself still fits: with the default of 300, a program of 300 routines is one graph
  // and one of 301 is split. With each flag set, no node is drawn as a neighbour.
  if (program.routines.size() <= style.largest) return {GraphPart{"", Graph("calls", Drawn(whole), style)}};

  // The groups, in the order of their keys; a group of more routines than a graph
  // shows is cut into pieces of consecutive routines, as even as may be.
  std::map<std::uint32_t, std::vector<RoutineId>> groups;
  for (RoutineId id = 0; id < program.routines.size(); ++id) {
    groups[GroupOf(program, program.routines[id], severalFiles)].push_back(id);
  }
  struct Piece {
    std::string name;
    std::vector<RoutineId> ids;
  };
  std::vector<Piece> pieces;
  // Maps each routine to the index of its piece. The loop below fills every entry, as each routine
  // falls into exactly one group and one piece.
  std::vector<std::size_t> pieceOf(program.routines.size());
  // A limit of 0 would divide by zero below, so it counts as 1.
  const std::size_t largest = std::max<std::size_t>(1, style.largest);
  for (const auto& [group, ids] : groups) {
    const std::string name = GroupName(program, group, severalFiles);
    // Rounds up: 700 routines at a limit of 300 give (700 + 299) / 300 = 3 pieces.
    const std::size_t count = (ids.size() + largest - 1) / largest;
    for (std::size_t k = 0; k < count; ++k) {
      Piece piece{count == 1 ? name : name + ", part " + std::to_string(k + 1), {}};
      // Each piece ends where the next begins, so no routine is lost or taken twice. For 700
      // routines in 3 pieces the bounds are 0, 233, 466 and 700, giving sizes 233, 233 and 234.
      for (std::size_t i = ids.size() * k / count; i < ids.size() * (k + 1) / count; ++i) {
        piece.ids.push_back(ids[i]);
        // The piece is not yet in the vector, so the current size is the index it is about to get.
        pieceOf[ids[i]] = pieces.size();
      }
      pieces.push_back(std::move(piece));
    }
  }

  // The graph of the pieces, each pair of them once, then one part per piece.
  std::set<std::pair<std::size_t, std::size_t>> between;
  for (const model::Call& call : program.calls) {
    // Calls from main blocks have no piece to start from and are left out here; they do show up in
    // the parts.
    if (call.callee >= program.routines.size() || call.caller >= program.routines.size()) continue;
    const std::size_t from = pieceOf[call.caller];
    const std::size_t to = pieceOf[call.callee];
    // Calls that stay within a piece are dropped, so no group has an arrow to itself.
    if (from != to) between.emplace(from, to);
  }
  std::vector<GraphPart> parts;
  std::string overview;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const Piece& piece = pieces[k];
    // The node is named by the piece's index, which the arrows below use too. The name given to
    // partLink is the one stored in the GraphPart, so the caller can match link and part; the
    // label adds the size, as in "NAME, part 2 (233)".
    overview += "  " + DotQuoted("g" + std::to_string(k)) + " [label=" +
                DotQuoted(piece.name + " (" + std::to_string(piece.ids.size()) + ")") + ", URL=" +
                DotQuoted(partLink(piece.name)) + ", target=\"_top\"];\n";
  }
  for (const auto& [from, to] : between) {
    overview += "  " + DotQuoted("g" + std::to_string(from)) + " -> " + DotQuoted("g" + std::to_string(to)) + ";\n";
  }
  parts.push_back(GraphPart{"", Graph("groups", overview, style)});
  for (const Piece& piece : pieces) {
    // The flags start out clear for each part, so routines of other pieces appear only as
    // neighbours.
    Drawing part{program, link, severalFiles, std::vector<bool>(program.routines.size(), false)};
    for (const RoutineId id : piece.ids) part.inPart[id] = true;
    parts.push_back(GraphPart{piece.name, Graph(piece.name, Drawn(part), style)});
  }
  return parts;
}

}  // namespace corvex
