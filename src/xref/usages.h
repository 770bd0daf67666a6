// The usage list: every use of a declared name, resolved to its local or global record,
// and the usage scan of a line. The declarations are xref/declarations'.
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
  std::int32_t declaration = -1;  // position in DeclarationTable::records
  // The position in UsageList::nodes of the next use of the same name.
  std::int32_t nextUse = kNoUse;
};

// A name that has uses: the first of them, and the first eight characters of the name
// and the eight after them as numbers, in which names that differ there are in their
// order (see OrderUsages).
struct UsedName {
  std::uint64_t head = 0;
  std::uint64_t next = 0;
  NameId name = kNoName;
  std::int32_t firstUse = kNoUse;
};

// The uses of declared names, in recording order; the uses of each name are chained
// from its first one through UsageNode::nextUse (NameRecords::lastUse holds the end of
// the chain). OrderUsages puts the used names in ascending order (byte order, the
// shorter first), which with each name's uses in recording order is the order the
// variable cross index prints them in.
struct UsageList {
  std::vector<UsageNode> nodes;  // heap records, never freed
  std::vector<UsedName> usedNames;  // in the order of their first use until ordered
  bool ordered = false;
};

// Adds a use of `name`, whose text is `text` and whose records are `named`, to the
// end of the list.
void AppendUse(UsageList& list, NameId name, std::string_view text, NameRecords& named,
               UsageNode node);
// Records the uses of declared names in a line from column `start` (1-based).
void ScanUsages(RunContext& ctx, const std::string& line, int start);
// Records one use of an upper-case word and shows the free-memory figure.
void RecordUsage(RunContext& ctx, std::string_view word);
// Puts the used names in the order of the variable cross index; later calls leave them.
void OrderUsages(const DeclarationTable& table, UsageList& list);

}  // namespace corvex
