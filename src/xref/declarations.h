#pragma once

#include <array>
#include <cstdint>
#include <cstring>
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
  std::size_t operator()(std::string_view name) const {
    // Eight bytes at a time, each block mixed in by a multiplication.
    std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ name.size();
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
      std::uint64_t block;
      std::memcpy(&block, name.data() + i, 8);
      hash = (hash ^ block) * 0xFF51AFD7ED558CCDULL;
      hash ^= hash >> 32;
    }
    std::uint64_t tail = 0;
    if (name.size() >= 8) {
      std::memcpy(&tail, name.data() + name.size() - 8, 8);  // the last eight, again
    } else {
      for (; i < name.size(); ++i) tail = tail << 8 | static_cast<unsigned char>(name[i]);
    }
    hash = (hash ^ tail) * 0xC4CEB9FE1A85EC53ULL;
    return static_cast<std::size_t>(hash ^ (hash >> 29));
  }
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
    // The usage list's last node of this name (-1 for none), kept here so that a use
    // finds its place in the list with its declaration.
    std::int32_t lastUsage = -1;
  };
  std::unordered_map<std::string, NameRecords, NameHash, std::equal_to<>> byName;
  // One bit, chosen by the name's hash, for every name in byName: a word whose bit is
  // clear names no record, and is not looked up.
  std::array<std::uint64_t, 1024> nameBits{};
};

inline std::size_t NameBit(std::size_t hash) { return (hash >> 40) % (1024 * 64); }

// The lookup entry of a name, made when there is none, with the name's bit set.
inline DeclarationTable::NameRecords& RecordsNamed(DeclarationTable& table, const std::string& name) {
  const std::size_t bit = NameBit(NameHash{}(name));
  table.nameBits[bit / 64] |= std::uint64_t{1} << (bit % 64);
  return table.byName[name];
}

// False when no record has a name of this hash (NameHash of the name).
inline bool MayNameARecord(const DeclarationTable& table, std::size_t hash) {
  const std::size_t bit = NameBit(hash);
  return (table.nameBits[bit / 64] & (std::uint64_t{1} << (bit % 64))) != 0;
}

// Records the names declared in a line from column `start` (1-based).
void ScanDeclarations(RunContext& ctx, const std::string& line, int start);
void AddDeclaration(RunContext& ctx, const std::string& word);

// Writes "Mem avail <" and the free-memory figure at column 60 of row 14, unless the
// listing goes to the screen.
void ShowMemoryFigure(RunContext& ctx, std::int32_t figure);

}  // namespace corvex
