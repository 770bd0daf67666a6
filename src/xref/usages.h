#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string_view>
#include <unordered_map>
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
  // The last node of each name in the list, so a new node is linked in without a walk;
  // and the names in order, to find the place of a name not in the list yet.
  std::unordered_map<std::string, std::int32_t, NameHash, std::equal_to<>> lastNodeByName;
  std::set<std::string, std::less<>> names;
  // Storage for the usage scan's upper-case copy of the line, kept from line to line.
  std::string upperLine;
};

// Records the uses of declared names in a line from column `start` (1-based).
void ScanUsages(RunContext& ctx, const std::string& line, int start);
void RecordUsage(RunContext& ctx, std::string_view word);

}  // namespace corvex
