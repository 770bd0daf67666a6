#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xref/declarations.h"

namespace corvex {

struct RunContext;

struct UsageNode {
  std::int16_t line = 0;
  std::int32_t next = kNoUsage;
  bool isGlobal = false;
  std::int32_t declaration = -1;  // position in DeclarationTable::records
};

// The uses of declared names. While the source is read, the nodes of each name are
// chained in recording order (from NameRecords::firstUse to lastUse); OrderUsages then
// links the chains into one list in ascending order of the names (byte order, the
// shorter first), which is the list the variable cross index prints.
struct UsageList {
  std::vector<UsageNode> nodes;  // heap records, never freed
  std::int32_t first = kNoUsage;  // the ordered list; kNoUsage until it is ordered
  // The names with a chain that is not in the ordered list yet, in the order of their
  // first use.
  std::vector<NameId> unordered;
};

// Records the uses of declared names in a line from column `start` (1-based).
void ScanUsages(RunContext& ctx, const std::string& line, int start);
// Records one use of an upper-case word and shows the free-memory figure.
void RecordUsage(RunContext& ctx, std::string_view word);
// Links the chains of the recorded uses into the ordered list from `first`. The list
// must not have been ordered before.
void OrderUsages(const DeclarationTable& table, UsageList& list);

}  // namespace corvex
