// The flow diagram report (see flow_diagram.h).
#include "xref/flow_diagram.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "book/book_run.h"
#include "driver/run_context.h"
#include "modern/flow_diagram.h"
#include "modern/line_output.h"
#include "output/line_output.h"
#include "output/page_heading.h"

namespace corvex {

namespace {

// A flow page holds 55 counted lines, 75 at 17 characters per inch.
constexpr int kFlowLimitAt17 = 75;

int IndexOf(std::int16_t code) {
  const int magnitude = code < 0 ? -static_cast<int>(code) : code;
  return magnitude % kFlowLevelFactor;
}

int LevelOf(std::int16_t code) {
  const int magnitude = code < 0 ? -static_cast<int>(code) : code;
  return magnitude / kFlowLevelFactor;
}

bool IsRecord(const ProcedureTables& tables, std::int32_t position) {
  return position >= 0 && static_cast<std::size_t>(position) < tables.flowRecords.size();
}

void BuildFlowIndex(RunContext& ctx) {
  FlowPath& flow = ctx.flow;
  const ProcedureTables& tables = ctx.procedures;
  flow.firstRecord.fill(kNoRecord);
  // Each record is visited once; the bound also keeps a damaged chain from looping.
  std::size_t steps = 0;
  for (std::int32_t at = tables.flowHead; IsRecord(tables, at) && steps < tables.flowRecords.size();
       at = tables.flowRecords[static_cast<std::size_t>(at)].next, ++steps) {
    const int index = IndexOf(tables.flowRecords[static_cast<std::size_t>(at)].code);
    if (flow.firstRecord[static_cast<std::size_t>(index)] == kNoRecord) {
      flow.firstRecord[static_cast<std::size_t>(index)] = at;
    }
  }

  // A superseded entry (negative page) is printed as the first later entry of its name,
  // and that one in turn as its own successor if it was superseded too.
  const int count = std::clamp<int>(tables.procedureCount, 0, kMaxProcedures);
  for (int k = 0; k <= kMaxProcedures; ++k) flow.printedEntry[k] = static_cast<std::int16_t>(k);
  std::unordered_map<std::string, int> nextOfName;
  for (int k = count; k >= 1; --k) {
    const ProcedureEntry& entry = tables.entries[k];
    const auto later = nextOfName.find(entry.name);
    if (entry.page < 0 && later != nextOfName.end()) {
      flow.printedEntry[k] = flow.printedEntry[later->second];
    }
    nextOfName[entry.name] = k;
  }
  flow.indexed = true;
}

// Once the user has stopped the output the diagram writes nothing more, but it still
// walks the tree and counts its lines and pages.
// The name of routine `entry` stands at `nameAt` of the line.
// A folded line that refers to a subtree names its page from `seeAt` on.
void PrintFlowLine(RunContext& ctx, std::string line, std::size_t nameAt, std::int16_t entry,
                   std::size_t seeAt = 0, std::int16_t seePage = 0) {
  if (ctx.flow.cutAtLastPage) return;
  CutText(line);
  if (!ctx.page.outputPaused) {
    if (ctx.facts.gathering) {
      const std::size_t nameLength = ctx.procedures.entries[entry].name.size();
      NoteRoutineRowLink(ctx.facts, nameAt, nameLength, entry);
      if (seePage != 0) NoteRowLink(ctx.facts, seeAt, line.size() - seeAt, 0, seePage);
      PlaceRowLinks(ctx.facts, SinkOffset(ctx) + ctx.codes.marginText.size(), line.size());
    }
    WriteListingLine(ctx, std::move(line));
  }
  ctx.page.pageLine = static_cast<std::int16_t>(ctx.page.pageLine + 1);
}

void CheckPage(RunContext& ctx) {
  if (!PageIsFull(ctx, kFlowLimitAt17)) return;
  if (ctx.page.pageNumber >= kLastFlowPage) {
    ctx.flow.cutAtLastPage = true;
    return;
  }
  StartNewPage(ctx, PageForm::kReport);
}

// A call of a routine declared FORWARD that stands just before the heading of its body:
// it is that heading's own name, which the scan takes as a call.
bool NamesTheNextHeading(const ProcedureTables& tables, const FlowPath& flow, std::int32_t at,
                         std::int16_t called) {
  const std::int32_t next = tables.flowRecords[static_cast<std::size_t>(at)].next;
  if (!IsRecord(tables, next)) return false;
  const int nextIndex = IndexOf(tables.flowRecords[static_cast<std::size_t>(next)].code);
  return nextIndex != called && flow.printedEntry[called] == nextIndex &&
         flow.firstRecord[nextIndex] == next;
}

bool Finished(const RunContext& ctx) {
  return ctx.end.ended || ctx.flow.cutAtLastPage || SinkFailed(ctx.page);
}

// blank, barVertical, blank for each depth below the first. The modern dialect's
// listing is UTF-8: the bar is written as its box-drawing character.
std::string Indent(const RunContext& ctx, int depth) {
  std::string indent;
  for (int d = 1; d < depth; ++d) {
    indent += ' ';
    if (ctx.dialect.modern) {
      indent += BoxCharacter(ctx.codes.barVertical);
    } else {
      indent += static_cast<char>(ctx.codes.barVertical);
    }
    indent += ' ';
  }
  return indent;
}

}  // namespace

bool IsOnPath(const RunContext& ctx, std::int16_t index) {
  const int depth = std::clamp<int>(ctx.flow.flowDepth, 0, kFlowPathSize);
  for (int d = 1; d <= depth; ++d) {
    if (ctx.flow.entries[d] == index) return true;
  }
  return false;
}

void PrintFlowTree(RunContext& ctx, std::int16_t index) {
  FlowPath& flow = ctx.flow;
  const ProcedureTables& tables = ctx.procedures;
  // The level limit, and the path's capacity: a deeper chain is cut as by the limit.
  if (flow.flowDepth >= ctx.options.flowLevelLimit || flow.flowDepth >= kFlowPathSize) return;
  if (Finished(ctx)) return;
  if (!flow.indexed) BuildFlowIndex(ctx);
  if (index >= 1 && index <= kMaxProcedures) index = flow.printedEntry[index];

  std::int16_t lastChild = 0;
  flow.flowDepth = static_cast<std::int16_t>(flow.flowDepth + 1);
  flow.entries[flow.flowDepth] = index;

  const std::int32_t heading =
      index >= 0 && index < kFlowLevelFactor ? flow.firstRecord[index] : kNoRecord;
  if (heading == kNoRecord) {
    flow.flowDepth = static_cast<std::int16_t>(flow.flowDepth - 1);
    return;
  }

  const std::int16_t headingCode = tables.flowRecords[static_cast<std::size_t>(heading)].code;
  const std::string& name = tables.entries[index].name;
  CheckPage(ctx);
  std::string line = Indent(ctx, flow.flowDepth);
  if (headingCode < 0) line += ctx.codes.hiliteOn;
  const std::size_t nameAt = line.size();
  line += name;
  if (headingCode < 0) line += " { Overlay }" + ctx.codes.hiliteOff;
  if (flow.folded && flow.subtreePage[index] != 0) {
    // Printed before: one line, which names the page of its subtree when it has one.
    if (flow.subtreeHasCalls[index]) {
      const std::size_t seeAt = line.size() + 5;
      line += " ... see page " + std::to_string(flow.subtreePage[index]);
      PrintFlowLine(ctx, std::move(line), nameAt, index, seeAt, flow.subtreePage[index]);
    } else {
      PrintFlowLine(ctx, std::move(line), nameAt, index);
    }
    flow.flowDepth = static_cast<std::int16_t>(flow.flowDepth - 1);
    return;
  }
  if (flow.folded) flow.subtreePage[index] = ctx.page.pageNumber;
  PrintFlowLine(ctx, std::move(line), nameAt, index);
  // The folded form: the callees printed under this routine.
  std::bitset<kFlowLevelFactor> shown;

  const int level = LevelOf(headingCode);
  int highestIndex = index;
  std::size_t steps = 0;
  for (std::int32_t at = tables.flowRecords[static_cast<std::size_t>(heading)].next;
       IsRecord(tables, at) && steps < tables.flowRecords.size() && !Finished(ctx);
       at = tables.flowRecords[static_cast<std::size_t>(at)].next, ++steps) {
    const std::int16_t code = tables.flowRecords[static_cast<std::size_t>(at)].code;
    const int recordIndex = IndexOf(code);
    const int recordLevel = LevelOf(code);
    if (recordLevel <= level && recordIndex > highestIndex) break;
    if (recordLevel > level && recordIndex > highestIndex) {
      highestIndex = recordIndex;  // a routine nested in this one
    } else if (recordLevel == level && recordIndex <= highestIndex) {
      // A call made by this routine's body.
      auto called = static_cast<std::int16_t>(recordIndex);
      if (called == lastChild) continue;  // the child just printed, called again
      if (flow.folded) {
        // A call of a FORWARD routine is a call of its body, on the path as elsewhere.
        if (NamesTheNextHeading(tables, flow, at, called)) continue;
        called = flow.printedEntry[static_cast<std::size_t>(called)];
        if (shown[static_cast<std::size_t>(called)]) continue;
        shown.set(static_cast<std::size_t>(called));
        flow.subtreeHasCalls[index] = true;
      }
      if (IsOnPath(ctx, called)) {
        CheckPage(ctx);
        const int depth = called == index ? flow.flowDepth + 1 : flow.flowDepth;
        std::string indent = Indent(ctx, depth);
        const std::size_t indentSize = indent.size();
        PrintFlowLine(ctx, indent + name + " { recursive call or function assignment }", indentSize, index);
        lastChild = 0;
      } else {
        PrintFlowTree(ctx, called);
        lastChild = called;
      }
    }
  }

  flow.flowDepth = static_cast<std::int16_t>(flow.flowDepth - 1);
}

bool FlowDiagramAsked(const RunContext& ctx) {
  return ctx.modelNotes.gathering ? ctx.modelNotes.flowDiagramAsked : ctx.options.showProgramFlow;
}

bool FlowDiagramFolded(const RunContext& ctx) {
  switch (ctx.options.flowForm) {
    case FlowForm::kFull:
      return false;
    case FlowForm::kFolded:
      return true;
    case FlowForm::kDialectDefault:
      break;
  }
  return ctx.dialect.modern || book::IsBookRun(ctx.commandLine);
}

void PrintFlowDiagram(RunContext& ctx) {
  if (ctx.dialect.modern) {
    PrintModernFlowDiagram(ctx);  // from the program model: any number of routines
    return;
  }
  ctx.flow.folded = FlowDiagramFolded(ctx);
  BuildFlowIndex(ctx);
  WritePageFeed(ctx);
  MarkListing(ctx, MarkKind::kReport, 0, static_cast<std::int16_t>(Report::kFlow));
  ctx.page.pageNumber = static_cast<std::int16_t>(ctx.page.pageNumber + 1);
  ctx.page.pageLine = 1;
  ShowProgress(ctx, Progress::kPage);
  WritePageHeading(ctx);

  const ProcedureTables& tables = ctx.procedures;
  std::bitset<kFlowLevelFactor> shown;  // the folded form: the main block's callees printed
  std::size_t steps = 0;
  for (std::int32_t at = tables.mainFlowHead;
       IsRecord(tables, at) && steps < tables.flowRecords.size() && !Finished(ctx);
       at = tables.flowRecords[static_cast<std::size_t>(at)].next, ++steps) {
    const std::int16_t code = tables.flowRecords[static_cast<std::size_t>(at)].code;
    if (ctx.flow.folded) {
      const auto called = static_cast<std::size_t>(ctx.flow.printedEntry[static_cast<std::size_t>(IndexOf(code))]);
      if (shown[called]) continue;
      shown.set(called);
    }
    PrintFlowTree(ctx, code);
    CheckPage(ctx);
  }
}

}  // namespace corvex
