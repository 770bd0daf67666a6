/*
 * Prints a report with a row for each reported heading: its name, its page and the lines of the
 * calls that lead to it, continued on further rows when they do not fit. RowsOf picks and sorts
 * the headings; PrintModernCrossReference groups the model's calls by heading and builds the rows,
 * which PrintRow writes. The model must be filled before. The line and page counters in the run
 * context advance even while output is paused.
 */
#include "modern/cross_reference.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/run_context.h"
#include "output/line_output.h"
#include "output/listing_facts.h"
#include "output/number_text.h"
#include "output/page_heading.h"
#include "xref/sorting.h"

namespace corvex {
namespace {

constexpr std::size_t kNarrowestName = 35;
// A cross-reference page holds 55 counted lines, 70 at 17 characters per inch.
constexpr int kCrossReferenceLimitAt17 = 70;

// Points into the model's routines, so the model must not change while rows are in use.
struct Row {
  const std::string* name;
  std::int32_t page;   // negative: superseded by the body
  std::size_t heading;
};

void StartReportPage(RunContext& ctx) {
  WritePageFeed(ctx);
  ctx.page.pageLine = 1;
  ctx.page.pageNumber = static_cast<std::int16_t>(ctx.page.pageNumber + 1);
}

// nameWidth must be at least kNarrowestName, or the unsigned difference wraps round; the caller
// starts its maximum there.
void PrintHeading(RunContext& ctx, std::size_t nameWidth) {
  const std::string wider(nameWidth - kNarrowestName, ' ');
  const std::string lines[] = {
      "                                    Cross Reference List",
      "",
      " Procedure/Function   Name" + wider + "            page                     Usage lines",
      std::string(nameWidth, '_') + "    ___ " + "    ____  ____  ____  ____  ____  ____  ____  ____  ____  ____  ____",
      "",
  };
  for (const std::string& line : lines) {
    if (!ctx.page.outputPaused) WriteListingLine(ctx, line);
  }
  ctx.page.pageLine = static_cast<std::int16_t>(ctx.page.pageLine + 5);
}

void PrintRow(RunContext& ctx, std::string& row) {
  if (ctx.facts.gathering) {
    const std::size_t written = ctx.page.outputPaused ? 0 : row.size();
    // Comes before the write, while the sink's offset is still where the row will begin.
    PlaceRowLinks(ctx.facts, SinkOffset(ctx) + ctx.codes.marginText.size(), written);
  }
  // Takes the row's text: the caller assigns the string anew before adding to it.
  if (!ctx.page.outputPaused) WriteListingLine(ctx, std::move(row));
  ctx.page.pageLine = static_cast<std::int16_t>(ctx.page.pageLine + 1);
}

// The rows, one for each heading the listing registered.
std::vector<Row> RowsOf(const RunContext& ctx) {
  const ModernModel& model = ctx.modern.model;
  std::vector<Row> rows;
  for (std::size_t k = 0; k < model.headings.size(); ++k) {
    const ModernHeading& heading = model.headings[k];
    if (!heading.reported || heading.routine >= model.file.routines.size()) continue;
    const model::Routine& routine = model.file.routines[heading.routine];
    if (routine.key.empty()) continue;
    // A prototype whose routine has a body in the model: page 12 becomes -12.
    const bool superseded = !heading.body && routine.body.Known();
    rows.push_back(Row{&routine.key, superseded ? -heading.page : heading.page, k});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    // The negative page sorts the prototype before the body, -12 before 40; equal pages keep the
    // order of the headings.
    const int order = CompareNames(*a.name, *b.name);
    return order < 0 || (order == 0 && a.page < b.page);
  });
  return rows;
}

}  // namespace

bool ModernCrossReferenceHasRows(const RunContext& ctx) {
  const auto& headings = ctx.modern.model.headings;
  return std::any_of(headings.begin(), headings.end(), [](const ModernHeading& h) { return h.reported; });
}

void PrintModernCrossReference(RunContext& ctx) {
  const ModernModel& model = ctx.modern.model;
  const std::vector<Row> rows = RowsOf(ctx);
  std::size_t nameWidth = kNarrowestName;
  for (const Row& row : rows) nameWidth = std::max(nameWidth, row.name->size());
  const std::size_t rowStart = nameWidth + 10;  // name, blanks, page number, blanks
  // At the narrowest, rowStart is 45 and rowFull 105. A number adds 6 characters, so 10 numbers
  // make 105, which is not over the limit, and the 11th makes 111; the 12th goes to a new row.
  const std::size_t rowFull = nameWidth + 70;   // a longer row is printed before the next number

  // The lines of the calls of each heading's row: a routine's calls are on the row of
  // the heading its references lead to.
  std::vector<std::vector<std::uint32_t>> callLines(model.headings.size());
  for (const model::Call& call : model.file.calls) {
    if (call.callee >= model.headingsOf.size()) continue;
    const ModernModel::HeadingsOf& of = model.headingsOf[call.callee];
    const std::uint32_t row = of.body != model::kNone ? of.body : of.prototype;
    if (row < callLines.size()) callLines[row].push_back(call.listedLine);
  }

  StartReportPage(ctx);
  MarkListing(ctx, MarkKind::kReport, 0, static_cast<std::int16_t>(Report::kCrossReference));
  ctx.options.endingPage = 10000;
  WritePageHeading(ctx);
  PrintHeading(ctx, nameWidth);
  for (const Row& entry : rows) {
    if (ctx.end.ended || SinkFailed(ctx.page)) break;
    if (PageIsFull(ctx, kCrossReferenceLimitAt17)) {
      StartReportPage(ctx);
      WritePageHeading(ctx);
      PrintHeading(ctx, nameWidth);
    }
    std::string row = *entry.name;
    row.append(nameWidth - row.size(), ' ');
    row += "   " + RightAligned(entry.page, 4) + "   ";
    if (ctx.facts.gathering) {
      // The name leads to the heading, the page number to its page.
      const auto& entries = ctx.modern.headingEntries;
      const std::int16_t number = entry.heading < entries.size() ? entries[entry.heading] : 0;
      if (number >= 1 && number <= kMaxProcedures) {
        NoteRoutineRowLink(ctx.facts, 0, entry.name->size(), number);
      } else if (entry.heading < ctx.modern.model.headings.size()) {
        // A heading past the entries' room leads to its line all the same.
        const ModernHeading& heading = ctx.modern.model.headings[entry.heading];
        // The link takes a 16-bit line number; a heading further down gets no link on its name.
        if (heading.line <= 32767) {
          NoteRowLink(ctx.facts, 0, entry.name->size(), static_cast<std::int16_t>(heading.line),
                      static_cast<std::int16_t>(std::abs(entry.page)));
        }
      }
      // rowStart - 7 is nameWidth + 3, the start of the 4 characters of the page number.
      NoteRowLink(ctx.facts, rowStart - 7, 4, 0, static_cast<std::int16_t>(std::abs(entry.page)));
    }
    for (const std::uint32_t line : callLines[entry.heading]) {
      // Tested before adding, so a full last row is not followed by an empty one.
      if (row.size() > rowFull) {
        PrintRow(ctx, row);
        row.assign(rowStart, ' ');
      }
      row += ' ';
      // Noted before the number is added, when the row's size is the column it will start at.
      if (ctx.facts.gathering) NoteRowLink(ctx.facts, row.size(), 5, static_cast<std::int16_t>(line));
      row += RightAligned(static_cast<std::int32_t>(line), 5);
    }
    PrintRow(ctx, row);
  }
}

}  // namespace corvex
