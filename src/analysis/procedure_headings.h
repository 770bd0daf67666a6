#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvex {

struct RunContext;

inline constexpr int kMaxProcedures = 299;
inline constexpr int kMaxCalls = 2000;
inline constexpr std::int32_t kNoRecord = -1;

struct ProcedureEntry {
  std::string name;            // upper case, at most 35 characters; empty when none
  std::int16_t page = 0;       // page of the heading; sign flipped when superseded
  std::int16_t entryNumber = 0;  // position before sorting
};

struct CallEntry {
  std::int16_t procedure = 0;  // entry number (registration order) of the routine called
  std::int16_t line = 0;       // global line number of the calling line
};

// One per heading and one per call; links are positions in ProcedureTables::flowRecords.
struct FlowRecord {
  std::int16_t code = 0;
  std::int32_t next = kNoRecord;
};

// The names of the registered routines as a trie, so that one walk over a line tells
// which entries occur in it at all. Child 0 means none (the root is never a child).
struct NameIndex {
  struct Node {
    std::array<std::int16_t, 256> child{};
    std::vector<std::int16_t> entries;  // entry numbers whose name ends here
  };
  std::vector<Node> nodes = std::vector<Node>(1);
  // The characters that are whole names, and one bit for each pair of characters (at
  // first * 256 + second) that begins a name or whose first character is a whole name:
  // a walk can find an entry only where such a pair, or a last character that is a
  // whole name, begins.
  std::array<bool, 256> oneCharacterName{};
  std::array<std::uint64_t, 256 * 256 / 64> namePairs{};
};

// The procedure table, the call table and the flow chains.
struct ProcedureTables {
  std::array<ProcedureEntry, kMaxProcedures + 1> entries{};  // 1-based
  std::int16_t procedureCount = 0;
  std::array<CallEntry, kMaxCalls + 1> calls{};  // 1-based
  std::int16_t callCount = 0;
  std::vector<FlowRecord> flowRecords;  // heap records, never freed
  std::int32_t flowHead = kNoRecord;
  std::int32_t mainFlowHead = kNoRecord;
  std::int32_t flowTail = kNoRecord;
  bool inMainBody = false;

  NameIndex nameIndex;
  // Left by the heading scan for the classifier of the same line: lineMask already
  // describes the line, and a heading on it found the table full (its scope gets no name).
  bool lineMaskBuilt = false;
  bool headingDropped = false;
  // The heading scan met the BEGIN of the main program's body on this line and has
  // already started the body's chain there; the classifier does not start it again.
  bool mainBodyOpened = false;
  // Storage for the heading scan's upper-case copy of the line, kept from line to line.
  std::string upperLine;
};

// Finds calls of known routines in currentLine (inserting page references), records
// them, and registers a PROCEDURE or FUNCTION heading.
void ScanHeadings(RunContext& ctx);

// The page reference written after a call: underlineOn, "{PG", the page right-aligned
// in 3 columns, "}", underlineOff.
std::string PageReference(const RunContext& ctx, std::int16_t page);

// The entry numbers, ascending, of the registered names that occur anywhere in `text`.
std::vector<std::int16_t> EntriesOccurringIn(const NameIndex& index, std::string_view text);
void AddToNameIndex(NameIndex& index, const std::string& name, std::int16_t entry);

}  // namespace corvex
