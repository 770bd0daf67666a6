// The report of routines never called (see unused_report.h).
#include "xref/unused_report.h"

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "driver/run_context.h"
#include "output/number_text.h"
#include "xref/model_reports.h"

namespace corvex {
namespace {

constexpr std::size_t kNameWidth = 35;
constexpr int kPageWidth = 4;

bool SenderOnly(std::string_view signature) {
  std::string squeezed;
  for (const char c : signature) {
    if (c != ' ' && c != '\t') squeezed += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return squeezed == "(SENDER:TOBJECT)";
}

// The listing holds one file that is not an include file, and it is a unit.
bool UnitListedAlone(const model::ProgramModel& program) {
  int listed = 0;
  bool unit = false;
  for (const model::SourceFile& file : program.files) {
    if (file.kind == model::FileKind::kInclude) continue;
    ++listed;
    unit = file.kind == model::FileKind::kUnit;
  }
  return listed == 1 && unit;
}

}  // namespace

std::string_view EntryPointReason(const model::ProgramModel& program, const model::Routine& routine) {
  if (routine.isOverride) return "override";
  if (routine.kind == model::RoutineKind::kOperator) return "operator";
  if (routine.isPublished || (routine.owner != model::kNone && SenderOnly(routine.signature))) {
    return "event handler";
  }
  if (routine.isExported) return "exported";
  if (routine.isInterface && routine.outer == model::kNone && UnitListedAlone(program)) return "interface";
  return {};
}

std::vector<bool> CalledFromElsewhere(const model::ProgramModel& program) {
  std::vector<bool> called(program.routines.size(), false);
  for (const model::Call& call : program.calls) {
    if (call.callee < called.size() && call.caller != call.callee) called[call.callee] = true;
  }
  // A method of a name called through a value of a type not known may be what it calls.
  if (!program.namesCalledThroughUnknown.empty()) {
    for (std::size_t i = 0; i < called.size(); ++i) {
      const model::Routine& routine = program.routines[i];
      const std::size_t dot = routine.key.rfind('.');
      if (routine.owner != model::kNone && dot != std::string::npos &&
          program.namesCalledThroughUnknown.count(routine.key.substr(dot + 1)) != 0) {
        called[i] = true;
      }
    }
  }
  // Overloads (one name, one owner, one routine around them) stand or fall together: a
  // call is told from another overload's by its arguments' types, which the analysis
  // knows only in part, so none of them is said to be never called while one is.
  std::map<std::tuple<std::string_view, model::TypeId, model::RoutineId>, bool> setCalled;
  const auto setOf = [&](const model::Routine& r) { return std::make_tuple(std::string_view(r.key), r.owner, r.outer); };
  for (std::size_t i = 0; i < called.size(); ++i) {
    if (called[i]) setCalled[setOf(program.routines[i])] = true;
  }
  for (std::size_t i = 0; i < called.size(); ++i) {
    if (!called[i] && setCalled.count(setOf(program.routines[i])) != 0) called[i] = true;
  }
  return called;
}

void PrintUnusedReport(RunContext& ctx) {
  const model::ProgramModel& program = ctx.model;
  const std::vector<std::string> columns = {" Procedure/Function   Name            page",
                                            "___________________________________    ___ ", ""};
  std::vector<std::string> heading = {"                                    Routines Never Called", ""};
  heading.insert(heading.end(), columns.begin(), columns.end());
  ModelReport report(ctx, Report::kUnused, heading);

  const std::vector<bool> called = CalledFromElsewhere(program);
  std::vector<std::pair<model::RoutineId, std::string_view>> entryPoints;
  const auto row = [&](model::RoutineId id) {
    const model::Routine& routine = program.routines[id];
    const std::string name = model::ReportName(program, id);
    report.LinkRoutine(0, name.size(), routine.Target(), routine.TargetPage());
    std::string text = Padded(name, kNameWidth) + "   ";
    report.LinkPage(text.size(), kPageWidth, routine.TargetPage());
    return text + RightAligned(routine.TargetPage(), kPageWidth);
  };
  for (const model::RoutineId id : CrossReferenceOrder(program)) {
    if (report.Stopped()) return;
    const model::Routine& routine = program.routines[id];
    if (called[id]) continue;
    const std::string_view reason = EntryPointReason(program, routine);
    if (!reason.empty()) {
      entryPoints.emplace_back(id, reason);
      continue;
    }
    report.Row(row(id));
  }
  if (entryPoints.empty()) return;
  report.Row("");
  report.Row(" Entry points, called from outside the listing");
  for (const std::string& line : columns) report.Row(line);
  for (const auto& [id, reason] : entryPoints) {
    if (report.Stopped()) return;
    report.Row(row(id) + "    " + std::string(reason));
  }
}

}  // namespace corvex
