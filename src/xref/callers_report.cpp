// The callers report (see callers_report.h).
#include "xref/callers_report.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "driver/run_context.h"
#include "output/number_text.h"
#include "xref/model_reports.h"

namespace corvex {
namespace {

constexpr std::size_t kNameWidth = 35;
// The first three parts take 35 + 3 + 4 = 42 columns, so four blanks bring the row to 46. The
// heading lines in PrintCallersReport spell out the same columns by hand and must change with
// these widths.
constexpr std::size_t kCallerColumn = 46;  // 0-based: name, blanks, page, blanks
constexpr std::size_t kPageWidth = 4;

// One caller of a routine: a routine, or kNone for a main block, with the place and
// page its row names.
struct Caller {
  model::RoutineId routine = model::kNone;
  std::string name;
  model::Place place;
  model::Page page = 0;
};

// The distinct callers of every routine: the main blocks first, then the routines in
// cross-reference order.
std::vector<std::vector<Caller>> CallersOf(const model::ProgramModel& program,
                                           const std::vector<model::RoutineId>& order) {
  // Inverts the order: rank[id] is the routine's position in the report. Each id in `order`
  // indexes this vector unchecked, so it must be below routines.size().
  std::vector<std::size_t> rank(program.routines.size());
  for (std::size_t i = 0; i < order.size(); ++i) rank[order[i]] = i;
  std::vector<std::vector<Caller>> callers(program.routines.size());
  for (const model::Call& call : program.calls) {
    // Such a callee has no list here; indexing with it would run past the end of `callers`.
    if (call.callee >= program.routines.size()) continue;
    std::vector<Caller>& list = callers[call.callee];
    const std::string name = CallerName(program, call);
    bool known = false;
    // The id alone would merge main blocks, which all carry kNone, so the name must match too.
    for (const Caller& caller : list) known = known || (caller.routine == call.caller && caller.name == name);
    if (known) continue;
    Caller caller{call.caller, name, call.place, call.page};
    // A caller with a routine record is shown at its heading. Any other keeps the place and page
    // of its first call, since later calls are dropped above as known.
    if (const model::Routine* routine = program.FindRoutine(call.caller)) {
      caller.place = routine->Target();
      caller.page = routine->TargetPage();
    }
    list.push_back(std::move(caller));
  }
  for (std::vector<Caller>& list : callers) {
    // Main blocks compare equal, so the stable sort leaves them in call order. They are settled
    // before `rank` is read, because kNone is no index into it.
    std::stable_sort(list.begin(), list.end(), [&](const Caller& a, const Caller& b) {
      const bool aMain = a.routine == model::kNone;
      const bool bMain = b.routine == model::kNone;
      if (aMain != bMain) return aMain;
      return !aMain && rank[a.routine] < rank[b.routine];
    });
  }
  return callers;
}

}  // namespace

void PrintCallersReport(RunContext& ctx) {
  const model::ProgramModel& program = ctx.model;
  ModelReport report(ctx, Report::kCallers,
                     {"                                    Callers List", "",
                      " Procedure/Function   Name            page    Called by" + std::string(29, ' ') + "page",
                      "___________________________________    ___    ___________________________________    ___",
                      ""});
  const std::vector<model::RoutineId> order = CrossReferenceOrder(program);
  const std::vector<std::vector<Caller>> callers = CallersOf(program, order);
  for (const model::RoutineId id : order) {
    if (report.Stopped()) return;
    const model::Routine& routine = program.routines[id];
    const std::string name = model::ReportName(program, id);
    std::string row = Padded(name, kNameWidth) + "   ";
    // Links are given as columns of the row still being built, so they are noted before Row prints
    // it; the page link takes row.size() just before the number is appended.
    report.LinkRoutine(0, name.size(), routine.Target(), routine.TargetPage());
    report.LinkPage(row.size(), kPageWidth, routine.TargetPage());
    row += RightAligned(routine.TargetPage(), static_cast<int>(kPageWidth));
    const std::vector<Caller>& list = callers[id];
    // A routine nobody calls still gets its row, with the caller columns left off.
    if (list.empty()) report.Row(std::move(row));
    for (std::size_t i = 0; i < list.size() && !report.Stopped(); ++i) {
      if (i > 0) row.clear();
      // The first caller continues the routine's own row; later ones start from an empty string,
      // which becomes 46 blanks.
      row = Padded(row, kCallerColumn);
      const Caller& caller = list[i];
      report.LinkRoutine(row.size(), caller.name.size(), caller.place, caller.page);
      row += Padded(caller.name, kNameWidth) + "   ";
      report.LinkPage(row.size(), kPageWidth, caller.page);
      row += RightAligned(caller.page, static_cast<int>(kPageWidth));
      report.Row(std::move(row));
      // A moved-from string has unspecified contents, so it is emptied before reuse.
      row.clear();
    }
  }
}

}  // namespace corvex
