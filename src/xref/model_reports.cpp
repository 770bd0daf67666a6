// What the reports of the program model share (see model_reports.h).
#include "xref/model_reports.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "book/book_run.h"
#include "driver/run_context.h"
#include "output/line_output.h"
#include "output/page_heading.h"
#include "xref/sorting.h"

namespace corvex {
namespace {

// A report page holds 55 counted lines, 70 at 17 characters per inch.
constexpr int kReportLimitAt17 = 70;

std::uint64_t PlaceKey(model::FileId file, std::uint32_t line) {
  return static_cast<std::uint64_t>(file) << 32 | line;
}

}  // namespace

std::vector<model::RoutineId> CrossReferenceOrder(const model::ProgramModel& program) {
  std::vector<model::RoutineId> order(program.routines.size());
  // The ids start in ascending order, which the stable sort keeps for routines equal in both name
  // and page.
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<model::RoutineId>(i);
  // A book's routines are named with their units.
  std::vector<std::string> named;
  if (model::ListsSeveralFiles(program)) {
    // Filled before the sort, while position and id still agree; the comparison looks names up by
    // id.
    for (const model::RoutineId id : order) named.push_back(model::ReportName(program, id));
  }
  const auto name = [&](model::RoutineId id) -> std::string_view {
    return named.empty() ? std::string_view(program.routines[id].key) : std::string_view(named[id]);
  };
  std::stable_sort(order.begin(), order.end(), [&](model::RoutineId a, model::RoutineId b) {
    const model::Routine& ra = program.routines[a];
    const model::Routine& rb = program.routines[b];
    const int names = CompareNames(name(a), name(b));
    if (names != 0) return names < 0;
    return ra.TargetPage() < rb.TargetPage();
  });
  return order;
}

ListedLines::ListedLines(const RunContext& ctx) {
  const ClassicModelNotes& notes = ctx.modelNotes;
  if (!notes.gathering) {
    // A run of one file that includes none numbers its lines as the file does.
    oneFile_ = ctx.model.files.size() == 1 && !book::IsBookRun(ctx.commandLine);
    // With oneFile_ false the map stays empty, and Of answers 0 for every place.
    return;
  }
  // The classic run's files are the first of the model; its lines are numbered from 1.
  for (std::size_t i = notes.lines.size(); i-- > 0;) {
    const ClassicModelNotes::LinePlace& line = notes.lines[i];
    lines_[PlaceKey(line.file, line.line)] = static_cast<std::int16_t>(i + 1);
  }
}

std::int16_t ListedLines::Of(const model::Place& place) const {
  // A line above 32767 does not fit the 16-bit result and counts as unknown.
  if (oneFile_) return place.file == 0 && place.line <= 32767 ? static_cast<std::int16_t>(place.line) : 0;
  const auto found = lines_.find(PlaceKey(place.file, place.line));
  return found == lines_.end() ? 0 : found->second;
}

ModelReport::ModelReport(RunContext& ctx, Report report, std::vector<std::string> heading)
    : ctx_(ctx), heading_(std::move(heading)), lines_(ctx) {
  WritePageFeed(ctx_);
  MarkListing(ctx_, MarkKind::kReport, 0, static_cast<std::int16_t>(report));
  ctx_.page.pageLine = 1;
  // Advanced before the progress display and the page heading, so that both find the new number in
  // the context.
  ctx_.page.pageNumber = static_cast<std::int16_t>(ctx_.page.pageNumber + 1);
  ShowProgress(ctx_, Progress::kPage);
  WritePageHeading(ctx_);
  for (const std::string& line : heading_) {
    if (!ctx_.page.outputPaused) WriteListingLine(ctx_, line);
  }
  // The column heading is counted even while output is paused, as Row counts its rows, so page
  // breaks do not depend on the pause.
  ctx_.page.pageLine = static_cast<std::int16_t>(ctx_.page.pageLine + heading_.size());
}

void ModelReport::StartPage() {
  StartNewPage(ctx_, PageForm::kReport);
  // These lines go out directly and not through Row, which calls StartPage itself when the page is
  // full.
  for (const std::string& line : heading_) {
    if (!ctx_.page.outputPaused) WriteListingLine(ctx_, line);
  }
  ctx_.page.pageLine = static_cast<std::int16_t>(ctx_.page.pageLine + heading_.size());
}

// Call this and LinkPage before the Row they belong to, since Row places the spans noted so far.
// Only the size of the page number is used: -12 links to page 12.
void ModelReport::LinkRoutine(std::size_t column, std::size_t length, const model::Place& place,
                              model::Page page) {
  if (!ctx_.facts.gathering) return;
  NoteRowLink(ctx_.facts, column, length, lines_.Of(place), static_cast<std::int16_t>(std::abs(page)));
}

void ModelReport::LinkPage(std::size_t column, std::size_t length, model::Page page) {
  if (!ctx_.facts.gathering || page == 0) return;
  NoteRowLink(ctx_.facts, column, length, 0, static_cast<std::int16_t>(std::abs(page)));
}

void ModelReport::Row(std::string row) {
  // Cut first, so that the links are placed against the length really written.
  CutText(row);
  if (PageIsFull(ctx_, kReportLimitAt17)) {
    // The spans noted for this row are placed after the new page's heading.
    std::vector<LinkSpan> spans = std::move(ctx_.facts.rowLinks);
    // A moved-from vector has no guaranteed content; clearing it keeps this row's spans away from
    // the heading lines.
    ctx_.facts.rowLinks.clear();
    StartPage();
    ctx_.facts.rowLinks = std::move(spans);
  }
  if (ctx_.facts.gathering) {
    const std::size_t written = ctx_.page.outputPaused ? 0 : row.size();
    // Done before the write, while the sink offset is still that of the row's start. A paused row
    // passes length 0.
    PlaceRowLinks(ctx_.facts, SinkOffset(ctx_) + ctx_.codes.marginText.size(), written);
  }
  if (!ctx_.page.outputPaused) WriteListingLine(ctx_, std::move(row));
  ctx_.page.pageLine = static_cast<std::int16_t>(ctx_.page.pageLine + 1);
}

// Row does not test this, so a loop that prints rows has to ask. Paused output alone does not
// count as stopped.
bool ModelReport::Stopped() const { return ctx_.end.ended || SinkFailed(ctx_.page); }

std::string CallerName(const model::ProgramModel& program, const model::Call& call) {
  if (call.caller != model::kNone && call.caller < program.routines.size()) {
    return model::ReportName(program, call.caller);
  }
  // Reached when the call has no caller or its id is out of range. The kind is taken from the
  // listed file, and a file id outside the table gives the main program.
  const model::FileId file = model::ListedFile(program, call.place.file);
  if (file < program.files.size() && program.files[file].kind == model::FileKind::kUnit) {
    return "unit initialization";
  }
  return "main program";
}

std::string Padded(std::string_view text, std::size_t width) {
  std::string padded(text);
  // At width 8, "Init" gains four blanks, while a text of 8 or more gains none, so a column gap
  // must come from the caller.
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

}  // namespace corvex
