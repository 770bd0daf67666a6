#pragma once

#include <array>
#include <cstdint>
#include <string>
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
};

// Finds calls of known routines in currentLine (inserting page references), records
// them, and registers a PROCEDURE or FUNCTION heading.
void ScanHeadings(RunContext& ctx);

}  // namespace corvex
