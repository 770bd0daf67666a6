#include "modern/flow_diagram.h"

#include <cstdint>
#include <string>
#include <vector>

#include "driver/run_context.h"
#include "modern/line_output.h"
#include "output/line_output.h"
#include "output/listing_facts.h"
#include "output/page_heading.h"
#include "ui/progress_display.h"
#include "xref/flow_diagram.h"

namespace corvex {
namespace {

// A flow page holds 55 counted lines, 75 at 17 characters per inch.
constexpr int kFlowLimitAt17 = 75;

struct Tree {
  const ModernModel& model;
  // Per routine, the routines its body calls, in the order of the calls; the main
  // block's calls.
  std::vector<std::vector<model::RoutineId>> calls;
  std::vector<model::RoutineId> mainCalls;
  std::vector<model::RoutineId> path;  // from the main block's callee to the routine printed
  std::vector<std::int32_t> subtreePage;  // folded: the page of a routine's subtree (0: not yet)
  bool folded = false;
  bool cut = false;  // the last page was reached: the tree is printed no further
};

bool Finished(const RunContext& ctx, const Tree& tree) {
  return ctx.end.ended || tree.cut || SinkFailed(ctx.page);
}

void CheckPage(RunContext& ctx, Tree& tree) {
  if (!PageIsFull(ctx, kFlowLimitAt17)) return;
  if (!tree.folded && ctx.page.pageNumber >= kLastFlowPage) {
    tree.cut = true;
    return;
  }
  StartNewPage(ctx, PageForm::kReport);
}

// blank, bar, blank for each depth below the first.
std::string Indent(const RunContext& ctx, std::size_t depth) {
  std::string indent;
  for (std::size_t d = 1; d < depth; ++d) {
    indent += ' ';
    indent += BoxCharacter(ctx.codes.barVertical);
    indent += ' ';
  }
  return indent;
}

// The procedure table's entry of the heading a routine's name leads to (0: none).
std::int16_t EntryOf(const RunContext& ctx, model::RoutineId routine) {
  const ModernModel& model = ctx.modern.model;
  if (routine >= model.headingsOf.size()) return 0;
  const ModernModel::HeadingsOf& of = model.headingsOf[routine];
  for (const std::uint32_t row : {of.body, of.prototype}) {
    if (row < ctx.modern.headingEntries.size() && ctx.modern.headingEntries[row] > 0) {
      return ctx.modern.headingEntries[row];
    }
  }
  return 0;
}

// The global line of the heading a routine's name leads to, its body's else its
// prototype's (0: none, or past the 16-bit count).
std::int16_t HeadingLineOf(const RunContext& ctx, model::RoutineId routine) {
  const ModernModel& model = ctx.modern.model;
  if (routine >= model.headingsOf.size()) return 0;
  const ModernModel::HeadingsOf& of = model.headingsOf[routine];
  for (const std::uint32_t row : {of.body, of.prototype}) {
    if (row < model.headings.size()) {
      const std::uint32_t line = model.headings[row].line;
      return line <= 32767 ? static_cast<std::int16_t>(line) : 0;
    }
  }
  return 0;
}

// The name of `routine` stands at `nameAt` of the line; a folded line that refers to a
// subtree names its page from `seeAt` on.
void PrintLine(RunContext& ctx, Tree& tree, std::string line, std::size_t nameAt, model::RoutineId routine,
               std::size_t seeAt = 0, std::int32_t seePage = 0) {
  if (tree.cut) return;
  CutText(line);
  if (!ctx.page.outputPaused) {
    if (ctx.facts.gathering) {
      const std::size_t nameLength = tree.model.file.routines[routine].key.size();
      if (const std::int16_t entry = EntryOf(ctx, routine); entry > 0) {
        NoteRoutineRowLink(ctx.facts, nameAt, nameLength, entry);
      } else {
        // Past the entries' room: to the heading's line all the same.
        NoteRowLink(ctx.facts, nameAt, nameLength, HeadingLineOf(ctx, routine),
                    static_cast<std::int16_t>(tree.model.file.routines[routine].TargetPage()));
      }
      if (seePage != 0) NoteRowLink(ctx.facts, seeAt, line.size() - seeAt, 0, static_cast<std::int16_t>(seePage));
      PlaceRowLinks(ctx.facts, SinkOffset(ctx) + ctx.codes.marginText.size(), line.size());
    }
    WriteListingLine(ctx, std::move(line));
  }
  ctx.page.pageLine = static_cast<std::int16_t>(ctx.page.pageLine + 1);
}

bool OnPath(const Tree& tree, model::RoutineId routine) {
  for (const model::RoutineId on : tree.path) {
    if (on == routine) return true;
  }
  return false;
}

void PrintTree(RunContext& ctx, Tree& tree, model::RoutineId routine) {
  if (tree.path.size() >= static_cast<std::size_t>(std::max<int>(ctx.options.flowLevelLimit, 0))) return;
  if (Finished(ctx, tree)) return;
  tree.path.push_back(routine);
  const std::size_t depth = tree.path.size();
  const std::string& name = tree.model.file.routines[routine].key;
  CheckPage(ctx, tree);
  std::string line = Indent(ctx, depth);
  const std::size_t nameAt = line.size();
  line += name;
  const std::vector<model::RoutineId>& calls = tree.calls[routine];
  if (tree.folded && tree.subtreePage[routine] != 0) {
    // Printed before: one line, which names the page of its subtree when it has one.
    if (!calls.empty()) {
      const std::size_t seeAt = line.size() + 5;
      line += " ... see page " + std::to_string(tree.subtreePage[routine]);
      PrintLine(ctx, tree, std::move(line), nameAt, routine, seeAt, tree.subtreePage[routine]);
    } else {
      PrintLine(ctx, tree, std::move(line), nameAt, routine);
    }
    tree.path.pop_back();
    return;
  }
  if (tree.folded) tree.subtreePage[routine] = ctx.page.pageNumber;
  PrintLine(ctx, tree, std::move(line), nameAt, routine);
  model::RoutineId lastChild = model::kNone;
  for (const model::RoutineId called : calls) {
    if (Finished(ctx, tree)) break;
    if (called == lastChild) continue;  // the child just printed, called again
    if (OnPath(tree, called)) {
      CheckPage(ctx, tree);
      std::string indent = Indent(ctx, called == routine ? depth + 1 : depth);
      const std::size_t indentSize = indent.size();
      PrintLine(ctx, tree, indent + name + " { recursive call or function assignment }", indentSize, routine);
      lastChild = model::kNone;
    } else {
      PrintTree(ctx, tree, called);
      lastChild = called;
    }
  }
  tree.path.pop_back();
}

// Each callee once, in the order of its first call.
void KeepFirstOfEach(std::vector<model::RoutineId>& calls, std::vector<bool>& seen) {
  std::size_t kept = 0;
  for (const model::RoutineId called : calls) {
    if (seen[called]) continue;
    seen[called] = true;
    calls[kept++] = called;
  }
  calls.resize(kept);
  for (const model::RoutineId called : calls) seen[called] = false;
}

}  // namespace

void PrintModernFlowDiagram(RunContext& ctx) {
  const ModernModel& model = ctx.modern.model;
  const std::size_t routines = model.file.routines.size();
  Tree tree{model, std::vector<std::vector<model::RoutineId>>(routines), {}, {}, std::vector<std::int32_t>(routines, 0),
            FlowDiagramFolded(ctx), false};
  for (const model::Call& call : model.file.calls) {
    if (!call.inBody || call.callee >= routines) continue;
    if (call.caller == model::kNone) {
      tree.mainCalls.push_back(call.callee);
    } else if (call.caller < routines) {
      tree.calls[call.caller].push_back(call.callee);
    }
  }
  if (tree.folded) {
    std::vector<bool> seen(routines, false);
    KeepFirstOfEach(tree.mainCalls, seen);
    for (std::vector<model::RoutineId>& calls : tree.calls) KeepFirstOfEach(calls, seen);
  }

  WritePageFeed(ctx);
  MarkListing(ctx, MarkKind::kReport, 0, static_cast<std::int16_t>(Report::kFlow));
  ctx.page.pageNumber = static_cast<std::int16_t>(ctx.page.pageNumber + 1);
  ctx.page.pageLine = 1;
  ShowProgress(ctx, Progress::kPage);
  WritePageHeading(ctx);
  for (const model::RoutineId called : tree.mainCalls) {
    if (Finished(ctx, tree)) break;
    PrintTree(ctx, tree, called);
    CheckPage(ctx, tree);
  }
}

}  // namespace corvex
