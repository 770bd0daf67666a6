/*
 * Prints a book's closing reports from the joined program model: the cross-reference of routines,
 * the call flow and the variable index. Each printer first gathers its rows in tables indexed by
 * routine or declaration id, then opens a page with StartReport and sends its lines through Row,
 * which keeps the page counters and breaks pages. Calls between files must already be joined into
 * the model. Printing stops early once the run has ended or the sink has failed.
 */
#include "book/book_reports.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "driver/run_context.h"
#include "output/line_output.h"
#include "output/listing_facts.h"
#include "output/number_text.h"
#include "output/page_heading.h"
#include "text/upper_case.h"

namespace corvex::book {
namespace {

// Widths are in characters. A name longer than kNameWidth is not cut, it pushes the rest of its
// row to the right; kRowStart is the indent of a cross-reference continuation row.
constexpr std::size_t kNameWidth = 35;
constexpr std::size_t kRowStart = 45;
constexpr std::size_t kRowFull = 105;

// Every report begins on a fresh page, so the feed goes out before the page number moves on. The
// ending page becomes 10000 and is not put back here; CloseBook compares the page number with it
// when it finishes the listing.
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
    // The heading lines go through Row as well, so that they count towards the new page's length.
    // The page line was reset above, before this recursion.
    for (const std::string& line : heading) Row(ctx, line, heading);
  }
  // A paused line is not written but still counted below, so page numbers come out the same
  // whether output is paused or not.
  if (!ctx.page.outputPaused) WriteListingLine(ctx, std::move(text));
  ctx.page.pageLine = static_cast<std::int16_t>(ctx.page.pageLine + 1);
}


// The routines the reports name: those with a body in the book.
std::vector<model::RoutineId> Bodies(const model::ProgramModel& program) {
  std::vector<model::RoutineId> bodies;
  for (std::size_t i = 0; i < program.routines.size(); ++i) {
    if (program.routines[i].body.Known()) bodies.push_back(static_cast<model::RoutineId>(i));
  }
  return bodies;
}

// The path a place's file was named by.
const std::string& PathOf(const model::ProgramModel& program, model::FileId file) {
  // Static, because the function returns a reference that must outlive the call when the file id
  // is out of range.
  static const std::string none;
  return file < program.files.size() ? program.files[file].path : none;
}

}  // namespace

// CloseBook asks this before the flow diagram and the cross-reference, so a book with no routine
// bodies gets neither. The variable index does not depend on it.
bool BookReportsHaveRows(const RunContext& ctx) {
  for (const model::Routine& routine : ctx.model.routines) {
    if (routine.body.Known()) return true;
  }
  return false;
}

void PrintBookCrossReference(RunContext& ctx) {
  const model::ProgramModel& program = ctx.model;
  const std::vector<std::string> heading = {
      "                                    Cross Reference List",
      "",
      " Procedure/Function   Name            page   Calls: file line",
      "___________________________________    ___   ____________________",
      "",
  };
  // Each routine's calling lines, in the order of the book (the calls are in text order).
  std::vector<std::vector<const model::Call*>> callers(program.routines.size());
  for (const model::Call& call : program.calls) {
    if (call.callee >= callers.size()) continue;
    std::vector<const model::Call*>& lines = callers[call.callee];
    if (!lines.empty() && lines.back()->place.file == call.place.file && lines.back()->place.line == call.place.line) {
      continue;
    }
    lines.push_back(&call);
  }
  std::vector<model::RoutineId> order = Bodies(program);
  std::vector<std::string> names(program.routines.size());
  for (const model::RoutineId id : order) names[id] = model::ReportName(program, id);
  // Sorted by the printed name; the stable sort leaves routines of equal name in model order.
  std::stable_sort(order.begin(), order.end(),
                   [&](model::RoutineId a, model::RoutineId b) { return names[a] < names[b]; });

  StartReport(ctx, Report::kCrossReference);
  for (const std::string& line : heading) Row(ctx, line, heading);
  for (const model::RoutineId id : order) {
    if (ctx.end.ended || SinkFailed(ctx.page)) return;
    std::string row = names[id];
    if (row.size() < kNameWidth) row.append(kNameWidth - row.size(), ' ');
    row += "   " + RightAligned(program.routines[id].bodyPage, 4) + "  ";
    model::FileId lastFile = model::kNone;
    for (const model::Call* call : callers[id]) {
      const std::string& path = PathOf(program, call->place.file);
      // Each file is named once, before its first line.
      std::string item = call->place.file != lastFile ? " " + path + " " : " ";
      item += std::to_string(call->place.line);
      // A row may be exactly 105 long: 100 characters and the item " 1234" still fit, one more
      // digit wraps. The item is then rebuilt with its path, so that a continuation row can be
      // read without the one before it. The test is made once per item, so a very long path is
      // written whole.
      if (row.size() + item.size() > kRowFull) {
        Row(ctx, row, heading);
        row.assign(kRowStart, ' ');
        item = " " + path + " " + std::to_string(call->place.line);
      }
      row += item;
      lastFile = call->place.file;
    }
    Row(ctx, row, heading);
  }
}

