// The procedure and call tables, the flow chains, and the index of registered names
// (routine_names.h), filled by the heading and call scan (procedure_headings.cpp). The
// closing reports that read them are in xref/.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/routine_names.h"

namespace corvex {

struct RunContext;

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

// A call's flow record, made while the line is searched and linked into its chain
// once the line's heading or main-program BEGIN is known.
struct PendingCall {
  int column;  // where the name begins in the line as it stands now
  std::int16_t entry;
};

// A registered name standing in a line where a call's name can end: its first column
// (1-based) in the line as it stands now, or group kNone when a cut took it.
struct NameOccurrence {
  int begin;
  NameIndex::Group group;
  std::uint8_t length;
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
  bool droppedTold = false;  // a batch run has said that routines were dropped
  // The heading scan met the BEGIN of the main program's body on this line and has
  // already started the body's chain there; the classifier does not start it again.
  bool mainBodyOpened = false;
  // Storage for the heading scan's upper-case copy of the line (made for the lines that
  // may hold a call or hold a heading) and for the calls it finds there, kept from line
  // to line.
  std::string upperLine;
  std::vector<PendingCall> pendingCalls;
  // Storage for the call scan: the names standing in the line, and the comment mask of a
  // page reference.
  std::vector<NameOccurrence> occurrences;
  std::string referenceMask;
  // 1 when the printer codes of a page reference make no name and no comment (see the
  // call scan), 0 when they may; -1 until the call scan first asks.
  std::int8_t referenceCodesPlain = -1;
};

// How the call scan finds the calls of a line. Both give the same calls; the rules
// are written as the search of each entry in turn, which tests compare the walk with.
enum class CallSearch {
  kOneWalk,      // one walk over the identifier runs, where the page references allow
  kEachEntry,    // each entry searching the line on its own
};

// Finds calls of known routines in currentLine (inserting page references), records
// them, and registers a PROCEDURE or FUNCTION heading.
void ScanHeadings(RunContext& ctx, CallSearch search = CallSearch::kOneWalk);

// The page reference written after a call: underlineOn, "{PG", the page right-aligned
// in 3 columns, "}", underlineOff.
std::string PageReference(const RunContext& ctx, std::int16_t page);

}  // namespace corvex
