#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvex {

struct RunContext;

inline constexpr int kMaxScopes = 20;

// A hash of names that also takes string views, so that a name is looked up without
// being copied.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
inline constexpr std::int32_t kNoDeclaration = -1;

// One recorded name. Links are positions in DeclarationTable::records.
struct DeclarationRecord {
  std::string name;  // upper case, at most 35 characters
  std::int16_t declLine = 0;
  std::int32_t next = kNoDeclaration;
  bool isLocal = false;
  std::string ownerName;  // local records only
};

// One routine whose heading has been seen and whose body has not ended.
struct ScopeEntry {
  std::string name;
  std::uint8_t blockLevel = 0;
  std::int32_t firstLocal = kNoDeclaration;
};

struct DeclarationTable {
  std::vector<DeclarationRecord> records;  // heap records, never freed
  std::int32_t globalFirst = kNoDeclaration;
  std::int32_t globalLast = kNoDeclaration;
  std::int32_t localFirst = kNoDeclaration;
  std::int32_t localLast = kNoDeclaration;
  std::int16_t declarationCount = 0;
  std::array<ScopeEntry, kMaxScopes + 1> scopes{};  // 1-based
  std::uint8_t scopeDepth = 0;
  bool inDeclarationPart = false;
  bool expectName = false;

  // Lookups that give the answers of walking the chains: for each name, the positions
  // of its local records, ascending (the local chain's order), and its first global
  // record.
  struct NameRecords {
    std::vector<std::int32_t> locals;
    std::int32_t firstGlobal = kNoDeclaration;
  };
  std::unordered_map<std::string, NameRecords, NameHash, std::equal_to<>> byName;
};

// Records the names declared in a line from column `start` (1-based).
void ScanDeclarations(RunContext& ctx, const std::string& line, int start);
void AddDeclaration(RunContext& ctx, const std::string& word);

// Writes "Mem avail <" and the free-memory figure at column 60 of row 14, unless the
// listing goes to the screen.
void ShowMemoryFigure(RunContext& ctx, std::int32_t figure);

}  // namespace corvex
