// The bytes of the tables and the room left for them (see table_memory.h). The bytes
// counted are those the tables have written, which is the memory they hold: storage
// reserved and not yet written takes none. A vector that is full moves as it takes one
// more element, and the copy writes as many bytes again before the old storage is
// given back.
#include "xref/table_memory.h"

#include <algorithm>
#include <vector>

#include "driver/run_context.h"

namespace corvex {
namespace {

template <class T>
std::size_t Bytes(const std::vector<T>& table) {
  return table.size() * sizeof(T);
}

template <class T>
std::size_t GrowthBytes(const std::vector<T>& table) {
  return table.size() < table.capacity() ? sizeof(T) : (table.size() + 1) * sizeof(T);
}

}  // namespace

std::size_t TableBytes(const RunContext& ctx) {
  const DeclarationTable& declarations = ctx.declarations;
  const UsageList& usages = ctx.usages;
  return Bytes(declarations.records) + Bytes(declarations.byName) + declarations.names.Bytes() +
         Bytes(usages.nodes) + Bytes(usages.usedNames) + Bytes(ctx.procedures.flowRecords);
}

bool TablesHaveRoom(const RunContext& ctx) {
  const DeclarationTable& declarations = ctx.declarations;
  const UsageList& usages = ctx.usages;
  // The tables that one record makes grow, grow one after another.
  const std::size_t growth = std::max({GrowthBytes(declarations.records), GrowthBytes(declarations.byName),
                                       declarations.names.GrowthBytes(kMaxName), GrowthBytes(usages.nodes),
                                       GrowthBytes(usages.usedNames), GrowthBytes(ctx.procedures.flowRecords)});
  return TableBytes(ctx) + growth <= ctx.platform.heap.RealLimit();
}

}  // namespace corvex
