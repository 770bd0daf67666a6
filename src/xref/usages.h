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
  bool isGlobal = false;
  NameId name = kNoName;          // the name used, in DeclarationTable::names
  std::int32_t declaration = -1;  // position in DeclarationTable::records
};

// The uses of declared names. While the source is read, the nodes are kept in
// recording order; OrderUsages then puts them in ascending order of the names (byte
// order, the shorter first), the uses of one name in recording order, which is the
// order the variable cross index prints them in.
struct UsageList {
  std::vector<UsageNode> nodes;  // heap records, never freed
  bool ordered = false;
  // The names used, in the order of their first use (NameRecords::useCount counts the
  // uses of each).
  std::vector<NameId> usedNames;
};

// Records the uses of declared names in a line from column `start` (1-based).
void ScanUsages(RunContext& ctx, const std::string& line, int start);
// Records one use of an upper-case word and shows the free-memory figure.
void RecordUsage(RunContext& ctx, std::string_view word);
// Puts the nodes in the order of the variable cross index; later calls leave them.
void OrderUsages(const DeclarationTable& table, UsageList& list);

}  // namespace corvex
