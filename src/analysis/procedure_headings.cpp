// The heading and call scan of a source line: calls of known routines found (with the
// page references they get), flow records linked, and PROCEDURE and FUNCTION headings
// registered under their names. The byte-level searches it uses are in text/.
#include "analysis/procedure_headings.h"

#include <algorithm>
#include <bit>

#include "analysis/call_scan.h"
#include "driver/run_context.h"
#include "xref/table_memory.h"
#include "text/byte_search.h"
#include "text/identifier_runs.h"
#include "text/upper_name.h"

namespace corvex {

namespace {

// Appends a flow record after the tail. `head` is the chain head it starts when empty.
void AppendFlowRecord(ProcedureTables& tables, std::int16_t code, std::int32_t& head) {
  const auto index = static_cast<std::int32_t>(tables.flowRecords.size());
  tables.flowRecords.push_back(FlowRecord{code, kNoRecord});
  if (tables.flowTail != kNoRecord) tables.flowRecords[tables.flowTail].next = index;
  tables.flowTail = index;
  if (head == kNoRecord) head = index;
}

// Links a call's flow record made by the body of the routine `depth` scopes deep.
void AppendCallRecord(ProcedureTables& tables, std::int16_t entry, int depth) {
  const auto code = static_cast<std::int16_t>(depth > 0 ? entry + 300 * (depth - 1) : entry);
  AppendFlowRecord(tables, code, tables.inMainBody ? tables.mainFlowHead : tables.flowHead);
}

// The name after the keyword at `column`: past the first blank and any further
// blanks, one character of any kind followed by identifier characters.
// The 0-based place where that name begins (the end of the line when there is none).
// Only blanks are looked for: the line may be in either case.
std::size_t HeadingNameStart(const std::string& line, int column) {
  std::size_t i = column - 1;
  while (i < line.size() && line[i] != ' ') ++i;
  if (i < line.size()) ++i;
  while (i < line.size() && line[i] == ' ') ++i;
  return i;
}

std::string HeadingName(const std::string& upper, int column) {
  std::size_t i = HeadingNameStart(upper, column);
  if (i >= upper.size()) return {};
  // The carriage return that ends a line is no name.
  if (i + 1 == upper.size() && upper[i] == '\r') return {};
  std::string name(1, upper[i]);
  for (++i; i < upper.size() && name.size() < kMaxName; ++i) {
    if (!IsIdentifierChar(static_cast<unsigned char>(upper[i]))) break;
    name.push_back(upper[i]);
  }
  return name;
}

// The column of the line's FUNCTION, else of its PROCEDURE; 0 when it holds neither.
// (The keywords are found in the line as written: case makes no difference to them.)
int HeadingColumn(const KeywordColumns& keywords) {
  if (keywords.Has(kFunction)) return keywords.column[kFunction];
  return keywords.column[kProcedure];
}

// A batch run says once that the table is full: the routines past it get no page
// references and no rows.
void TellRoutinesDropped(RunContext& ctx) {
  if (ctx.interactive || ctx.procedures.droppedTold) return;
  ctx.procedures.droppedTold = true;
  const std::string& name = ctx.options.sourceFileName;
  ctx.platform.devices.ErrorLine("corvex: " + (name == kStandardInputName ? std::string("standard input") : name) +
                                 " has more than " + std::to_string(kMaxProcedures) +
                                 " routines; the rest get no page references (--dialect=modern has no limit)");
}

// Registers the heading at `column`; false when the table is full.
bool RegisterHeading(RunContext& ctx, const KeywordColumns& keywords, const std::string& upper,
                     int column) {
  ProcedureTables& tables = ctx.procedures;
  if (tables.procedureCount >= kMaxProcedures) {
    tables.headingDropped = true;
    TellRoutinesDropped(ctx);
    return false;
  }
  tables.procedureCount = static_cast<std::int16_t>(tables.procedureCount + 1);
  const std::int16_t entry = tables.procedureCount;

  if (ctx.options.showProgramFlow && MemoryToSpare(ctx)) {
    auto code = static_cast<std::int16_t>(entry + 300 * ctx.declarations.scopeDepth);
    if (keywords.Has(kOverlay)) code = static_cast<std::int16_t>(-code);
    AppendFlowRecord(tables, code, tables.flowHead);
  }

  std::string name = HeadingName(upper, column);
  if (name.empty()) return true;
  for (int j = 1; j < entry; ++j) {
    if (tables.entries[j].name == name) {
      tables.entries[j].page = static_cast<std::int16_t>(-tables.entries[j].page);
    }
  }
  AddToNameIndex(tables.nameIndex, name, entry);
  tables.entries[entry].name = std::move(name);
  tables.entries[entry].page = ctx.page.pageNumber;
  if (ctx.facts.gathering) {
    NoteRoutine(ctx.facts, entry, tables.entries[entry].name, ctx.page.pageNumber,
                ctx.reader.globalLineNumber);
  }
  return true;
}

// The column of a BEGIN that opens the main program's body (outside every routine, at
// level 0, on a line with no heading), or 0; the classifier uses the same rule.
int MainBodyColumn(const RunContext& ctx, const KeywordColumns& keywords) {
  if (!ctx.options.showProgramFlow || ctx.declarations.scopeDepth != 0 ||
      ctx.structure.level != 0) {
    return 0;
  }
  return keywords.column[kBegin];
}

// The column of the BEGIN that opens the body of a routine written on its heading's
// line: the first BEGIN the classifier's search finds (a whole word in program text)
// that stands after the heading's name, which begins at place `nameStart`; 0 when
// there is none.
int BodyBeginColumn(const RunContext& ctx, const KeywordColumns& keywords, std::size_t nameStart) {
  int position = keywords.column[kBegin];
  while (position != 0 && position <= static_cast<int>(nameStart) + 1) {
    position += 5;
    if (!FindWord(ctx.scan, "BEGIN", ctx.reader.currentLine, position, 0)) return 0;
  }
  return position;
}

// Links the line's call records and registers its heading. The calls after a BEGIN on
// a heading's line are made by that routine's body (a routine written on one line) and
// follow its heading record; the others (a parameter named like a routine, the name of
// a qualified heading, a forward declaration superseded here) are made where the line
// stands, before it. Those after the main program's BEGIN are made by the main body.
// A heading the full table cannot take registers nothing, and the line's calls are
// linked as on any other line.
void FinishLine(RunContext& ctx, LineScan& line) {
  ProcedureTables& tables = ctx.procedures;
  const int depth = ctx.declarations.scopeDepth;
  const KeywordColumns& keywords = LineKeywords(ctx.scan, ctx.reader.currentLine);
  const int heading = HeadingColumn(keywords);
  const int mainBody = heading == 0 ? MainBodyColumn(ctx, keywords) : 0;
  int split = mainBody;
  if (heading != 0 && tables.procedureCount < kMaxProcedures) {
    split = BodyBeginColumn(ctx, keywords, HeadingNameStart(ctx.reader.currentLine, heading));
  }
  auto before = [&](const PendingCall& call) { return split == 0 || call.column < split; };

  for (const PendingCall& call : line.calls) {
    if (before(call)) AppendCallRecord(tables, call.entry, depth);
  }
  if (mainBody != 0) {
    tables.inMainBody = true;
    tables.flowTail = kNoRecord;
    tables.mainBodyOpened = true;
  }
  // The body of the new routine is one scope deeper, as far as the scope stack reaches.
  const int bodyDepth = heading != 0 ? std::min(depth + 1, kMaxScopes) : depth;
  if (heading != 0 && !RegisterHeading(ctx, keywords, UpperLine(ctx, line), heading)) return;
  for (const PendingCall& call : line.calls) {
    if (!before(call)) AppendCallRecord(tables, call.entry, bodyDepth);
  }
}

}  // namespace

std::string PageReference(const RunContext& ctx, std::int16_t page) {
  char reference[kMostReferenceBytes];
  return std::string(reference, FormatPageReference(ctx.codes, page, reference));
}

void ScanHeadings(RunContext& ctx, CallSearch search) {
  ProcedureTables& tables = ctx.procedures;
  tables.lineMaskBuilt = false;
  tables.headingDropped = false;
  tables.mainBodyOpened = false;
  if (ctx.facts.gathering) ForgetPendingReferences(ctx.facts);
  if (ctx.structure.indexStopped) return;

  tables.pendingCalls.clear();
  LineScan line{tables.upperLine, false, ctx.scan.commentState, tables.pendingCalls};
  Rebuild(ctx, line);
  tables.lineMaskBuilt = true;

  ScanCalls(ctx, line, search);

  FinishLine(ctx, line);
}

}  // namespace corvex
