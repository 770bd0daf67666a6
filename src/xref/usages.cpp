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
void InsertNode(UsageList& list, UsageNode node, const std::string& name) {
  const auto index = static_cast<std::int32_t>(list.nodes.size());
  std::int32_t after = kNoUsage;
  if (const auto same = list.lastNodeByName.find(name); same != list.lastNodeByName.end()) {
    after = same->second;
  } else if (auto greater = list.lastNodeByName.upper_bound(name);
             greater != list.lastNodeByName.begin()) {
    after = std::prev(greater)->second;
  }
  if (after == kNoUsage) {
    node.next = list.first;
    list.first = index;
  } else {
    node.next = list.nodes[after].next;
    list.nodes[after].next = index;
  }
  list.nodes.push_back(node);
  list.lastNodeByName[name] = index;
}

// Makes the node when the heap allows it.
bool Record(RunContext& ctx, std::int32_t declaration, bool isGlobal) {
  if (FreeMemoryFigure(ctx.platform.heap) <= kMemoryReserve ||
      !ctx.platform.heap.Allocate(record_cost::kUsageNode)) {
    return false;
  }
  const std::string& name = ctx.declarations.records[declaration].name;
  InsertNode(ctx.usages, UsageNode{ctx.reader.globalLineNumber, kNoUsage, isGlobal, declaration},
             name);
  ShowMemoryFigure(ctx, FreeMemoryFigure(ctx.platform.heap));
  return true;
}

// The local record a word resolves to: from the innermost routine outwards, the first
// record of that name from the routine's first local to the end of the local chain.
std::int32_t FindLocal(const DeclarationTable& table, const std::string& word) {
  const auto named = table.localsByName.find(word);
  if (named == table.localsByName.end()) return kNoDeclaration;
  const std::vector<std::int32_t>& positions = named->second;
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
  const std::string upper = UpperCase(line);
  std::string word;
  for (std::size_t i = start > 0 ? start - 1 : 0; i < upper.size(); ++i) {
    const auto c = static_cast<unsigned char>(upper[i]);
    if (IsIdentifierChar(c)) {
      word.push_back(static_cast<char>(c));
      if (i + 1 == upper.size() && MaskIsProgramText(ctx.scan, i)) RecordUsage(ctx, word);
      continue;
    }
    // The delimiter must be program text, and so must the word: the closing apostrophe
    // of a string is program text, the word before it is not.
    if (!word.empty() && MaskIsProgramText(ctx.scan, i) && MaskIsProgramText(ctx.scan, i - 1)) {
      RecordUsage(ctx, word);
    }
    word.clear();
  }
}

void RecordUsage(RunContext& ctx, const std::string& used) {
  const DeclarationTable& table = ctx.declarations;
  // Names are kept to 35 characters, so a longer word is looked up by its first 35.
  const std::string word = used.substr(0, kMaxName);
  if (table.scopeDepth > 0 && !word.empty() &&
      std::find(std::begin(kNotLocal), std::end(kNotLocal), word) == std::end(kNotLocal)) {
    const std::int32_t local = FindLocal(table, word);
    if (local != kNoDeclaration && Record(ctx, local, false)) return;
  }
  const auto global = table.firstGlobalByName.find(word);
  if (global != table.firstGlobalByName.end()) Record(ctx, global->second, true);
}

}  // namespace corvex
