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

// Byte order of names, then the shorter first, judged on the first eight characters
// at once when they differ there. (Names are made of identifier characters, never of
// the zero byte that pads a short name.)
struct NameOrder {
  static std::uint64_t Head(const std::string& name) {
    std::uint64_t head = 0;
    const std::size_t length = name.size() < 8 ? name.size() : 8;
    for (std::size_t i = 0; i < length; ++i) head |= std::uint64_t{static_cast<unsigned char>(name[i])} << (56 - 8 * i);
    return head;
  }
  bool operator()(const std::string& a, const std::string& b) const {
    const std::uint64_t x = Head(a);
    const std::uint64_t y = Head(b);
    if (x != y) return x < y;
    return a < b;
  }
};

// Uses in ascending order of their declaration's name, equal names in recording order.
struct UsageList {
  std::vector<UsageNode> nodes;  // heap records, never freed
  std::int32_t first = kNoUsage;
  // The names in the list, in order, to find the place of a name not in it yet. (The
  // last node of each name is kept with the name's declarations, so a new node of a
  // name already in the list is linked in without a walk.)
  std::set<std::string, NameOrder> names;
  // Storage for the usage scan's upper-case copy of the line, kept from line to line.
  std::string upperLine;
};

// Records the uses of declared names in a line from column `start` (1-based).
void ScanUsages(RunContext& ctx, const std::string& line, int start);
void RecordUsage(RunContext& ctx, std::string_view word);

}  // namespace corvex
