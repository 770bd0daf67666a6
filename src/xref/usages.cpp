// The usage scan: each word of a line that names a declaration recorded as a use of
// the innermost local record or the global one. Words are found and upper-cased by
// text/ kernels; names are looked up in the NameTable.
#include "xref/usages.h"

#include <algorithm>
#include <bit>
#include <string_view>

#include "driver/run_context.h"
#include "xref/table_memory.h"
#include "text/identifier_runs.h"

namespace corvex {

namespace {

// Words that never start a search among the locals: END, CONST, TYPE, LABEL, BEGIN,
// FUNCTION, PROCEDURE and VAR, told apart by their lengths first.
bool NeverLocal(std::string_view word) {
  switch (word.size()) {
    case 3:
      return word == "END" || word == "VAR";
    case 4:
      return word == "TYPE";
    case 5:
      return word == "CONST" || word == "LABEL" || word == "BEGIN";
    case 8:
      return word == "FUNCTION";
    case 9:
      return word == "PROCEDURE";
    default:
      return false;
  }
}

bool MaskIsProgramText(const ScanState& scan, std::size_t index) {
  return index >= scan.lineMask.size() || scan.lineMask[index] == '0';
}

// The room the uses and the names used have from the first use on.
constexpr std::size_t kFirstUses = 65536;
constexpr std::size_t kFirstUsedNames = 16384;

// Makes the node when the heap allows it; the figure to show is left in `figures`.
bool Record(RunContext& ctx, std::int32_t declaration, bool isGlobal, NameId name,
            std::string_view text, NameRecords& named, PendingFigures& figures) {
  if (FreeMemoryFigure(ctx.platform.heap) <= kMemoryReserve || !TakeTableRoom(ctx.tableRoom, ctx) ||
      !ctx.platform.heap.Allocate(record_cost::kUsageNode)) {
    return false;
  }
  AppendUse(ctx.usages, name, text, named,
            UsageNode{.line = ctx.reader.globalLineNumber, .isGlobal = isGlobal, .declaration = declaration});
  figures.memory = FreeMemoryFigure(ctx.platform.heap);
  return true;
}

// Records a use of `word` (upper case, at most 35 characters), whose NameHash is `hash`.
void Use(RunContext& ctx, std::string_view word, std::uint64_t hash, PendingFigures& figures) {
  // With the heap at the reserve no record can take the use, so none is looked for.
  if (FreeMemoryFigure(ctx.platform.heap) <= kMemoryReserve) return;
  DeclarationTable& table = ctx.declarations;
  const NameId name = table.names.Find(word, hash);
  if (name == kNoName || static_cast<std::size_t>(name) >= table.byName.size()) return;
  NameRecords& named = table.byName[static_cast<std::size_t>(name)];
  // A name with no local record is looked up among the globals at once.
  if (table.scopeDepth > 0 && named.lastLocal != kNoDeclaration && !word.empty() && !NeverLocal(word)) {
    const std::int32_t local = FindLocal(table, name);
    if (local != kNoDeclaration && Record(ctx, local, false, name, word, named, figures)) return;
  }
  if (named.firstGlobal != kNoDeclaration) {
    Record(ctx, named.firstGlobal, true, name, word, named, figures);
  }
}

}  // namespace

void ScanUsages(RunContext& ctx, const std::string& line, int start) {
  // With the heap at the reserve the line records nothing (nothing is freed while a line is scanned).
  if (static_cast<int>(line.size()) <= start || FreeMemoryFigure(ctx.platform.heap) <= kMemoryReserve) {
    return;
  }
  PendingFigures figures;
  const bool figuresWait = FiguresMayWait(ctx);
  const ScanState& scan = ctx.scan;
  const NameTable& names = ctx.declarations.names;
  const std::size_t size = line.size();
  // Each word is looked up in upper case, by its first 35 characters; the line's own
  // characters are not changed.
  UpperName upper;
  const auto judge = [&](std::size_t from, std::size_t to) {
    // The word must be program text, and so must the delimiter after it (the closing
    // apostrophe of a string is program text, the word before it is not); a word that
    // ends the line is judged by its last character.
    if (!MaskIsProgramText(scan, to - 1) || (to < size && !MaskIsProgramText(scan, to))) return true;
    // Most words that name nothing are told by their length and ends, most others by
    // their hash.
    const std::size_t length = std::min(to - from, kMaxName);
    if (!names.MayHoldEnds(length, line[from], line[from + length - 1])) return true;
    MakeUpperName(line, from, length, upper);
    if (!names.MayHold(upper.hash)) return true;
    Use(ctx, upper.View(), upper.hash, figures);
    if (!figuresWait) ShowFigures(ctx, figures);
    return true;
  };
  const std::size_t from = start > 0 ? static_cast<std::size_t>(start - 1) : 0;
  // The analysed line's runs are listed once for all the steps that read them.
  if (const LineRuns* runs = &line == &ctx.reader.currentLine ? AnalysedLineRuns(ctx.scan, line) : nullptr) {
    ForEachListedRun(*runs, from, size, 0, judge);
  } else {
    ForEachIdentifierRun(line, from, judge);
  }
  ShowFigures(ctx, figures);
}

void RecordUsage(RunContext& ctx, std::string_view used) {
  PendingFigures figures;
  // Names are kept to 35 characters, so a longer word is looked up by its first 35
  // (the modern dialect keeps them whole).
  const std::string_view word = used.substr(0, ctx.declarations.nameLimit);
  Use(ctx, word, NameHash{}(word), figures);
  ShowFigures(ctx, figures);
}

void AppendUse(UsageList& list, NameId name, std::string_view text, NameRecords& named,
               UsageNode node) {
  if (list.nodes.capacity() == 0) {
    // Memory is only touched as uses are made, and is not copied at each growth.
    list.nodes.reserve(kFirstUses);
    list.usedNames.reserve(kFirstUsedNames);
  }
  const auto at = static_cast<std::int32_t>(list.nodes.size());
  node.nextUse = kNoUse;
  list.nodes.push_back(node);
  if (named.lastUse == kNoUse) {
    list.usedNames.push_back(UsedName{NameHead(text, 0), NameHead(text, 8), name, at});
  } else {
    list.nodes[static_cast<std::size_t>(named.lastUse)].nextUse = at;
  }
  named.lastUse = at;
}

void OrderUsages(const DeclarationTable& table, UsageList& list) {
  if (list.ordered) return;
  list.ordered = true;
  // Byte order, the shorter first; most comparisons are decided by the heads alone, most
  // others by the eight characters after them.
  std::sort(list.usedNames.begin(), list.usedNames.end(), [&](const UsedName& a, const UsedName& b) {
    if (a.head != b.head) return a.head < b.head;
    if (a.next != b.next) return a.next < b.next;
    return table.names.Text(a.name) < table.names.Text(b.name);
  });
}

}  // namespace corvex
