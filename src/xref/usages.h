#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string_view>
#include <string>
#include <vector>

#include "xref/declarations.h"

namespace corvex {

struct RunContext;

inline constexpr std::int32_t kNoUsage = -1;

struct UsageNode {
  std::int16_t line = 0;
  std::int32_t next = kNoUsage;
  bool isGlobal = false;
  std::int32_t declaration = -1;  // position in DeclarationTable::records
};

// Uses in ascending order of their declaration's name, equal names in recording order.
struct UsageList {
  std::vector<UsageNode> nodes;  // heap records, never freed
  std::int32_t first = kNoUsage;
  // The names in the list, in order, to find the place of a name not in it yet. (The
  // last node of each name is kept with the name's declarations, so a new node of a
  // name already in the list is linked in without a walk.)
  std::set<std::string, std::less<>> names;
  // Storage for the usage scan's upper-case copy of the line, kept from line to line.
  std::string upperLine;
};

// Records the uses of declared names in a line from column `start` (1-based).
void ScanUsages(RunContext& ctx, const std::string& line, int start);
void RecordUsage(RunContext& ctx, std::string_view word);

}  // namespace corvex
