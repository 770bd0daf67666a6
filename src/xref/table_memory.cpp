// The bytes of the tables and the room left for them (see table_memory.h). The bytes
// counted are those the tables have written, which is the memory they hold: storage
// reserved and not yet written takes none. A vector that is full moves as it takes one
// more element, and the copy writes as many bytes again before the old storage is
// given back.
#include "xref/table_memory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// What one record adds to TableBytes at most while no table grows: a local
// declaration, with its own name and its routine's name new (a use adds a node and a
// used name, a flow record less).
constexpr std::size_t kRecordBytes = 256;
static_assert(sizeof(DeclarationRecord) + 2 * (sizeof(NameRecords) + 8 + kMaxName) <= kRecordBytes);
static_assert(sizeof(UsageNode) + sizeof(UsedName) <= kRecordBytes);
// TablesHaveRoom's growth term of a table that is not full: one element more, the
// largest of them a name of kMaxName characters with its place.
constexpr std::size_t kSmallGrowth = 8 + kMaxName;

// A table that grows by copying, as TablesHaveRoom counts it: `each` elements at most
// for one record.
struct Growing {
  std::size_t size;
  std::size_t capacity;
  std::size_t elementBytes;
  std::size_t each;
};

template <class T>
Growing GrowingOf(const std::vector<T>& table, std::size_t each) {
  return Growing{table.size(), table.capacity(), sizeof(T), each};
}

// The most TablesHaveRoom can count for the table's growth before any of the next
// `records` records, whether the table fills up meanwhile or not.
std::size_t GrowthWithin(const Growing& table, std::size_t records) {
  const std::size_t size = table.size + records * table.each;
  return size < table.capacity ? table.elementBytes : (size + 1) * table.elementBytes;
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

void CheckTableRoom(const RunContext& ctx) {
  if (!TablesHaveRoom(ctx)) {
    std::fputs("corvex: internal error: the table credit allowed a record past the limit\n", stderr);
    std::abort();
  }
}

bool RecountTableRoom(RunContext& ctx) {
  ctx.tableRoom.credit = 0;
  if (!TablesHaveRoom(ctx)) return false;
  // The credit is the number of records after this one before each of which
  // TablesHaveRoom surely holds: each record adds at most kRecordBytes to the bytes
  // held, and the growth term is at most the largest any table can reach by then. The
  // array of name slots, counted whole, is not let grow meanwhile.
  const DeclarationTable& declarations = ctx.declarations;
  const UsageList& usages = ctx.usages;
  const NameTable& names = declarations.names;
  const Growing tables[] = {GrowingOf(declarations.records, 1), GrowingOf(declarations.byName, 2),
                            GrowingOf(usages.nodes, 1),         GrowingOf(usages.usedNames, 1),
                            GrowingOf(ctx.procedures.flowRecords, 1),
                            Growing{names.size(), names.PlaceCapacity(), 8, 2},
                            Growing{names.TextBytes() + kMaxName, names.TextCapacity(), 1, 2 * kMaxName}};
  const std::size_t held = TableBytes(ctx) + names.SlotBytesToCome();
  const std::size_t limit = ctx.platform.heap.RealLimit();
  const auto fits = [&](std::size_t records) {
    std::size_t growth = kSmallGrowth;
    for (const Growing& table : tables) growth = std::max(growth, GrowthWithin(table, records) + kSmallGrowth);
    return held + (records + 1) * kRecordBytes + growth <= limit;
  };
  // This record and the credited ones take at most two names each.
  const std::size_t slotRoom = names.NamesBeforeSlotsGrow();
  std::size_t low = 0;
  std::size_t high = slotRoom >= 2 ? (slotRoom - 2) / 2 : 0;
  high = std::min(high, limit / kRecordBytes);
  if (!fits(low)) return true;
  while (low < high) {
    const std::size_t middle = low + (high - low + 1) / 2;
    if (fits(middle)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  ctx.tableRoom.credit = static_cast<std::int64_t>(low);
  return true;
}

}  // namespace corvex
