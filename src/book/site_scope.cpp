/*
 * Finds the routine that a name in a file's code leads to. BuildSiteScope gathers each file's
 * routines, types and used units into tables, and Resolve then only reads them, trying the nearest
 * scope first. Files are known throughout by their place in the book. The scope points into the
 * book's heads, so the book must outlive it and stay unchanged.
 */
#include "book/site_scope.h"

#include "text/upper_case.h"

namespace corvex::book {
namespace {

std::optional<Target> Own(const SiteScope& scope, std::uint32_t file, const std::string& key) {
  const auto found = scope.files[file].routines.find(key);
  if (found == scope.files[file].routines.end()) return std::nullopt;
  return Target{file, found->second};
}

// A routine a used unit shows.
std::optional<Target> Shown(const SiteScope& scope, std::uint32_t unit, const std::string& key) {
  // The interface list only grants access; the line comes from the routine table, so the target
  // can be a body in the unit's implementation.
  if (scope.files[unit].interfaceRoutines.count(key) == 0) return std::nullopt;
  return Own(scope, unit, key);
}

// The method `name` of type `type`: of the file itself, else of the used unit that declares the type.
std::optional<Target> Method(const SiteScope& scope, std::uint32_t file, const std::string& type,
                             const std::string& name) {
  const std::string key = type + "." + name;
  // The first declaration of the type decides, even when it lacks the method: a type of the same
  // name in a used unit is not tried after the file's own.
  if (scope.files[file].types.count(type) != 0) return Own(scope, file, key);
  for (const std::uint32_t unit : scope.files[file].visible) {
    if (scope.files[unit].interfaceTypes.count(type) != 0) return Shown(scope, unit, key);
  }
  return std::nullopt;
}

}  // namespace

SiteScope BuildSiteScope(const Book& book, const std::vector<LightFile>& light) {
  SiteScope scope;
  scope.files.resize(book.files.size());
  for (std::size_t i = 0; i < book.files.size(); ++i) {
    const FileHead& head = book.files[i].head;
    FileScope& file = scope.files[i];
    file.unitKey = UpperCase(head.spelling);
    // A file beyond the end of `light` gets no routines or types of its own, but still its head's
    // interface and uses.
    if (i < light.size()) {
      for (const LightRoutine& routine : light[i].routines) {
        // A body wins over the prototype before it.
        const auto [it, added] = file.routines.try_emplace(routine.key, routine.line);
        if (!added && routine.body) it->second = routine.line;
      }
      file.types.insert(light[i].types.begin(), light[i].types.end());
    }
    file.interfaceRoutines.insert(head.interfaceRoutines.begin(), head.interfaceRoutines.end());
    file.interfaceTypes.insert(head.interfaceTypes.begin(), head.interfaceTypes.end());
    file.typedNames = &head.typedNames;
    // Walked backwards, so that `uses A, B` is searched as B, then A. Unresolved entries must stay
    // out, as each number kept here is used as an index into `scope.files`.
    for (auto entry = head.uses.rbegin(); entry != head.uses.rend(); ++entry) {
      if (entry->resolved != model::kNone && entry->resolved != i) file.visible.push_back(entry->resolved);
    }
  }
  return scope;
}

std::optional<Target> Resolve(const SiteScope& scope, std::uint32_t file, const NameInCode& name) {
  const FileScope& here = scope.files[file];
  const std::string key(name.key);
  if (name.qualifier.empty()) {
    if (!name.ownClass.empty()) {
      if (auto found = Own(scope, file, std::string(name.ownClass) + "." + key)) return found;
    }
    if (auto found = Own(scope, file, key)) return found;
    for (const std::uint32_t unit : here.visible) {
      if (auto found = Shown(scope, unit, key)) return found;
    }
    return std::nullopt;
  }
  const std::string qualifier(name.qualifier);
  if (qualifier == ".") return std::nullopt;
  // The file's own unit name also reaches routines that its interface does not show.
  if (qualifier == here.unitKey) return Own(scope, file, key);
  if (qualifier == "SELF" && !name.ownClass.empty()) return Method(scope, file, std::string(name.ownClass), key);
  for (const std::uint32_t unit : here.visible) {
    // A matching unit name settles the search: if that unit does not show the routine, the
    // qualifier is not tried as a type.
    if (scope.files[unit].unitKey == qualifier) return Shown(scope, unit, key);
  }
  if (auto found = Method(scope, file, qualifier, key)) return found;
  if (here.typedNames != nullptr) {
    // For `Circle.Area`, CIRCLE is no type, so its declared type, say TCIRCLE, is looked up and
    // the method sought as "TCIRCLE.AREA".
    if (const auto typed = here.typedNames->find(qualifier); typed != here.typedNames->end()) {
      return Method(scope, file, typed->second, key);
    }
  }
  return std::nullopt;
}

}  // namespace corvex::book
