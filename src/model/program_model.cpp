/*
 * Merges one file's model after another into a single program by shifting ids, then answers
 * questions about the merged result. Add only appends, so an id handed out earlier stays valid
 * when later files come in. The lookups read the key index that Add fills and the includedFrom
 * links it shifts; ReportName builds on the other file queries to decide whether a routine's key
 * needs a prefix.
 */
#include "model/program_model.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace corvex::model {
namespace {

// kNone must pass through unshifted: it is the largest 32-bit value, so adding a base of 3 would
// wrap it to 2, a valid-looking id.
std::uint32_t Offset(std::uint32_t id, std::size_t base) {
  return id == kNone ? kNone : static_cast<std::uint32_t>(id + base);
}

void Move(Place& place, std::size_t fileBase) { place.file = Offset(place.file, fileBase); }

template <typename T>
void Append(std::vector<T>& to, std::vector<T>& from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

}  // namespace

FileId Add(ProgramModel& program, FileModel&& model) {
  // The bases are the sizes before anything is appended. With 3 files already in the program, the
  // model's file 0 becomes 3 and its file 1 becomes 4.
  const std::size_t fileBase = program.files.size();
  const std::size_t routineBase = program.routines.size();
  const std::size_t typeBase = program.types.size();
  const std::size_t declarationBase = program.declarations.size();

  for (SourceFile& file : model.files) {
    file.includedFrom = Offset(file.includedFrom, fileBase);
    for (UsesEntry& entry : file.uses) {
      Move(entry.place, fileBase);
      entry.resolved = Offset(entry.resolved, fileBase);
    }
  }
  for (std::size_t i = 0; i < model.routines.size(); ++i) {
    Routine& routine = model.routines[i];
    routine.owner = Offset(routine.owner, typeBase);
    routine.outer = Offset(routine.outer, routineBase);
    Move(routine.prototype, fileBase);
    Move(routine.body, fileBase);
    // The index takes its own copy of the key, since the routine's strings are moved away further
    // down.
    program.routinesByKey.emplace(routine.key, static_cast<RoutineId>(routineBase + i));
  }
  for (std::size_t i = 0; i < model.types.size(); ++i) {
    TypeDecl& type = model.types[i];
    type.outer = Offset(type.outer, typeBase);
    Move(type.place, fileBase);
    program.typesByKey.emplace(type.key, static_cast<TypeId>(typeBase + i));
  }
  for (Declaration& declaration : model.declarations) {
    declaration.routine = Offset(declaration.routine, routineBase);
    declaration.owner = Offset(declaration.owner, typeBase);
    Move(declaration.place, fileBase);
  }
  for (Call& call : model.calls) {
    call.caller = Offset(call.caller, routineBase);
    call.callee = Offset(call.callee, routineBase);
    Move(call.place, fileBase);
  }
  for (Use& use : model.uses) {
    use.declaration = Offset(use.declaration, declarationBase);
    Move(use.place, fileBase);
  }

  // Appending comes last because the loops above rewrite the ids in place and the elements are
  // then moved out, leaving the model's vectors with emptied entries.
  Append(program.files, model.files);
  Append(program.routines, model.routines);
  Append(program.types, model.types);
  Append(program.declarations, model.declarations);
  Append(program.calls, model.calls);
  Append(program.uses, model.uses);
  return static_cast<FileId>(fileBase);
}

std::vector<RoutineId> RoutinesNamed(const ProgramModel& program, std::string_view key) {
  std::vector<RoutineId> found;
  auto [first, last] = program.routinesByKey.equal_range(std::string(key));
  for (auto it = first; it != last; ++it) found.push_back(it->second);
  // A multimap keeps no order among equal keys; ids are the order of adding.
  std::sort(found.begin(), found.end());
  return found;
}

FileId ListedFile(const ProgramModel& program, FileId file) {
  // The step count bounds the walk by the number of files, so a ring of includedFrom links still
  // ends. An id outside the program comes back unchanged.
  for (std::size_t steps = 0; file < program.files.size() && steps < program.files.size(); ++steps) {
    const FileId from = program.files[file].includedFrom;
    if (from == kNone) break;
    file = from;
  }
  return file;
}

bool ListsSeveralFiles(const ProgramModel& program) {
  int listed = 0;
  for (const SourceFile& file : program.files) {
    if (file.includedFrom == kNone && ++listed > 1) return true;
  }
  return false;
}

std::string ReportName(const ProgramModel& program, RoutineId id) {
  if (id >= program.routines.size()) return {};
  const Routine& routine = program.routines[id];
  if (!ListsSeveralFiles(program)) return routine.key;
  const FileId file = ListedFile(program, routine.Target().file);
  // A routine with no known file keeps its bare key, even in a book.
  if (file >= program.files.size()) return routine.key;
  const SourceFile& source = program.files[file];
  std::string unit = source.unitKey;
  if (unit.empty()) {
    // Only a to z change, whatever the locale; other bytes stay, so "src/geo.pas" gives
    // "SRC/GEO.PAS".
    for (const char c : source.path) unit += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return unit + "." + routine.key;
}

}  // namespace corvex::model