void PrintBookFlow(RunContext& ctx) {
  const model::ProgramModel& program = ctx.model;
  const std::vector<std::string> heading = {"                                    Flow of the Program", ""};
  std::vector<std::vector<model::RoutineId>> calls(program.routines.size());
  std::vector<model::RoutineId> main;
  for (const model::Call& call : program.calls) {
    if (call.callee >= program.routines.size()) continue;
    // The main block shown is the program's: the first file's.
    if (call.caller == model::kNone && model::ListedFile(program, call.place.file) != 0) continue;
    std::vector<model::RoutineId>& list = call.caller == model::kNone ? main : calls[call.caller];
    // A callee is kept at its first call only, so the diagram follows the order of first calls.
    if (std::find(list.begin(), list.end(), call.callee) == list.end()) list.push_back(call.callee);
  }
  StartReport(ctx, Report::kFlow);
  for (const std::string& line : heading) Row(ctx, line, heading);
  const std::string root = program.files.empty() ? std::string() : program.files.front().unitKey;
  Row(ctx, (root.empty() ? ctx.options.sourceFileName : root) + " (main block)", heading);

  std::vector<char> shown(program.routines.size(), 0);
  // At least one level, so the main block's own calls are shown even with a limit of zero or less.
  const int limit = std::max<int>(1, ctx.options.flowLevelLimit);
  // Depth first, by an explicit stack: each routine's calls once.
  struct Step {
    model::RoutineId routine;
    int depth;
  };
  std::vector<Step> stack;
  // Pushed in reverse so that the first call is popped first. If the main block calls A then B, A
  // is on top, and the routines A calls are pushed above B and printed before it.
  for (auto it = main.rbegin(); it != main.rend(); ++it) stack.push_back(Step{*it, 1});
  while (!stack.empty() && !ctx.end.ended && !SinkFailed(ctx.page)) {
    const Step step = stack.back();
    stack.pop_back();
    // Two spaces a level, up to 60 at level 30; deeper rows keep that indent so the name stays on
    // the line.
    std::string row(static_cast<std::size_t>(std::min(step.depth, 30)) * 2, ' ');
    row += model::ReportName(program, step.routine) + "  " + std::to_string(program.routines[step.routine].TargetPage());
    const bool again = shown[step.routine] != 0;
    if (again && !calls[step.routine].empty()) row += "  (calls above)";
    Row(ctx, row, heading);
    if (again || step.depth >= limit) continue;
    // Marked before its calls are pushed, which is what ends recursion: a routine that calls
    // itself is met again as already shown and not expanded. One stopped by the level limit is
    // left unmarked, so a later, shallower call can still expand it.
    shown[step.routine] = 1;
    const std::vector<model::RoutineId>& next = calls[step.routine];
    for (auto it = next.rbegin(); it != next.rend(); ++it) stack.push_back(Step{*it, step.depth + 1});
  }
}

