#include "model/use_resolution.h"

#include <unordered_map>

namespace corvex::model {
namespace {

class Scopes {
 public:
  explicit Scopes(const FileModel& file) : file_(file) {
    for (std::size_t id = 0; id < file.declarations.size(); ++id) {
      byKey_[file.declarations[id].key].push_back(static_cast<DeclarationId>(id));
    }
    for (std::size_t id = 0; id < file.types.size(); ++id) {
      typesByKey_.emplace(file.types[id].key, static_cast<TypeId>(id));
    }
  }

  DeclarationId Resolve(const NameMet& name) const {
    const auto found = byKey_.find(name.key);
    if (found == byKey_.end()) return kNone;
    const std::vector<DeclarationId>& candidates = found->second;
    // The routine it stands in, then those around it.
    TypeId owner = kNone;
    for (RoutineId routine = name.routine; routine != kNone && routine < file_.routines.size();
         routine = file_.routines[routine].outer) {
      for (DeclarationId id : candidates) {
        if (file_.declarations[id].routine == routine) return id;
      }
      if (owner == kNone) owner = file_.routines[routine].owner;
    }
    // The members of the method's class and of the classes it derives from; a class
    // whose parent is not in the file ends the search.
    for (int depth = 0; owner != kNone && owner < file_.types.size() && depth < 64; ++depth) {
      for (DeclarationId id : candidates) {
        const Declaration& declaration = file_.declarations[id];
        if (declaration.owner == owner && declaration.routine == kNone) return id;
      }
      const auto parent = typesByKey_.find(file_.types[owner].parentKey);
      owner = parent == typesByKey_.end() ? kNone : parent->second;
    }
    for (DeclarationId id : candidates) {
      const Declaration& declaration = file_.declarations[id];
      if (declaration.routine == kNone && declaration.owner == kNone) return id;
    }
    return kNone;
  }

 private:
  const FileModel& file_;
  std::unordered_map<std::string, std::vector<DeclarationId>> byKey_;
  std::unordered_map<std::string, TypeId> typesByKey_;
};

bool SamePlace(const Place& a, const Place& b) {
  return a.file == b.file && a.line == b.line && a.column == b.column;
}

}  // namespace

void ResolveUses(FileModel& file, const std::vector<NameMet>& names) {
  const Scopes scopes(file);
  for (const NameMet& name : names) {
    const DeclarationId id = scopes.Resolve(name);
    // The name where it is declared is its declaration, not a use of it.
    if (id == kNone || SamePlace(file.declarations[id].place, name.place)) continue;
    file.uses.push_back(Use{id, name.place, name.page});
  }
}

}  // namespace corvex::model
