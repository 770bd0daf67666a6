#include "book/outside_calls.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "driver/run_context.h"
#include "modern/first_pass.h"
#include "modern/model_builder.h"

namespace corvex::book {
namespace {

// The class whose method holds the line: the class part of the innermost open routine
// that has one, upper case.
std::string_view OwnClass(const ModernState& m) {
  for (auto open = m.routines.rbegin(); open != m.routines.rend(); ++open) {
    if (const std::string_view owner = ClassPartOf(open->name); !owner.empty()) return owner;
  }
  return {};
}

// The type the name before a '.' is declared with where it stands, when the analysis
// knows it: a parameter or local of the routines open, innermost first; a field or
// property of the class whose method holds it (or of a class of the file it derives
// from); a variable of the file. "" when none of them declares the name.
std::string DeclaredType(const ModernState& m, std::string_view qualifier, std::string_view ownClass) {
  for (auto local = m.locals.rbegin(); local != m.locals.rend(); ++local) {
    if (local->key == qualifier) return local->typeKey;
  }
  const std::string name(qualifier);
  model::TypeId type = ownClass.empty() ? model::kNone : ModelTypeNamed(m.model, ownClass);
  for (int depth = 0; type != model::kNone && type < m.model.members.size() && depth < 64; ++depth) {
    if (const auto member = m.model.members[type].find(name); member != m.model.members[type].end()) {
      return member->second;
    }
    const std::string& parent = m.model.file.types[type].parentKey;
    const model::TypeId up = parent.empty() ? model::kNone : ModelTypeNamed(m.model, parent);
    type = up == type ? model::kNone : up;
  }
  if (const auto global = m.globals.find(name); global != m.globals.end()) return global->second;
  return {};
}

}  // namespace

std::int16_t NoteOutsideCall(RunContext& ctx, OutsideCalls& calls, std::string_view name, std::string_view qualifier,
                             bool inherited, std::uint32_t column, std::int32_t* target) {
  *target = -1;
  if (calls.scope == nullptr || calls.current >= calls.scope->files.size()) return 0;
  const ModernState& m = ctx.modern;
  const model::Place place = m.model.Here(column);
  std::string declared;
  const std::string_view ownClass = OwnClass(m);
  if (inherited) {
    qualifier = "INHERITED";
  } else if (!qualifier.empty() && qualifier != "." && qualifier != "SELF") {
    declared = DeclaredType(m, qualifier, ownClass);
  }
  // A routine of the file itself that the modern analysis passed over (a name it takes
  // for something else) hides the units' routines of that name all the same.
  const NameInCode code{place.line, column - 1, static_cast<std::uint32_t>(name.size()), name, qualifier, ownClass, 0,
                        declared};
  // A WITH of a value whose type another file declares the analysis cannot read: in a
  // file that has a WITH, a plain name it leaves may be a member of what the WITH names.
  if (qualifier.empty() && name == "WITH") {
    if (calls.withFiles.size() <= calls.current) calls.withFiles.resize(calls.current + 1, 0);
    calls.withFiles[calls.current] = 1;
  }
  const std::optional<Target> found = Resolve(*calls.scope, calls.current, code);
  const bool afterWith = qualifier.empty() && calls.current < calls.withFiles.size() && calls.withFiles[calls.current];
  if (!found && ((!qualifier.empty() && !inherited && declared.empty()) || afterWith)) {
    calls.throughUnknown.emplace(name);
  }
  if (!found || found->key == nullptr) return 0;
  // A routine of the file itself that its analysis did not find: through a value it
  // could not type (a cast: TNode(P).Free) it is the book's rule's; a plain name the
  // analysis passed over names something else of the file.
  if (found->file == calls.current && qualifier.empty()) return 0;
  OutsideCall noted;
  noted.file = calls.current;
  noted.toFile = found->file;
  noted.key = found->key;
  for (auto open = m.routines.rbegin(); open != m.routines.rend(); ++open) {
    if (open->body) {
      noted.call.caller = open->id;
      break;
    }
  }
  noted.call.place = place;
  noted.call.page = ctx.page.pageNumber;
  noted.call.listedLine = m.model.lineNumber;
  calls.found.push_back(noted);
  if (found->file >= calls.references.size()) return 0;
  const auto reference = calls.references[found->file].find(*found->key);
  if (reference == calls.references[found->file].end()) return 0;
  *target = reference->second.target;
  return reference->second.page;
}

void JoinFileModel(RunContext& ctx, OutsideCalls* calls) {
  const JoinedFile joined{static_cast<model::FileId>(ctx.model.files.size()), ctx.model.routines.size()};
  if (calls != nullptr && !calls->globals.empty()) {
    if (calls->namesMet.size() <= calls->current) calls->namesMet.resize(calls->current + 1);
    for (const model::NameMet& name : ctx.modern.model.namesMet) {
      if (calls->globals.count(name.key) != 0) calls->namesMet[calls->current].push_back(name);
    }
  }
  const std::size_t before = ctx.model.files.size();
  KeepModernModel(ctx);
  if (calls == nullptr) return;
  if (calls->joined.size() <= calls->current) calls->joined.resize(calls->current + 1);
  if (ctx.model.files.size() > before) calls->joined[calls->current] = joined;
}

void JoinOutsideCalls(const OutsideCalls& calls, model::ProgramModel& program) {
  program.namesCalledThroughUnknown.insert(calls.throughUnknown.begin(), calls.throughUnknown.end());
  for (const OutsideCall& noted : calls.found) {
    if (noted.file >= calls.joined.size() || noted.toFile >= calls.joined.size()) continue;
    const JoinedFile& from = calls.joined[noted.file];
    const JoinedFile& to = calls.joined[noted.toFile];
    if (from.file == model::kNone || to.file == model::kNone) continue;
    model::RoutineId callee = model::kNone;
    for (const model::RoutineId id : model::RoutinesNamed(program, *noted.key)) {
      const model::Routine& routine = program.routines[id];
      if (model::ListedFile(program, routine.Target().file) != to.file) continue;
      if (callee == model::kNone || (routine.body.Known() && !program.routines[callee].body.Known())) callee = id;
    }
    if (callee == model::kNone) continue;
    model::Call call = noted.call;
    call.callee = callee;
    if (call.caller != model::kNone) call.caller = static_cast<model::RoutineId>(call.caller + from.routineBase);
    call.place.file = call.place.file == model::kNone ? model::kNone : call.place.file + from.file;
    program.calls.push_back(call);
  }
  // The calls in the order of the book's text, as a file's own are: by listed file, line
  // and column.
  std::vector<model::FileId> listed(program.files.size());
  for (std::size_t i = 0; i < listed.size(); ++i) listed[i] = model::ListedFile(program, static_cast<model::FileId>(i));
  const auto order = [&](const model::Call& call) {
    const model::FileId file = call.place.file < listed.size() ? listed[call.place.file] : model::kNone;
    return std::make_tuple(file, call.listedLine, call.place.column);
  };
  std::stable_sort(program.calls.begin(), program.calls.end(),
                   [&](const model::Call& a, const model::Call& b) { return order(a) < order(b); });
}

void JoinOutsideUses(const OutsideCalls& calls, const Book& book, model::ProgramModel& program) {
  if (calls.scope == nullptr) return;
  // Each listed file's place in the book.
  std::unordered_map<model::FileId, std::uint32_t> bookFile;
  for (std::uint32_t i = 0; i < calls.joined.size(); ++i) {
    if (calls.joined[i].file != model::kNone) bookFile.emplace(calls.joined[i].file, i);
  }
  const auto fileOf = [&](model::FileId file) -> std::uint32_t {
    const auto found = bookFile.find(model::ListedFile(program, file));
    return found == bookFile.end() ? model::kNone : found->second;
  };
  // What each unit's interface declares, by key.
  std::vector<std::unordered_map<std::string, model::DeclarationId>> shown(book.files.size());
  for (std::size_t id = 0; id < program.declarations.size(); ++id) {
    const model::Declaration& declaration = program.declarations[id];
    if (declaration.routine != model::kNone || declaration.owner != model::kNone) continue;
    if (declaration.kind != model::DeclarationKind::kVariable && declaration.kind != model::DeclarationKind::kConstant) {
      continue;
    }
    const std::uint32_t unit = fileOf(declaration.place.file);
    if (unit >= book.files.size()) continue;
    const FileHead& head = book.files[unit].head;
    if (head.interfaceGlobals.count(declaration.key) == 0) continue;
    const bool listedFile = model::ListedFile(program, declaration.place.file) == declaration.place.file;
    if (head.implementationLine != 0 && listedFile && declaration.place.line >= head.implementationLine) continue;
    shown[unit].try_emplace(declaration.key, static_cast<model::DeclarationId>(id));
  }
  // The places that are uses already: a name of the file's own.
  const auto placeKey = [](const model::Place& place) {
    return (static_cast<std::uint64_t>(place.file) << 44) ^ (static_cast<std::uint64_t>(place.line) << 16) ^
           place.column;
  };
  std::unordered_set<std::uint64_t> taken;
  for (const model::Use& use : program.uses) taken.insert(placeKey(use.place));
  for (std::uint32_t file = 0; file < calls.namesMet.size() && file < calls.joined.size(); ++file) {
    const JoinedFile& from = calls.joined[file];
    if (from.file == model::kNone || file >= calls.scope->files.size()) continue;
    for (const model::NameMet& name : calls.namesMet[file]) {
      model::Place place = name.place;
      if (place.file == model::kNone) continue;
      place.file += from.file;
      if (taken.count(placeKey(place)) != 0) continue;
      for (const std::uint32_t unit : calls.scope->files[file].visible) {
        const auto found = shown[unit].find(name.key);
        if (found == shown[unit].end()) continue;
        program.uses.push_back(model::Use{found->second, place, name.page});
        break;
      }
    }
  }
}

}  // namespace corvex::book
