#include "book/book_reports.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "driver/run_context.h"
#include "output/line_output.h"
#include "output/listing_facts.h"
#include "output/number_text.h"
#include "output/page_heading.h"
#include "text/upper_case.h"

namespace corvex::book {
namespace {

constexpr std::size_t kNameWidth = 35;
constexpr std::size_t kRowStart = 45;
constexpr std::size_t kRowFull = 105;

// The name a report gives a routine: its unit's (or program's) name and its own.
std::string UnitName(const Book& book, const GraphRoutine& routine) {
  std::string unit = UpperCase(book.files[routine.file].head.spelling);
  if (unit.empty()) unit = UpperCase(book.files[routine.file].path);
  return unit + "." + routine.key;
}

void StartReport(RunContext& ctx, Report report) {
  WritePageFeed(ctx);
  ctx.page.pageLine = 1;
  ctx.page.pageNumber = static_cast<std::int16_t>(ctx.page.pageNumber + 1);
  MarkListing(ctx, MarkKind::kReport, 0, static_cast<std::int16_t>(report));
  ctx.options.endingPage = 10000;
  WritePageHeading(ctx);
}

// One line of a report, on a new page with `heading` when the page is full.
void Row(RunContext& ctx, std::string text, const std::vector<std::string>& heading) {
  if (PageIsFull(ctx, 70)) {
    WritePageFeed(ctx);
    ctx.page.pageLine = 1;
    ctx.page.pageNumber = static_cast<std::int16_t>(ctx.page.pageNumber + 1);
    WritePageHeading(ctx);
    for (const std::string& line : heading) Row(ctx, line, heading);
  }
  if (!ctx.page.outputPaused) WriteListingLine(ctx, std::move(text));
  ctx.page.pageLine = static_cast<std::int16_t>(ctx.page.pageLine + 1);
}

}  // namespace

std::vector<std::int16_t> RoutinePages(const BookGraph& graph, const std::vector<Chapter>& chapters) {
  std::vector<std::unordered_map<std::string, std::int16_t>> byName(chapters.size());
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    for (const ContentsRoutine& routine : chapters[i].routines) byName[i].try_emplace(routine.name, routine.page);
  }
  std::vector<std::int16_t> pages;
  for (const GraphRoutine& routine : graph.routines) {
    std::int16_t page = 0;
    if (routine.file < chapters.size()) {
      const auto found = byName[routine.file].find(routine.key);
      page = found != byName[routine.file].end() ? found->second : chapters[routine.file].firstPage;
    }
    pages.push_back(page);
  }
  return pages;
}

void PrintBookCrossReference(RunContext& ctx, const Book& book, const BookGraph& graph,
                             const std::vector<std::int16_t>& pages) {
  const std::vector<std::string> heading = {
      "                                    Cross Reference List",
      "",
      " Procedure/Function   Name            page   Calls: file line",
      "___________________________________    ___   ____________________",
      "",
  };
  std::vector<std::vector<const GraphCall*>> callers(graph.routines.size());
  for (const GraphCall& call : graph.calls) callers[call.callee].push_back(&call);
  std::vector<std::size_t> order(graph.routines.size());
  std::vector<std::string> names;
  for (std::size_t i = 0; i < graph.routines.size(); ++i) {
    order[i] = i;
    names.push_back(UnitName(book, graph.routines[i]));
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });

  StartReport(ctx, Report::kCrossReference);
  for (const std::string& line : heading) Row(ctx, line, heading);
  for (const std::size_t i : order) {
    if (ctx.end.ended || SinkFailed(ctx.page)) return;
    std::string row = names[i];
    if (row.size() < kNameWidth) row.append(kNameWidth - row.size(), ' ');
    row += "   " + RightAligned(pages[i], 4) + "  ";
    std::uint32_t lastFile = model::kNone;
    for (const GraphCall* call : callers[i]) {
      // Each file is named once, before its first line.
      std::string item = call->file != lastFile ? " " + book.files[call->file].path + " " : " ";
      item += std::to_string(call->line);
      if (row.size() + item.size() > kRowFull) {
        Row(ctx, row, heading);
        row.assign(kRowStart, ' ');
        item = " " + book.files[call->file].path + " " + std::to_string(call->line);
      }
      row += item;
      lastFile = call->file;
    }
    Row(ctx, row, heading);
  }
}

void PrintBookFlow(RunContext& ctx, const Book& book, const BookGraph& graph, const std::vector<std::int16_t>& pages) {
  const std::vector<std::string> heading = {"                                    Flow of the Program", ""};
  std::vector<std::vector<std::uint32_t>> calls(graph.routines.size());
  std::vector<std::uint32_t> main;
  for (const GraphCall& call : graph.calls) {
    std::vector<std::uint32_t>& list = call.caller == model::kNone ? main : calls[call.caller];
    // The main block shown is the program's: the first file's.
    if (call.caller == model::kNone && call.file != 0) continue;
    if (std::find(list.begin(), list.end(), call.callee) == list.end()) list.push_back(call.callee);
  }
  StartReport(ctx, Report::kFlow);
  for (const std::string& line : heading) Row(ctx, line, heading);
  std::string root = UpperCase(book.files.front().head.spelling);
  Row(ctx, (root.empty() ? book.files.front().path : root) + " (main block)", heading);

  std::vector<char> shown(graph.routines.size(), 0);
  const int limit = std::max<int>(1, ctx.options.flowLevelLimit);
  // Depth first, by an explicit stack: each routine's calls once.
  struct Step {
    std::uint32_t routine;
    int depth;
  };
  std::vector<Step> stack;
  for (auto it = main.rbegin(); it != main.rend(); ++it) stack.push_back(Step{*it, 1});
  while (!stack.empty() && !ctx.end.ended && !SinkFailed(ctx.page)) {
    const Step step = stack.back();
    stack.pop_back();
    std::string row(static_cast<std::size_t>(std::min(step.depth, 30)) * 2, ' ');
    row += UnitName(book, graph.routines[step.routine]) + "  " + std::to_string(pages[step.routine]);
    const bool again = shown[step.routine] != 0;
    if (again && !calls[step.routine].empty()) row += "  (calls above)";
    Row(ctx, row, heading);
    if (again || step.depth >= limit) continue;
    shown[step.routine] = 1;
    const std::vector<std::uint32_t>& next = calls[step.routine];
    for (auto it = next.rbegin(); it != next.rend(); ++it) stack.push_back(Step{*it, step.depth + 1});
  }
}

}  // namespace corvex::book
