#include "modern/routines.h"

#include <algorithm>

#include "driver/run_context.h"
#include "output/listing_facts.h"

namespace corvex {
namespace {

std::string_view LastPart(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

std::string_view ClassPart(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(0, dot);
}

// A name's bit among ModernState::lastParts: its length and the low bits of its first
// and last characters.
std::size_t LastPartBit(std::string_view name) {
  const auto low = [](char c) { return static_cast<std::size_t>(static_cast<unsigned char>(c) & 15); };
  return (std::min<std::size_t>(name.size(), 15) << 8) | (low(name.front()) << 4) | low(name.back());
}

bool MemoryToSpare(RunContext& ctx) {
  return FreeMemoryFigure(ctx.platform.heap) > kMemoryReserve &&
         ctx.platform.heap.Allocate(record_cost::kFlowRecord);
}

void AppendFlowRecord(ProcedureTables& tables, std::int16_t code, std::int32_t& head) {
  const auto index = static_cast<std::int32_t>(tables.flowRecords.size());
  tables.flowRecords.push_back(FlowRecord{code, kNoRecord});
  if (tables.flowTail != kNoRecord) tables.flowRecords[static_cast<std::size_t>(tables.flowTail)].next = index;
  tables.flowTail = index;
  if (head == kNoRecord) head = index;
}

void RegisterHeading(RunContext& ctx, const std::string& qualified, int flowDepth) {
  ProcedureTables& tables = ctx.procedures;
  if (tables.procedureCount >= kMaxProcedures) return;  // a full table takes no more
  tables.procedureCount = static_cast<std::int16_t>(tables.procedureCount + 1);
  const std::int16_t entry = tables.procedureCount;
  if (ctx.options.showProgramFlow && MemoryToSpare(ctx)) {
    AppendFlowRecord(tables, static_cast<std::int16_t>(entry + 300 * flowDepth), tables.flowHead);
  }
  std::string name = qualified.substr(0, kMaxName);
  // An earlier heading of the same name (a prototype, a forward declaration) is
  // superseded, as a FORWARD one is.
  for (int j = 1; j < entry; ++j) {
    if (tables.entries[j].name == name) tables.entries[j].page = static_cast<std::int16_t>(-tables.entries[j].page);
  }
  tables.entries[entry].name = std::move(name);
  tables.entries[entry].page = ctx.page.pageNumber;
  if (ctx.facts.gathering) {
    NoteRoutine(ctx.facts, entry, tables.entries[entry].name, ctx.page.pageNumber, ctx.reader.globalLineNumber);
  }
  const std::string_view last = LastPart(qualified);
  ctx.modern.byLastPart[std::string(last)].push_back(entry);
  if (!last.empty()) ctx.modern.lastParts[LastPartBit(last) / 64] |= std::uint64_t{1} << (LastPartBit(last) % 64);
}

}  // namespace

bool PushScope(RunContext& ctx, std::string_view name, std::int32_t firstLocal) {
  DeclarationTable& table = ctx.declarations;
  if (table.scopeDepth >= kMaxScopes) return false;
  table.scopeDepth = static_cast<std::uint8_t>(table.scopeDepth + 1);
  ScopeEntry& entry = table.scopes[table.scopeDepth];
  entry.name.assign(name.substr(0, kMaxName));
  entry.blockLevel = 0;
  entry.firstLocal = firstLocal;
  entry.owner = kNoName;
  return true;
}

void PopScope(RunContext& ctx) {
  DeclarationTable& table = ctx.declarations;
  if (table.scopeDepth > 0) table.scopeDepth = static_cast<std::uint8_t>(table.scopeDepth - 1);
}

void StartRoutine(RunContext& ctx, const std::string& name, bool prototype, bool headings, bool declarations) {
  ModernState& m = ctx.modern;
  ModernState::Routine routine;
  routine.name = name;
  routine.blocksAtHeading = m.blocks.size();
  routine.flowDepth = static_cast<int>(m.routines.size());
  routine.noBody = prototype;
  if (headings) RegisterHeading(ctx, name, routine.flowDepth);
  if (declarations) {
    // A method's body sees the fields of its class.
    if (!prototype) {
      const auto field = m.firstField.find(std::string(ClassPart(name)));
      if (field != m.firstField.end() && PushScope(ctx, field->first, field->second)) ++routine.scopesPushed;
    }
    if (PushScope(ctx, name, kNoDeclaration)) ++routine.scopesPushed;
  }
  m.routines.push_back(std::move(routine));
}

void MarkNoBody(RunContext& ctx) {
  if (!ctx.modern.routines.empty()) ctx.modern.routines.back().noBody = true;
}

void FinishRoutineHeading(RunContext& ctx) {
  if (!ctx.modern.routines.empty() && ctx.modern.routines.back().noBody) EndRoutine(ctx);
}

void EndRoutine(RunContext& ctx) {
  ModernState& m = ctx.modern;
  if (m.routines.empty()) return;
  for (int k = 0; k < m.routines.back().scopesPushed; ++k) PopScope(ctx);
  m.routines.pop_back();
}

std::int16_t ResolveCall(const RunContext& ctx, std::string_view name, CallForm form, std::string_view qualifier) {
  const ModernState& m = ctx.modern;
  if (name.empty() || (m.lastParts[LastPartBit(name) / 64] >> (LastPartBit(name) % 64) & 1) == 0) return 0;
  const auto found = m.byLastPart.find(std::string(name));
  if (found == m.byLastPart.end()) return 0;
  const ProcedureTables& tables = ctx.procedures;
  // The routines of that last part, each by its newest heading.
  struct Candidate {
    std::string_view name;
    std::int16_t entry;
  };
  Candidate candidates[8];
  std::size_t count = 0;
  for (const std::int16_t entry : found->second) {
    const std::string_view qualified = tables.entries[entry].name;
    std::size_t k = 0;
    while (k < count && candidates[k].name != qualified) ++k;
    if (k < count) {
      candidates[k].entry = entry;
    } else if (count < std::size(candidates)) {
      candidates[count++] = Candidate{qualified, entry};
    } else {
      return 0;  // too many to tell
    }
  }
  const auto named = [&](std::string_view owner) -> std::int16_t {
    for (std::size_t k = 0; k < count; ++k) {
      const std::string_view candidate = candidates[k].name;
      if (candidate.size() == owner.size() + 1 + name.size() && candidate.substr(0, owner.size()) == owner &&
          candidate[owner.size()] == '.') {
        return candidates[k].entry;
      }
    }
    return 0;
  };
  // The class whose method holds the use, if any.
  std::string_view ownClass;
  for (auto it = m.routines.rbegin(); it != m.routines.rend() && ownClass.empty(); ++it) {
    ownClass = ClassPart(it->name);
  }
  if (form == CallForm::kInherited) {
    // The method of the nearest parent class that has one.
    std::string_view parent = ownClass;
    for (int steps = 0; steps < 64; ++steps) {
      const auto up = m.parentOf.find(std::string(parent));
      if (up == m.parentOf.end()) return 0;
      parent = up->second;
      if (const std::int16_t entry = named(parent)) return entry;
    }
    return 0;
  }
  if (form == CallForm::kQualified) {
    if (const std::int16_t entry = named(qualifier)) return entry;
  }
  if (count == 1) return candidates[0].entry;
  // Several share the name: the method of the class whose method holds the use.
  if (!ownClass.empty()) {
    if (const std::int16_t entry = named(ownClass)) return entry;
  }
  if (!m.blocks.empty() && !m.blocks.back().owner.empty()) {
    if (const std::int16_t entry = named(m.blocks.back().owner)) return entry;
  }
  // Else a routine that is no method, when the use is not qualified.
  if (form == CallForm::kPlain) {
    for (std::size_t k = 0; k < count; ++k) {
      if (candidates[k].name == name) return candidates[k].entry;
    }
  }
  return 0;
}

std::int16_t RecordModernCall(RunContext& ctx, std::int16_t entry) {
  ProcedureTables& tables = ctx.procedures;
  const ModernState& m = ctx.modern;
  const std::int16_t page = tables.entries[entry].page;
  // A call makes a flow record only in a body: a routine's or the main program's.
  const bool inRoutineBody = !m.routines.empty() && m.routines.back().body;
  const bool inMainBody = m.routines.empty() && tables.inMainBody;
  if (ctx.options.showProgramFlow && page > 0 && (inRoutineBody || inMainBody) && MemoryToSpare(ctx)) {
    const int depth = inRoutineBody ? m.routines.back().flowDepth : 0;
    AppendFlowRecord(tables, static_cast<std::int16_t>(entry + 300 * depth),
                     tables.inMainBody ? tables.mainFlowHead : tables.flowHead);
  }
  if (tables.callCount < kMaxCalls) {
    tables.callCount = static_cast<std::int16_t>(tables.callCount + 1);
    tables.calls[static_cast<std::size_t>(tables.callCount)] = CallEntry{entry, ctx.reader.globalLineNumber};
  }
  return ctx.options.indexNumbers && page > 0 ? page : 0;
}

}  // namespace corvex
