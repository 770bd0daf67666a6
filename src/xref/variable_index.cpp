#include "xref/variable_index.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/run_context.h"
#include "output/line_output.h"
#include "output/page_heading.h"
#include "output/number_text.h"

namespace corvex {

namespace {

// A variable index page holds 55 counted lines, 70 at 17 characters per inch.
constexpr int kVariableLimitAt17 = 70;
constexpr std::uint8_t kNumbersPerLine = 8;
// The blanks before the numbers on a row that goes on from the row above.
constexpr std::string_view kContinuationIndent =
    "                                                                                ";
static_assert(kContinuationIndent.size() == 80);

void AppendBlanks(std::string& out, int count) {
  if (count > 0) out.append(static_cast<std::size_t>(count), ' ');
}

// A blank and the line end, which ends every line of the report.
void EndLine(RunContext& ctx) {
  WriteToSink(ctx, " ");
  WriteLineEnd(ctx, " ");
}

void CountLine(RunContext& ctx) {
  ctx.page.pageLine = static_cast<std::int16_t>(ctx.page.pageLine + 1);
}

// The column heads: "Variable name", "Defined by", "On" (the declaring line) and
// "usage lines" above their columns, and underscores under each field.
constexpr std::string_view kColumnHeads =
    "   Variable name                              Defined by                     On  "
    "              usage lines";
constexpr std::string_view kColumnRules =
    "___________________________________     ________________________________ ______ "
    " _____ _____ _____ _____ _____ _____ _____ _____";

void WriteColumnHeads(RunContext& ctx) {
  EndLine(ctx);
  WriteToSink(ctx, kColumnHeads);
  WriteLineEnd(ctx, kColumnHeads);
  WriteToSink(ctx, kColumnRules);
  WriteLineEnd(ctx, kColumnRules);
  EndLine(ctx);
}

void StartVariablePage(RunContext& ctx) {
  WritePageFeed(ctx);
  ctx.page.pageNumber = static_cast<std::int16_t>(ctx.page.pageNumber + 1);
  ctx.page.pageLine = 1;
  ShowProgress(ctx, Progress::kPage);
  if (ctx.structure.footerNumbering) {
    ctx.structure.footerPageNumber = static_cast<std::int16_t>(ctx.structure.footerPageNumber + 1);
  }
  // A listing whose last line was an unlisted dot command gets bare report pages.
  if (ctx.options.numberLines || !ctx.structure.dotCommandLine) {
    WritePageHeading(ctx);
    WriteColumnHeads(ctx);
  }
  ctx.variableIndexState.numbersOnRow = 0;
  ctx.variableIndexState.rowStarted = false;
}

const DeclarationRecord& DeclarationOf(const RunContext& ctx, const UsageNode& node) {
  static const DeclarationRecord kNone{};
  const auto& records = ctx.declarations.records;
  if (node.declaration < 0 || static_cast<std::size_t>(node.declaration) >= records.size()) {
    return kNone;
  }
  return records[static_cast<std::size_t>(node.declaration)];
}

// The start of a row, built in `start` (its storage is reused from row to row).
void RowStart(std::string& start, const DeclarationTable& table, const UsageNode& node,
              const DeclarationRecord& declaration) {
  const std::string_view name = NameOf(table, declaration);
  start.assign(name);
  AppendBlanks(start, 40 - static_cast<int>(name.size()));
  if (node.isGlobal) {
    start += "GLOBAL";
    AppendBlanks(start, 27);
  } else {
    const std::string_view owner = OwnerOf(table, declaration);
    start += owner;
    AppendBlanks(start, 32 - static_cast<int>(owner.size()));
    start += ' ';
  }
  AppendRightAligned(start, declaration.declLine, 6);
  start += ' ';
}

// Uses of one declaration that follow each other share a row. (Equal ids are equal
// names, and the other way round.)
bool SameRow(const RunContext& ctx, const UsageNode& node, const UsageNode& next) {
  if (node.declaration == next.declaration) return node.isGlobal == next.isGlobal;
  const DeclarationRecord& a = DeclarationOf(ctx, node);
  const DeclarationRecord& b = DeclarationOf(ctx, next);
  if (a.name != b.name || node.isGlobal != next.isGlobal) return false;
  return node.isGlobal || a.owner == b.owner;
}

bool IsNode(const UsageList& list, std::int32_t position) {
  return position >= 0 && static_cast<std::size_t>(position) < list.nodes.size();
}

}  // namespace

void PrintVariableIndex(RunContext& ctx) {
  if (!ctx.options.variableIndex) return;
  UsageList& usages = ctx.usages;
  OrderUsages(ctx.declarations, usages);
  VariableIndexState& state = ctx.variableIndexState;
  if (!IsNode(usages, usages.first)) {
    EndLine(ctx);
    return;
  }

  StartVariablePage(ctx);
  std::string text;  // a row start, its storage reused
  // Each node is handled once; the bound also keeps a damaged list from looping.
  std::size_t steps = 0;
  while (IsNode(usages, usages.first) && steps < usages.nodes.size()) {
    ++steps;
    const UsageNode& node = usages.nodes[static_cast<std::size_t>(usages.first)];
    usages.first = node.next;
    if (PageIsFull(ctx, kVariableLimitAt17)) StartVariablePage(ctx);

    const DeclarationRecord& declaration = DeclarationOf(ctx, node);
    // The same name used twice on one line is printed once.
    if (declaration.name != state.lastPrintedName || node.line != state.lastPrintedLine) {
      if (state.numbersOnRow >= kNumbersPerLine) {
        EndLine(ctx);
        WriteToSink(ctx, kContinuationIndent);
        state.numbersOnRow = 0;
        CountLine(ctx);
      }
      if (!state.rowStarted) {
        RowStart(text, ctx.declarations, node, declaration);
        WriteToSink(ctx, text);
      }
      state.lastPrintedName = declaration.name;
      state.lastPrintedLine = node.line;
      char number[RightAlignedCapacity(6)];
      WriteToSink(ctx, std::string_view(number, FormatRightAligned(number, node.line, 6)));
      state.rowStarted = true;
      state.numbersOnRow = static_cast<std::uint8_t>(state.numbersOnRow + 1);
    }

    if (IsNode(usages, usages.first) &&
        !SameRow(ctx, node, usages.nodes[static_cast<std::size_t>(usages.first)])) {
      EndLine(ctx);
      CountLine(ctx);
      state.rowStarted = false;
      state.numbersOnRow = 0;
    }
  }
  usages.first = kNoUsage;
  EndLine(ctx);
}

}  // namespace corvex
