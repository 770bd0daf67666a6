/*
 * Keeps the stack of open routines in step with the scope stack, the locals, the procedure table
 * and the program model. A heading goes through StartRoutine, MarkNoBody where a directive calls
 * for it, and FinishRoutineHeading, which at once ends a routine without a body; the others stay
 * open until EndRoutine. A pass that lists adds an element to headingEntries for each heading, and
 * the model's rows index it to find a prototype's entry or a call's target. A negative page marks
 * an entry as superseded.
 */
#include "modern/routines.h"

#include <algorithm>

#include "driver/run_context.h"
#include "modern/model_builder.h"
#include "output/listing_facts.h"

namespace corvex {
namespace {

// Returns the new entry, or 0 when the table is full. `superseded`: the entry of the
// routine's prototype, which a body supersedes (0 for none); overloads of the same
// name supersede nothing.
std::int16_t RegisterHeading(RunContext& ctx, const std::string& qualified, std::int16_t superseded) {
  ProcedureTables& tables = ctx.procedures;
  if (tables.procedureCount >= kMaxProcedures) return 0;  // a full table takes no more
  tables.procedureCount = static_cast<std::int16_t>(tables.procedureCount + 1);
  const std::int16_t entry = tables.procedureCount;
  // The name is kept whole: the modern reports widen their columns.
  std::string name = qualified;
  // The test for a positive page keeps a second body from turning the mark back: page 12 becomes
  // -12 and stays so.
  if (superseded > 0 && superseded < entry && tables.entries[superseded].page > 0) {
    tables.entries[superseded].page = static_cast<std::int16_t>(-tables.entries[superseded].page);
  }
  tables.entries[entry].name = std::move(name);
  tables.entries[entry].page = ctx.page.pageNumber;
  if (ctx.facts.gathering) {
    NoteRoutine(ctx.facts, entry, tables.entries[entry].name, ctx.page.pageNumber, ctx.reader.globalLineNumber);
  }
  return entry;
}

}  // namespace

bool PushScope(RunContext& ctx, std::string_view name, std::int32_t firstLocal) {
  DeclarationTable& table = ctx.declarations;
  // A full stack takes nothing, so StartRoutine counts the pushes that succeed and EndRoutine pops
  // just that many.
  if (table.scopeDepth >= kMaxScopes) return false;
  table.scopeDepth = static_cast<std::uint8_t>(table.scopeDepth + 1);
  ScopeEntry& entry = table.scopes[table.scopeDepth];
  entry.name.assign(name.substr(0, table.nameLimit));
  entry.blockLevel = 0;
  entry.firstLocal = firstLocal;
  entry.owner = kNoName;
  return true;
}

void PopScope(RunContext& ctx) {
  DeclarationTable& table = ctx.declarations;
  if (table.scopeDepth > 0) table.scopeDepth = static_cast<std::uint8_t>(table.scopeDepth - 1);
}

void StartRoutine(RunContext& ctx, bool prototype, bool headings, bool declarations) {
  ModernState& m = ctx.modern;
  ModernState::Routine routine;
  routine.name = m.headingName;
  routine.blocksAtHeading = m.blocks.size();
  routine.noBody = prototype;
  // Read before this routine is pushed, or it would become its own outer.
  const model::RoutineId outer = m.routines.empty() ? model::kNone : m.routines.back().id;
  routine.id = StartModelHeading(ctx, m.headingName, m.headingSpelling, m.headingKind, prototype, outer,
                                 m.headingColumn);
  routine.localsFrom = m.locals.size();
  routine.declarationsFrom = m.model.file.declarations.size();
  routine.end.noBody = prototype;
  routine.end.isClassMethod = m.headingClassMethod;
  routine.end.isInterface = m.unitInterface;
  if (!m.fillOnly) {
    // A body supersedes its prototype (known from the first pass).
    std::int16_t superseded = 0;
    if (!prototype && routine.id < m.model.headingsOf.size()) {
      const std::uint32_t row = m.model.headingsOf[routine.id].prototype;
      if (row < m.headingEntries.size()) superseded = m.headingEntries[row];
    }
    // A heading left unregistered still adds its 0, so that the rows kept in headingsOf go on
    // matching positions here.
    m.headingEntries.push_back(headings ? RegisterHeading(ctx, m.headingName, superseded) : 0);
    if (headings && m.model.nextHeading > 0) m.model.headings[m.model.nextHeading - 1].reported = true;
  }
  if (declarations) {
    // A method's body sees the fields of its class.
    if (!prototype) {
      const auto field = m.firstField.find(std::string(ClassPartOf(m.headingName)));
      // The class scope goes below the routine's own: TFOO.RUN pushes TFOO, then TFOO.RUN, and
      // scopesPushed is 2. It is 1 when no first field is recorded for TFOO.
      if (field != m.firstField.end() && PushScope(ctx, field->first, field->second)) ++routine.scopesPushed;
    }
    if (PushScope(ctx, m.headingName, kNoDeclaration)) ++routine.scopesPushed;
  }
  m.routines.push_back(std::move(routine));
}

void MarkNoBody(RunContext& ctx) {
  if (!ctx.modern.routines.empty()) ctx.modern.routines.back().noBody = true;
}

void FinishRoutineHeading(RunContext& ctx) {
  ModernState& m = ctx.modern;
  if (m.routines.empty()) return;
  ModernState::Routine& routine = m.routines.back();
  // MarkNoBody may have changed the flag since StartRoutine copied it.
  routine.end.noBody = routine.noBody;
  routine.end.signature = std::move(m.headingSignature);
  routine.end.parameterTypes = std::move(m.headingTypes);
  routine.end.parameters = m.headingParameters;
  routine.end.optional = m.headingOptional;
  // Moving from these leaves their contents unspecified, so they are cleared for the next heading.
  m.headingSignature.clear();
  m.headingTypes.clear();
  // Pairing a body with its prototype may change the id, so the result is stored before headingsOf
  // is read with it.
  routine.id = FinishModelHeading(ctx, routine.id, routine.end, routine.declarationsFrom);
  // A body paired with its prototype only now (a pass that lists as it fills the model)
  // supersedes it now.
  if (!m.fillOnly && !routine.noBody && routine.id < m.model.headingsOf.size()) {
    const std::uint32_t row = m.model.headingsOf[routine.id].prototype;
    const std::int16_t entry = row < m.headingEntries.size() ? m.headingEntries[row] : 0;
    if (entry > 0 && ctx.procedures.entries[entry].page > 0) {
      ctx.procedures.entries[entry].page = static_cast<std::int16_t>(-ctx.procedures.entries[entry].page);
    }
  }
  // Has to come last, because EndRoutine pops the element `routine` refers to.
  if (routine.noBody) EndRoutine(ctx);
}

void EndRoutine(RunContext& ctx) {
  ModernState& m = ctx.modern;
  if (m.routines.empty()) return;
  ModernState::Routine& routine = m.routines.back();
  for (int k = 0; k < routine.scopesPushed; ++k) PopScope(ctx);
  if (routine.body) EndModelRoutine(ctx, routine.id);
  // Drops the parameters and locals added since the heading; the min keeps resize from growing a
  // list that is already shorter.
  m.locals.resize(std::min(m.locals.size(), routine.localsFrom));
  m.routines.pop_back();
}

std::int32_t RecordModernCall(RunContext& ctx, model::RoutineId callee, std::uint32_t column,
                              std::int16_t& entry) {
  ProcedureTables& tables = ctx.procedures;
  ModernState& m = ctx.modern;
  // `callee` must be a real id, as it indexes the routines and headingsOf unchecked.
  const model::Routine& routine = m.model.file.routines[callee];
  const std::int32_t page = routine.TargetPage();
  // The procedure table's entry of the heading the reference leads to, once listed.
  entry = 0;
  // The body's entry is preferred. While the body is not yet listed its row lies past
  // headingEntries, so a forward call gets the prototype's entry.
  const ModernModel::HeadingsOf& of = m.model.headingsOf[callee];
  for (const std::uint32_t row : {of.body, of.prototype}) {
    if (row < m.headingEntries.size() && m.headingEntries[row] > 0) {
      entry = m.headingEntries[row];
      break;
    }
  }
  // A call in a body (a routine's or the main block's) is a step of the flow diagram.
  const bool inRoutineBody = !m.routines.empty() && m.routines.back().body;
  const bool inMainBody = m.routines.empty() && tables.inMainBody;
  // A full call table drops the step, but the model below still records the call.
  if (entry > 0 && tables.callCount < kMaxCalls) {
    tables.callCount = static_cast<std::int16_t>(tables.callCount + 1);
    tables.calls[static_cast<std::size_t>(tables.callCount)] = CallEntry{entry, ctx.reader.globalLineNumber};
  }
  model::Call call;
  // The caller is the innermost routine whose body has begun; with none, as in the main block, the
  // field keeps its default.
  for (auto open = m.routines.rbegin(); open != m.routines.rend(); ++open) {
    if (open->body) {
      call.caller = open->id;
      break;
    }
  }
  call.callee = callee;
  call.inBody = inRoutineBody || inMainBody;
  call.place = m.model.Here(column);
  call.page = ctx.page.pageNumber;
  call.listedLine = m.model.lineNumber;
  m.model.file.calls.push_back(call);
  return ctx.options.indexNumbers && page > 0 ? page : 0;
}

}  // namespace corvex
