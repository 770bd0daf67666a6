// The procedure and call tables, the flow chains, and the index of registered names by
// how they end, filled by the heading and call scan (procedure_headings.cpp). The
// closing reports that read them are in xref/.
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

// The registered names filed by how they end, so that a line can be tested cheaply for
// the entries that can find a call in it. A call's name is followed by no identifier
// character, and a heading's name is one character of any kind followed by identifier
// characters: so the name of a call ends where a run of identifier characters ends,
// unless it is a single character of another kind. A name of kLongName or more bytes is
// on a chain under a hash of its last kLongName bytes (its slot), a shorter one on a
// chain under its last byte; the bytes are taken with bit 5 set, so that a text is
// searched in either case.
struct NameIndex {
  static constexpr int kSlotBits = 12;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  static constexpr std::size_t kLongName = 4;

  // By entry number: the name filed and the next entry of the same chain (0: none).
  std::array<std::string, kMaxProcedures + 1> names{};
  std::array<std::int16_t, kMaxProcedures + 1> nextInChain{};
  // The first entry of each chain (0: none).
  std::array<std::int16_t, kSlots> firstLong{};
  std::array<std::int16_t, 256> firstShort{};
  // One bit per slot, set where its chain holds a name: a small table, looked at first.
  std::array<std::uint64_t, kSlots / 64> longSlotUsed{};
  // Some name is a single character that is no identifier character.
  bool hasSymbolName = false;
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

// A call's flow record, made while the line is searched and linked into its chain
// once the line's heading or main-program BEGIN is known.
struct PendingCall {
  int column;  // where the name begins in the line as it stands now
  std::int16_t entry;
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
  // Storage for the heading scan's upper-case copy of the line (made for the lines that
  // may hold a call or hold a heading) and for the calls it finds there, kept from line
  // to line.
  std::string upperLine;
  std::vector<PendingCall> pendingCalls;
};

// Finds calls of known routines in currentLine (inserting page references), records
// them, and registers a PROCEDURE or FUNCTION heading.
void ScanHeadings(RunContext& ctx);

// The page reference written after a call: underlineOn, "{PG", the page right-aligned
// in 3 columns, "}", underlineOff.
std::string PageReference(const RunContext& ctx, std::int16_t page);

// Adds to `found` the entries whose registered names stand in `text`, taken in upper
// case, where a call's name can end, after place `from`: at the end of a run of identifier characters or, for a
// name of one other character, anywhere. Every entry that can find a call ending there
// is among them.
void CollectEntriesThatMayBeCalled(const NameIndex& index, std::string_view text, std::size_t from,
                                   EntrySet& found);
// Files a name of the form a heading gives (one character of any kind, then identifier
// characters) under its entry.
void AddToNameIndex(NameIndex& index, const std::string& name, std::int16_t entry);

}  // namespace corvex
