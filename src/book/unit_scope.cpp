#include "book/unit_scope.h"

#include <algorithm>

#include "book/thread_files.h"
#include "text/upper_case.h"

namespace corvex::book {
namespace {

std::optional<Target> Own(const BookScope& scope, std::uint32_t file, const std::string& key) {
  const auto found = scope.files[file].routines.find(key);
  if (found == scope.files[file].routines.end()) return std::nullopt;
  return Target{file, found->second, &found->first};
}

// A routine a used unit shows.
std::optional<Target> Shown(const BookScope& scope, std::uint32_t unit, const std::string& key) {
  if (scope.files[unit].interfaceRoutines.count(key) == 0) return std::nullopt;
  return Own(scope, unit, key);
}

// The method `name`, for a call in `file`, of type `type` as file `from` sees it, or of
// the nearest type it derives from that has one. A type is the file's own, else the type
// of that name that a used unit's interface declares; the type a unit's type derives
// from is looked for from that unit.
std::optional<Target> Method(const BookScope& scope, std::uint32_t file, std::uint32_t from, const std::string& type,
                             const std::string& name) {
  std::string owner = type;
  for (int depth = 0; depth < 32 && !owner.empty(); ++depth) {
    std::uint32_t declaring = from;
    if (scope.files[from].types.count(owner) == 0) {
      const std::vector<std::uint32_t>& visible = scope.files[from].visible;
      const auto unit = std::find_if(visible.begin(), visible.end(), [&](std::uint32_t u) {
        return scope.files[u].interfaceTypes.count(owner) != 0;
      });
      if (unit == visible.end()) return std::nullopt;
      declaring = *unit;
    }
    const std::string key = owner + "." + name;
    if (auto found = declaring == file ? Own(scope, declaring, key) : Shown(scope, declaring, key)) return found;
    const auto parent = scope.files[declaring].parents.find(owner);
    if (parent == scope.files[declaring].parents.end() || parent->second == owner) return std::nullopt;
    from = declaring;
    owner = parent->second;
  }
  return std::nullopt;
}

}  // namespace

std::vector<LightFile> ReadLightFiles(FileSystem& files, const Book& book, std::vector<char>& readable) {
  const std::size_t count = book.files.size();
  std::vector<LightFile> light(count);
  readable.assign(count, 0);
  ThreadFiles threads = ThreadFilesFor(files, count);
  ForEachInParallel(count, threads.workers, [&](std::size_t i, unsigned worker) {
    if (const std::optional<std::string> text = ReadWholeFile(threads.For(worker), book.files[i].path)) {
      light[i] = ReadLightFile(*text);
      readable[i] = 1;
    }
  });
  return light;
}

BookScope BuildBookScope(const Book& book, const std::vector<LightFile>& light) {
  BookScope scope;
  scope.files.resize(book.files.size());
  for (std::size_t i = 0; i < book.files.size(); ++i) {
    const FileHead& head = book.files[i].head;
    FileScope& file = scope.files[i];
    file.unitKey = UpperCase(head.spelling);
    if (i < light.size()) {
      for (const LightRoutine& routine : light[i].routines) {
        // A body wins over the prototype before it.
        const auto [it, added] = file.routines.try_emplace(routine.key, routine.line);
        if (!added && routine.body) it->second = routine.line;
      }
      file.types.insert(light[i].types.begin(), light[i].types.end());
      file.parents = light[i].parents;
    }
    file.interfaceRoutines.insert(head.interfaceRoutines.begin(), head.interfaceRoutines.end());
    file.interfaceTypes.insert(head.interfaceTypes.begin(), head.interfaceTypes.end());
    file.typedNames = &head.typedNames;
    file.interfaceTypedNames = &head.interfaceTypedNames;
    for (auto entry = head.uses.rbegin(); entry != head.uses.rend(); ++entry) {
      if (entry->resolved != model::kNone && entry->resolved != i) file.visible.push_back(entry->resolved);
    }
  }
  return scope;
}

std::optional<Target> Resolve(const BookScope& scope, std::uint32_t file, const NameInCode& name) {
  const FileScope& here = scope.files[file];
  const std::string key(name.key);
  if (name.qualifier.empty()) {
    // In a method, the methods of its class and of those it derives from.
    if (!name.ownClass.empty()) {
      if (auto found = Method(scope, file, file, std::string(name.ownClass), key)) return found;
    }
    if (auto found = Own(scope, file, key)) return found;
    for (const std::uint32_t unit : here.visible) {
      if (auto found = Shown(scope, unit, key)) return found;
    }
    return std::nullopt;
  }
  const std::string qualifier(name.qualifier);
  if (qualifier == ".") return std::nullopt;
  if (qualifier == here.unitKey) return Own(scope, file, key);
  if (qualifier == "SELF" && !name.ownClass.empty()) return Method(scope, file, file, std::string(name.ownClass), key);
  if (qualifier == "INHERITED") {
    // The method of the type the class derives from, or of one that type derives from.
    const auto parent = here.parents.find(std::string(name.ownClass));
    if (parent == here.parents.end()) return std::nullopt;
    return Method(scope, file, file, parent->second, key);
  }
  for (const std::uint32_t unit : here.visible) {
    if (scope.files[unit].unitKey == qualifier) return Shown(scope, unit, key);
  }
  // A name declared where it stands, with the type the reader knows.
  if (!name.qualifierType.empty()) return Method(scope, file, file, std::string(name.qualifierType), key);
  if (auto found = Method(scope, file, file, qualifier, key)) return found;
  if (here.typedNames != nullptr) {
    if (const auto typed = here.typedNames->find(qualifier); typed != here.typedNames->end()) {
      return Method(scope, file, file, typed->second, key);
    }
  }
  // A variable of a used unit: its type as that unit sees it.
  for (const std::uint32_t unit : here.visible) {
    const auto* typed = scope.files[unit].interfaceTypedNames;
    if (typed == nullptr) continue;
    if (const auto found = typed->find(qualifier); found != typed->end()) {
      return Method(scope, file, unit, found->second, key);
    }
  }
  return std::nullopt;
}

}  // namespace corvex::book
