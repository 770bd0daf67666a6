#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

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
  // The last node of each name in the list, so a new node is linked in without a walk.
  std::map<std::string, std::int32_t, std::less<>> lastNodeByName;
};

// Records the uses of declared names in a line from column `start` (1-based).
void ScanUsages(RunContext& ctx, const std::string& line, int start);
void RecordUsage(RunContext& ctx, const std::string& word);

}  // namespace corvex
