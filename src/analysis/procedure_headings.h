#pragma once

#include <array>
#include <cstddef>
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

// The registered names filed so that a line can be tested cheaply for the entries whose
// names occur in it anywhere. The names fall into 64 groups by their first bytes. For
// each of the first four places of a name and each byte, one bit per group tells
// whether a name of the group has that byte there (or is too short to reach that
// place), so that four lookups tell whether any name can begin at a position of a line.
// Only where one can are the names of two chains compared in full: a name of four or
// more bytes is on a chain under a hash of its first four bytes (its slot), a shorter
// one on a chain under its first byte.
struct NameIndex {
  static constexpr int kSlotBits = 12;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  static constexpr std::size_t kLongName = 4;

  std::array<std::array<std::uint64_t, 256>, kLongName> groupsWithByteAt{};
  // By entry number: the name filed and the next entry of the same chain (0: none).
  std::array<std::string, kMaxProcedures + 1> names{};
  std::array<std::int16_t, kMaxProcedures + 1> nextInChain{};
  // The first entry of each chain (0: none).
  std::array<std::int16_t, kSlots> firstLong{};
  std::array<std::int16_t, 256> firstShort{};
};

// A set of entry numbers, 1 to kMaxProcedures, visited in ascending order.
class EntrySet {
 public:
  void Insert(std::int16_t entry) {
    words_[static_cast<std::size_t>(entry) / 64] |= std::uint64_t{1} << (entry % 64);
  }
  // The least entry in the set above `entry`; 0 when there is none.
  std::int16_t After(std::int16_t entry) const;

 private:
  std::array<std::uint64_t, (kMaxProcedures + 64) / 64> words_{};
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

// The entries whose registered names occur anywhere in `text`.
EntrySet EntriesOccurringIn(const NameIndex& index, std::string_view text);
void AddToNameIndex(NameIndex& index, const std::string& name, std::int16_t entry);

}  // namespace corvex
