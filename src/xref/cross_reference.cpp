// The procedure cross-reference report (see cross_reference.h).
#include "xref/cross_reference.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/run_context.h"
#include "output/line_output.h"
#include "output/listing_facts.h"
#include "output/page_heading.h"
#include "xref/sorting.h"
#include "output/number_text.h"

namespace corvex {

namespace {

constexpr int kNameWidth = 35;
constexpr std::size_t kRowStart = 45;  // name, blanks, page number, blanks
constexpr std::size_t kRowFull = 105;  // a longer row is printed before the next number
// A cross-reference page holds 55 counted lines, 70 at 17 characters per inch.
constexpr int kCrossReferenceLimitAt17 = 70;

// The number right-aligned in `width` columns, wider when it does not fit.
void AddLines(RunContext& ctx, int count) {
  ctx.page.pageLine = static_cast<std::int16_t>(ctx.page.pageLine + count);
}

void StartReportPage(RunContext& ctx) {
  WritePageFeed(ctx);
  ctx.page.pageLine = 1;
  ctx.page.pageNumber = static_cast<std::int16_t>(ctx.page.pageNumber + 1);
}

// The spans of the row noted in the facts lead to their lines once it is written.
void PrintRow(RunContext& ctx, std::string row) {
  CutText(row);
  if (ctx.facts.gathering) {
    const std::size_t written = ctx.page.outputPaused ? 0 : row.size();
    PlaceRowLinks(ctx.facts, SinkOffset(ctx) + ctx.codes.marginText.size(), written);
  }
  if (!ctx.page.outputPaused) WriteListingLine(ctx, std::move(row));
  AddLines(ctx, 1);
}

// The line numbers of the calls of every entry, by the entry's number before sorting,
// in the order the calls were found.
std::vector<std::vector<std::int16_t>> CallLinesByEntry(const ProcedureTables& tables,
                                                        int entryCount) {
  std::vector<std::vector<std::int16_t>> lines(static_cast<std::size_t>(entryCount) + 1);
  const int callCount = std::clamp<int>(tables.callCount, 0, kMaxCalls);
  for (int j = 1; j <= callCount; ++j) {
    const CallEntry& call = tables.calls[j];
    if (call.procedure >= 1 && call.procedure <= entryCount) {
      lines[static_cast<std::size_t>(call.procedure)].push_back(call.line);
    }
  }
  return lines;
}

}  // namespace

void PrintCrossReferenceHeading(RunContext& ctx) {
  // "page" stands above the page numbers, "Usage lines" above the line numbers, and
  // four underscores under the last four digits of each of the eleven numbers.
  constexpr std::string_view kLines[] = {
      "                                    Cross Reference List",
      "",
      " Procedure/Function   Name            page"
      "                     Usage lines",
      "___________________________________    ___ "
      "    ____  ____  ____  ____  ____  ____  ____  ____  ____  ____  ____",
      "",
  };
  for (const std::string_view line : kLines) {
    if (!ctx.page.outputPaused) WriteListingLine(ctx, std::string(line));
  }
  AddLines(ctx, 5);
}

void PrintCrossReference(RunContext& ctx) {
  ProcedureTables& tables = ctx.procedures;
  const int entryCount = std::clamp<int>(tables.procedureCount, 0, kMaxProcedures);

  StartReportPage(ctx);
  MarkListing(ctx, MarkKind::kReport, 0, static_cast<std::int16_t>(Report::kCrossReference));
  for (int k = 1; k <= entryCount; ++k) {
    tables.entries[k].entryNumber = static_cast<std::int16_t>(k);
  }
  SortProcedureTable(ctx);
  ctx.options.endingPage = 10000;
  WritePageHeading(ctx);
  PrintCrossReferenceHeading(ctx);

  const auto callLines = CallLinesByEntry(tables, entryCount);
  for (int i = 1; i <= entryCount && !ctx.end.ended && !SinkFailed(ctx.page); ++i) {
    if (PageIsFull(ctx, kCrossReferenceLimitAt17)) {
      StartReportPage(ctx);
      WritePageHeading(ctx);
      PrintCrossReferenceHeading(ctx);
    }
    const ProcedureEntry& entry = tables.entries[i];
    std::string row = entry.name;
    if (row.size() < kNameWidth) row.append(kNameWidth - row.size(), ' ');
    row += "   " + RightAligned(entry.page, 4) + "   ";
    const int number = entry.entryNumber;
    const bool gathering = ctx.facts.gathering;
    if (gathering) {
      // The name leads to the heading, the page number to its page.
      NoteRoutineRowLink(ctx.facts, 0, entry.name.size(), static_cast<std::int16_t>(number));
      NoteRowLink(ctx.facts, kRowStart - 7, 4, 0, static_cast<std::int16_t>(std::abs(entry.page)));
    }
    if (number >= 1 && number <= entryCount) {
      for (const std::int16_t line : callLines[static_cast<std::size_t>(number)]) {
        if (row.size() > kRowFull) {
          PrintRow(ctx, row);
          row.assign(kRowStart, ' ');
        }
        row += ' ';  // appended apart: GCC 12 at -O3 warns falsely on " " + text
        if (gathering) NoteRowLink(ctx.facts, row.size(), 5, line);
        row += RightAligned(line, 5);
      }
    }
    PrintRow(ctx, row);
  }
}

}  // namespace corvex
