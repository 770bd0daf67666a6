// The declaration table: every declared name with its line, scope and owner, the
// routine scopes, and the declaration scan of a line. Uses are xref/usages'.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/options.h"
#include "xref/name_table.h"

namespace corvex {

struct RunContext;

inline constexpr int kMaxScopes = 20;
inline constexpr std::int32_t kNoDeclaration = -1;
// No position in the usage list (see UsageList).
inline constexpr std::int32_t kNoUse = -1;

// One recorded name. Links are positions in DeclarationTable::records; names are ids in
// DeclarationTable::names.
struct DeclarationRecord {
  NameId name = kNoName;  // upper case, at most 35 characters
  std::int16_t declLine = 0;
  bool isLocal = false;
  std::uint8_t jumpLevel = 0;  // local records only, see localJump
  std::int32_t next = kNoDeclaration;
  NameId owner = kNoName;  // the routine of a local record
  // Local records only: the local record of the same name made before this one, and
  // one of them further back (see FirstLocalFrom), which lets a search skip over the
  // name's records; the jump passes 2^jumpLevel - 1 of them.
  std::int32_t previousLocal = kNoDeclaration;
  std::int32_t localJump = kNoDeclaration;
};

// One routine whose heading has been seen and whose body has not ended.
struct ScopeEntry {
  std::string name;
  std::uint8_t blockLevel = 0;
  std::int32_t firstLocal = kNoDeclaration;
  // `name` in DeclarationTable::names, taken when the first local is recorded.
  NameId owner = kNoName;
};

// What is known of each name, by its id: its first global record, its last local
// record (the local records of a name are chained backwards through previousLocal),
// and the position of its last use in the usage list.
struct NameRecords {
  std::int32_t firstGlobal = kNoDeclaration;
  std::int32_t lastLocal = kNoDeclaration;
  std::int32_t lastUse = kNoUse;
};

// A local record FindLocal found for a name, with what it depends on: the name's last
// local record then and the routine it was found from (its depth in the stack, 0 when
// none had it, and its first local). The answer holds while these do.
struct LocalAnswer {
  NameId name = kNoName;
  std::int32_t foundFor = kNoDeclaration;
  std::int32_t foundFrom = kNoDeclaration;
  std::int32_t found = kNoDeclaration;
  std::uint8_t foundDepth = 0;
};

// The figures that recording shows at column 60 of the screen: the free-memory figure
// on row 14 and the count of names on row 15. A scan gathers them and shows the last
// ones when it ends, which leaves the screen as showing each of them in turn would.
struct PendingFigures {
  static constexpr std::int32_t kNone = -1;
  std::int32_t memory = kNone;
  bool count = false;  // shown after the memory figure
  bool Any() const { return memory != kNone || count; }
};

// A figure as last written on its row: the label, the number and ">", made again only
// when the number changes.
struct FigureText {
  static constexpr std::size_t kCapacity = 40;
  std::int32_t value = PendingFigures::kNone;
  std::uint8_t length = 0;
  char text[kCapacity] = {};
  std::string_view View() const { return std::string_view(text, length); }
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
  // The characters of a name that are kept: 35 (kMaxName), or all of them (the modern
  // dialect, whose variable index widens its columns to the longest).
  std::size_t nameLimit = kMaxName;

  // The names of the records and of their owners, and the records of each name
  // (byName[id]; a name that only owns records has none).
  NameTable names;
  std::vector<NameRecords> byName;
  // The last answers of FindLocal, by the low bits of the name's id.
  std::array<LocalAnswer, 256> localAnswers{};
  // Storage for the upper-case word being recorded, kept from word to word.
  std::string upperWord;
  // The free-memory figure and the count of names as last written.
  FigureText memoryText;
  FigureText countText;
};

inline std::string_view NameOf(const DeclarationTable& table, const DeclarationRecord& record) {
  return record.name == kNoName ? std::string_view() : table.names.Text(record.name);
}
inline std::string_view OwnerOf(const DeclarationTable& table, const DeclarationRecord& record) {
  return record.owner == kNoName ? std::string_view() : table.names.Text(record.owner);
}

// The first local record of the name whose last local record is `last` that stands at
// or after `from` in the local chain, or kNoDeclaration; in time that grows with the
// logarithm of the name's number of local records.
std::int32_t FirstLocalFrom(const DeclarationTable& table, std::int32_t last, std::int32_t from);
// The local record a use of the name resolves to: from the innermost routine outwards,
// the first record of that name from the routine's first local to the end of the local
// chain; kNoDeclaration when there is none. Kept in localAnswers for the next use.
std::int32_t FindLocal(DeclarationTable& table, NameId name);

// Records the names declared in a line from column `start` (1-based).
void ScanDeclarations(RunContext& ctx, const std::string& line, int start);
// Records one declared name and shows the figures.
void AddDeclaration(RunContext& ctx, std::string_view word);
// The same for an upper-case name that the modern dialect's analysis found where a
// name is declared: a standard identifier of the reserved-word table (a parameter
// called Text) is recorded too.
void AddDeclaredName(RunContext& ctx, std::string_view upper);

// Writes the pending figures at column 60 (see PendingFigures), unless the listing goes
// to the screen or nothing shows the screen model (RunContext::screenShown), and clears
// them.
void WriteFigures(RunContext& ctx, PendingFigures& figures);
// WriteFigures, with the test for no figures inline: most scanned lines record none.
inline void ShowFigures(RunContext& ctx, PendingFigures& figures) {
  if (figures.Any()) WriteFigures(ctx, figures);
}
// True when the figures may wait to the end of a scan: the screen window is the whole
// screen, so that each figure lands in its own place whatever was written before.
bool FiguresMayWait(const RunContext& ctx);

}  // namespace corvex
