/*
 * Builds the model of a listing in step with the lines read, so that calls can be matched to
 * routines and pages. StartModelLine has to run first for a line, since it keeps the stack of
 * files being read from which places and end lines are taken. A heading passes through
 * StartModelHeading and then FinishModelHeading, which may fold the new routine into an earlier
 * prototype and return that one's id instead. Types must be added before their members, parents
 * and methods, which find them by key. Once the model is complete, headings are replayed by
 * position and the calls for types, declarations and routine ends change nothing.
 */
#include "modern/model_builder.h"

#include <algorithm>
#include <utility>

#include "driver/run_context.h"

namespace corvex {
namespace {

// A path met again keeps its first id and its first includer; a file with no includer gets kind
// kOther.
model::FileId FileOf(ModernModel& m, const std::string& path, model::FileId from) {
  const auto found = m.fileIds.find(path);
  if (found != m.fileIds.end()) return found->second;
  const auto id = static_cast<model::FileId>(m.file.files.size());
  model::SourceFile file;
  file.path = path;
  file.kind = from == model::kNone ? model::FileKind::kOther : model::FileKind::kInclude;
  file.includedFrom = from;
  m.file.files.push_back(std::move(file));
  m.fileIds.emplace(path, id);
  return id;
}

// A name's bit among ModernModel::lastPartBits: its length and the low bits of its
// first and last characters.
std::size_t LastPartBit(std::string_view name) {
  // Three fields of four bits give 0 to 4095, which just fills the 64 words of 64 bits. "ADD" has
  // length 3 and low bits 1 and 4, so 768 + 16 + 4 = 788: word 12, bit 20. The name must not be
  // empty, as its first and last characters are read.
  const auto low = [](char c) { return static_cast<std::size_t>(static_cast<unsigned char>(c) & 15); };
  return (std::min<std::size_t>(name.size(), 15) << 8) | (low(name.front()) << 4) | low(name.back());
}

}  // namespace

// False is certain for a name finished so far; true may come from another name with the same
// length and end bits, so the map still has to be asked.
bool MayBeLastPart(const ModernModel& m, std::string_view name) {
  if (name.empty()) return false;
  const std::size_t bit = LastPartBit(name);
  return (m.lastPartBits[bit / 64] >> (bit % 64) & 1) != 0;
}

// The result is a view into `key` and lives no longer than its text. A key without a dot is
// returned whole.
std::string_view LastPartOf(std::string_view key) {
  const std::size_t dot = key.rfind('.');
  return dot == std::string_view::npos ? key : key.substr(dot + 1);
}

// Cuts at the last dot, so "A.B.C" gives "A.B", the full key of a nested type; a key without a dot
// has no class part.
std::string_view ClassPartOf(std::string_view key) {
  const std::size_t dot = key.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : key.substr(0, dot);
}

void StartModelLine(RunContext& ctx) {
  ModernModel& m = ctx.modern.model;
  ++m.lineNumber;
  const ReaderState& reader = ctx.reader;
  // Nearly always the line is of the file the last one was of, read by the same reader.
  const void* reading = reader.includeActive ? static_cast<const void*>(reader.includeFile.get())
                                             : static_cast<const void*>(reader.mainFile.get());
  // An unchanged reader means an unchanged file, which spares the path comparisons below.
  if (!m.reading.empty() && reading == m.readingFrom && reading != nullptr) {
    ++m.reading.back().line;
    m.file.files[m.reading.back().file].lineCount = m.reading.back().line;
    return;
  }
  m.readingFrom = reading;
  const std::string& path = reader.includeActive ? reader.includeFilePath : ctx.options.sourceFileName;
  if (!m.reading.empty() && m.file.files[m.reading.back().file].path == path) {
    ++m.reading.back().line;
    m.file.files[m.reading.back().file].lineCount = m.reading.back().line;
    return;
  }
  // Back in a file that included the one just left, or in a new include file.
  for (std::size_t k = m.reading.size(); k-- > 0;) {
    if (m.file.files[m.reading[k].file].path == path) {
      m.reading.resize(k + 1);
      ++m.reading.back().line;
      return;
    }
  }
  // The file on top of the stack is taken as the includer; an empty stack means the first file of
  // the run.
  const model::FileId from = m.reading.empty() ? model::kNone : m.reading.back().file;
  const model::FileId file = FileOf(m, path, from);
  // Page 0 means not yet listed, so a file included again keeps the page of its first line.
  if (m.file.files[file].firstPage == 0) m.file.files[file].firstPage = ctx.page.pageNumber;
  m.reading.push_back(ModernModel::Reading{file, 1});
  if (m.file.files[file].lineCount < 1) m.file.files[file].lineCount = 1;
}

// The full key goes first; failing that, the last part finds the first type added under it, so
// "UNITA.TFOO" can reach a type keyed "TFOO".
model::TypeId ModelTypeNamed(const ModernModel& m, std::string_view key) {
  if (key.empty()) return model::kNone;
  const auto found = m.typesByKey.find(std::string(key));
  if (found != m.typesByKey.end()) return found->second;
  const auto last = m.typesByLastPart.find(std::string(LastPartOf(key)));
  return last != m.typesByLastPart.end() ? last->second : model::kNone;
}

model::RoutineId StartModelHeading(RunContext& ctx, const std::string& key, const std::string& spelling,
                                   model::RoutineKind kind, bool prototype, model::RoutineId outer,
                                   std::uint32_t column) {
  ModernModel& m = ctx.modern.model;
  if (m.complete) {
    // The listing pass must meet the headings in the order the first pass did, for the nth call
    // takes the nth row whatever its arguments say. Past the last row there is no routine.
    if (m.nextHeading >= m.headings.size()) return model::kNone;
    return m.headings[m.nextHeading++].routine;
  }
  // Any number of routines, while the heap has room for them; a heading past that
  // keeps its place among the headings and names no routine.
  ModeledHeap& heap = ctx.platform.heap;
  if (FreeMemoryFigure(heap) <= kMemoryReserve || !heap.Allocate(record_cost::kModelRoutine)) {
    // The row is kept even without a routine; leaving it out would shift each later heading of the
    // listing pass to the wrong routine.
    m.headings.push_back(ModernHeading{model::kNone, !prototype, ctx.page.pageNumber, m.lineNumber});
    m.nextHeading = m.headings.size();
    return model::kNone;
  }
  const auto id = static_cast<model::RoutineId>(m.file.routines.size());
  model::Routine routine;
  routine.spelling = spelling;
  routine.key = key;
  routine.kind = kind;
  // The owner is looked up now, so a type added after this heading is not found.
  routine.owner = ModelTypeNamed(m, ClassPartOf(key));
  routine.outer = outer;
  const model::Place place = m.Here(column);
  if (prototype) {
    routine.prototype = place;
    routine.prototypePage = ctx.page.pageNumber;
  } else {
    routine.body = place;
    routine.bodyPage = ctx.page.pageNumber;
  }
  m.file.routines.push_back(std::move(routine));
  m.parameterTypes.emplace_back();
  m.arity.emplace_back();
  // The number of rows before the push below is the index the new row will have.
  ModernModel::HeadingsOf of;
  (prototype ? of.prototype : of.body) = static_cast<std::uint32_t>(m.headings.size());
  m.headingsOf.push_back(of);
  m.headings.push_back(ModernHeading{id, !prototype, ctx.page.pageNumber, m.lineNumber});
  m.nextHeading = m.headings.size();
  return id;
}

// Expects the id StartModelHeading just gave, with no other heading started in between: pairing
// removes the last routine and its rows in the parallel vectors.
model::RoutineId FinishModelHeading(RunContext& ctx, model::RoutineId id, const HeadingEnd& end,
                                    std::size_t declarationsFrom) {
  ModernModel& m = ctx.modern.model;
  if (m.complete || id >= m.file.routines.size()) return id;
  std::vector<model::Routine>& routines = m.file.routines;
  model::Routine& routine = routines[id];
  routine.signature = end.signature;
  routine.isExternal = end.external;
  routine.isAbstract = end.abstract;
  routine.isClassMethod = end.isClassMethod;
  routine.isOverride = end.isOverride;
  routine.isInterface = end.isInterface;
  m.parameterTypes[id] = end.parameterTypes;
  m.arity[id] = ModernModel::Arity{end.parameters, end.optional};
  ModernModel::HeadingsOf& of = m.headingsOf[id];
  // StartModelHeading took this heading for a body, so place, page and heading row move to the
  // prototype side. With the body cleared, the pairing below is skipped and a later body can find
  // this routine, unless it is external.
  if (end.noBody && routine.body.Known()) {
    // FORWARD or EXTERNAL: the heading declares the routine, its body is elsewhere.
    routine.prototype = routine.body;
    routine.prototypePage = routine.bodyPage;
    routine.body = model::Place{};
    routine.bodyPage = 0;
    m.headings[of.body].body = false;
    of.prototype = of.body;
    of.body = model::kNone;
  }
  const std::string_view last = LastPartOf(routine.key);
  std::vector<model::RoutineId>& named = m.routinesByLastPart[std::string(last)];
  if (!last.empty()) {
    const std::size_t bit = LastPartBit(last);
    m.lastPartBits[bit / 64] |= std::uint64_t{1} << (bit % 64);
  }
  if (routine.body.Known()) {
    // A body implements the prototype of the same name and parameter types; a body
    // that repeats no parameter list, or one whose types are spelled otherwise,
    // implements the only prototype of its name still without a body, else the first
    // of them with as many parameters (a type named by a macro or an alias).
    model::RoutineId paired = model::kNone;
    int open = 0;
    model::RoutineId onlyOpen = model::kNone;
    model::RoutineId firstOfArity = model::kNone;
    // The list is shared by routines of different classes with the same last part, hence the
    // comparison of whole keys. The new routine is not in it yet and cannot pair with itself. A
    // prototype that has its body is passed over, so a second body of the same name stays a
    // routine of its own.
    for (const model::RoutineId other : named) {
      const model::Routine& candidate = routines[other];
      if (candidate.body.Known() || candidate.isExternal || candidate.key != routine.key) continue;
      if (m.parameterTypes[other] == end.parameterTypes) {
        paired = other;
        break;
      }
      ++open;
      onlyOpen = other;
      if (firstOfArity == model::kNone && m.arity[other].parameters == end.parameters) firstOfArity = other;
    }
    // With one open prototype the parameter count is not asked. With two, taking one and two
    // parameters, a body with two whose types match neither goes to the second; a body without a
    // list matches neither count and stays unpaired.
    if (paired == model::kNone) paired = open == 1 ? onlyOpen : firstOfArity;
    if (paired != model::kNone) {
      model::Routine& prototype = routines[paired];
      prototype.body = routine.body;
      prototype.bodyPage = routine.bodyPage;
      prototype.spelling = routine.spelling;
      // A body that repeats no parameter list leaves the prototype's signature standing.
      if (!routine.signature.empty()) prototype.signature = routine.signature;
      if (prototype.outer == model::kNone) prototype.outer = routine.outer;
      m.headingsOf[paired].body = of.body;
      // The body's row stays in the headings but now names the prototype's routine, which the
      // listing pass will then return for it.
      m.headings[of.body].routine = paired;
      // Declarations noted since the heading began carry the id about to be dropped, which the
      // next heading will be given again.
      for (std::size_t k = declarationsFrom; k < m.file.declarations.size(); ++k) {
        if (m.file.declarations[k].routine == id) m.file.declarations[k].routine = paired;
      }
      // From here on `routine` and `last` refer to a removed element, so what is needed from them
      // has been copied above.
      routines.pop_back();
      m.parameterTypes.pop_back();
      m.arity.pop_back();
      m.headingsOf.pop_back();
      return paired;
    }
  }
  named.push_back(id);
  return id;
}

void EndModelRoutine(RunContext& ctx, model::RoutineId id) {
  ModernModel& m = ctx.modern.model;
  if (m.complete || id >= m.file.routines.size() || m.reading.empty()) return;
  // This is the line within the file being read, not the global number.
  m.file.routines[id].endLine = m.reading.back().line;
}

void AddModelType(RunContext& ctx, const std::string& key, const std::string& spelling, model::TypeKind kind,
                  const std::string& outerKey, std::uint32_t column) {
  ModernModel& m = ctx.modern.model;
  // The first declaration of a key stands; a repeat adds nothing.
  if (m.complete || key.empty() || m.typesByKey.count(key) != 0) return;
  const auto id = static_cast<model::TypeId>(m.file.types.size());
  model::TypeDecl type;
  type.spelling = spelling;
  type.key = key;
  type.kind = kind;
  type.outer = outerKey.empty() ? model::kNone : ModelTypeNamed(m, outerKey);
  type.place = m.Here(column);
  m.file.types.push_back(std::move(type));
  // Kept in step with the types, since members are reached by type id.
  m.members.emplace_back();
  m.typesByKey.emplace(key, id);
  m.typesByLastPart.try_emplace(std::string(LastPartOf(key)), id);
}

void SetModelTypeParent(RunContext& ctx, const std::string& key, std::string_view parentKey) {
  ModernModel& m = ctx.modern.model;
  if (m.complete) return;
  const auto found = m.typesByKey.find(key);
  if (found == m.typesByKey.end()) return;
  model::TypeDecl& type = m.file.types[found->second];
  // The first parent given stays.
  if (!type.parentKey.empty()) return;
  type.parentKey.assign(LastPartOf(parentKey));
  // For a helper the parent is the type it helps; the first helper of a type is the one kept.
  if (type.kind == model::TypeKind::kHelper) m.helpersOf.try_emplace(type.parentKey, found->second);
}

// Looks for the exact key, without falling back on the last part.
void EndModelType(RunContext& ctx, const std::string& key) {
  ModernModel& m = ctx.modern.model;
  if (m.complete || m.reading.empty()) return;
  const auto found = m.typesByKey.find(key);
  if (found != m.typesByKey.end()) m.file.types[found->second].endLine = m.reading.back().line;
}

void AddModelDeclaration(RunContext& ctx, const std::string& key, const std::string& spelling,
                         model::DeclarationKind kind, model::RoutineId routine, const std::string& ownerKey,
                         const std::string& typeKey, model::Place place) {
  ModernModel& m = ctx.modern.model;
  if (m.complete) return;
  const model::TypeId owner = ownerKey.empty() ? model::kNone : ModelTypeNamed(m, ownerKey);
  // The members of a type are what the resolution of calls reads; the rest is for
  // the outputs that read the model.
  if (owner != model::kNone && kind != model::DeclarationKind::kType && kind != model::DeclarationKind::kLabel) {
    // A repeated member key keeps the type it was first declared with.
    m.members[owner].try_emplace(key, typeKey);
  }
  if (!ctx.modelWanted) return;
  model::Declaration declaration;
  declaration.spelling = spelling;
  declaration.key = key;
  declaration.kind = kind;
  declaration.routine = routine;
  declaration.owner = owner;
  declaration.typeKey = typeKey;
  declaration.place = place;
  m.file.declarations.push_back(std::move(declaration));
}

}  // namespace corvex