void PrintBookVariableIndex(RunContext& ctx) {
  const model::ProgramModel& program = ctx.model;
  const std::vector<std::string> heading = {
      "                                    Variable Cross Index",
      "",
      " Variable name                       Defined by               On   Used: file line",
      "___________________________________  ____________________   ____   ____________________",
      "",
  };
  constexpr std::size_t kUnitWidth = 20;
  // The sum is 66, the length of a first row before its uses when name and unit fit their columns,
  // so wrapped uses line up under the first.
  constexpr std::size_t kUsesStart = 35 + 2 + kUnitWidth + 3 + 4 + 2;
  std::vector<model::DeclarationId> globals;
  for (std::size_t id = 0; id < program.declarations.size(); ++id) {
    const model::Declaration& declaration = program.declarations[id];
    // Locals and members of types are left out; what remains is declared at file level.
    if (declaration.routine != model::kNone || declaration.owner != model::kNone) continue;
    if (declaration.kind == model::DeclarationKind::kVariable || declaration.kind == model::DeclarationKind::kConstant) {
      globals.push_back(static_cast<model::DeclarationId>(id));
    }
  }
  const auto unitOf = [&](model::DeclarationId id) {
    const model::FileId file = model::ListedFile(program, program.declarations[id].place.file);
    if (file >= program.files.size()) return std::string();
    // A file without a unit key is named by its path in upper case.
    return program.files[file].unitKey.empty() ? UpperCase(program.files[file].path) : program.files[file].unitKey;
  };
  std::stable_sort(globals.begin(), globals.end(), [&](model::DeclarationId a, model::DeclarationId b) {
    return program.declarations[a].key < program.declarations[b].key;
  });
  // Each one's uses in the order of the book: by listed file, then place.
  std::vector<std::vector<const model::Use*>> uses(program.declarations.size());
  for (const model::Use& use : program.uses) {
    if (use.declaration < uses.size()) uses[use.declaration].push_back(&use);
  }
  std::vector<model::FileId> listed(program.files.size());
  // Looked up once per file here, because the sort below compares these values many times.
  for (std::size_t i = 0; i < listed.size(); ++i) listed[i] = model::ListedFile(program, static_cast<model::FileId>(i));
  const auto order = [&](const model::Use* use) {
    const model::FileId file = use->place.file < listed.size() ? listed[use->place.file] : model::kNone;
    return std::make_tuple(file, use->place.file, use->place.line, use->place.column);
  };

  StartReport(ctx, Report::kVariables);
  for (const std::string& line : heading) Row(ctx, line, heading);
  for (const model::DeclarationId id : globals) {
    if (ctx.end.ended || SinkFailed(ctx.page)) return;
    const model::Declaration& declaration = program.declarations[id];
    std::string row = declaration.key;
    if (row.size() < 35) row.append(35 - row.size(), ' ');
    std::string unit = unitOf(id);
    if (unit.size() < kUnitWidth) unit.append(kUnitWidth - unit.size(), ' ');
    row += "  " + unit + "   " + RightAligned(declaration.place.line, 4) + "  ";
    std::vector<const model::Use*>& list = uses[id];
    std::stable_sort(list.begin(), list.end(),
                     [&](const model::Use* a, const model::Use* b) { return order(a) < order(b); });
    model::FileId lastFile = model::kNone;
    std::uint32_t lastLine = 0;
    for (const model::Use* use : list) {
      if (use->place.file == lastFile && use->place.line == lastLine) continue;
      const std::string& path = PathOf(program, use->place.file);
      // Each file is named once, before its first line.
      std::string item = use->place.file != lastFile ? " " + path + " " : " ";
      item += std::to_string(use->place.line);
      if (row.size() + item.size() > kRowFull) {
        Row(ctx, row, heading);
        row.assign(kUsesStart, ' ');
        item = " " + path + " " + std::to_string(use->place.line);
      }
      row += item;
      lastFile = use->place.file;
      lastLine = use->place.line;
    }
    Row(ctx, row, heading);
  }
}

}  // namespace corvex::book
