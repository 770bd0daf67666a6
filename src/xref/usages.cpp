#include "xref/usages.h"

#include <algorithm>
#include <string_view>

#include "driver/run_context.h"

namespace corvex {

namespace {

// Words that never start a search among the locals.
constexpr std::string_view kNotLocal[] = {"END",   "CONST",    "TYPE",      "LABEL",
                                          "BEGIN", "FUNCTION", "PROCEDURE", "VAR"};

bool MaskIsProgramText(const ScanState& scan, std::size_t index) {
  return index >= scan.lineMask.size() || scan.lineMask[index] == '0';
}

// Links a new node in after the last node whose name is not greater than `name`.
void InsertNode(DeclarationTable& table, UsageList& list, UsageNode node, const std::string& name,
                DeclarationTable::NameRecords& named) {
  const auto index = static_cast<std::int32_t>(list.nodes.size());
  std::int32_t after = named.lastUsage;
  if (after == kNoUsage) {
    // The first node of the name: after the last node of the greatest name below it.
    const auto at = list.names.insert(name).first;
    if (at != list.names.begin()) after = table.byName.find(*std::prev(at))->second.lastUsage;
  }
  named.lastUsage = index;
  if (after == kNoUsage) {
    node.next = list.first;
    list.first = index;
  } else {
    node.next = list.nodes[after].next;
    list.nodes[after].next = index;
  }
  list.nodes.push_back(node);
}

// Makes the node when the heap allows it.
bool Record(RunContext& ctx, std::int32_t declaration, bool isGlobal,
            DeclarationTable::NameRecords& named) {
  if (FreeMemoryFigure(ctx.platform.heap) <= kMemoryReserve ||
      !ctx.platform.heap.Allocate(record_cost::kUsageNode)) {
    return false;
  }
  const std::string& name = ctx.declarations.records[declaration].name;
  InsertNode(ctx.declarations, ctx.usages,
             UsageNode{ctx.reader.globalLineNumber, kNoUsage, isGlobal, declaration}, name, named);
  ShowMemoryFigure(ctx, FreeMemoryFigure(ctx.platform.heap));
  return true;
}

// The local record a word resolves to: from the innermost routine outwards, the first
// record of that name from the routine's first local to the end of the local chain.
std::int32_t FindLocal(const DeclarationTable& table, const DeclarationTable::NameRecords& named) {
  const std::vector<std::int32_t>& positions = named.locals;
  if (positions.empty()) return kNoDeclaration;
  for (int k = table.scopeDepth; k >= 1; --k) {
    const std::int32_t firstLocal = table.scopes[k].firstLocal;
    if (firstLocal == kNoDeclaration) continue;
    const auto at = std::lower_bound(positions.begin(), positions.end(), firstLocal);
    if (at != positions.end()) return *at;
  }
  return kNoDeclaration;
}

}  // namespace

void ScanUsages(RunContext& ctx, const std::string& line, int start) {
  if (static_cast<int>(line.size()) <= start) return;
  // Words are collected in upper case; the line's own characters are not changed.
  std::string& upper = ctx.usages.upperLine;
  UpperCaseInto(line, upper);
  const std::string_view text = upper;
  const std::size_t from = start > 0 ? static_cast<std::size_t>(start - 1) : 0;
  // The runs of identifier characters from `from` on, each with the character after it.
  const IdentifierBits words(text);
  for (std::size_t i = words.NextSet(from); i < text.size(); i = words.NextSet(i)) {
    const std::size_t wordStart = i;
    i = words.NextClear(i);
    if (i == text.size()) {
      // A word that ends the line: its last character must be program text.
      if (MaskIsProgramText(ctx.scan, i - 1)) RecordUsage(ctx, text.substr(wordStart));
      break;
    }
    // The delimiter must be program text, and so must the word: the closing apostrophe
    // of a string is program text, the word before it is not.
    if (MaskIsProgramText(ctx.scan, i) && MaskIsProgramText(ctx.scan, i - 1)) {
      RecordUsage(ctx, text.substr(wordStart, i - wordStart));
    }
  }
}

void RecordUsage(RunContext& ctx, std::string_view used) {
  DeclarationTable& table = ctx.declarations;
  // Names are kept to 35 characters, so a longer word is looked up by its first 35.
  const std::string_view word = used.substr(0, kMaxName);
  const std::size_t hash = NameHash{}(word);
  if (!MayNameARecord(table, hash)) return;  // a word that names no record
  const auto named = table.byName.find(word);
  if (named == table.byName.end()) return;
  if (table.scopeDepth > 0 && !word.empty() &&
      std::find(std::begin(kNotLocal), std::end(kNotLocal), word) == std::end(kNotLocal)) {
    const std::int32_t local = FindLocal(table, named->second);
    if (local != kNoDeclaration && Record(ctx, local, false, named->second)) return;
  }
  if (named->second.firstGlobal != kNoDeclaration) {
    Record(ctx, named->second.firstGlobal, true, named->second);
  }
}

}  // namespace corvex
