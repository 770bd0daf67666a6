#pragma once

// Where each name in a book's code leads, for the site: the routine of the file itself
// first (the method of its own class, then a routine of that name), then the interface
// of the units it uses, the unit named last first; `Unit.Name`, `Type.Name` and a name
// declared with a class (`Circle.Area`) name the routine of that unit or type.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "book/book_files.h"
#include "book/light_reader.h"

namespace corvex::book {

struct Target {
  std::uint32_t file = 0;  // the file's place in the book
  std::uint32_t line = 0;
  bool operator==(const Target&) const = default;
};

struct FileScope {
  std::string unitKey;
  std::unordered_map<std::string, std::uint32_t> routines;  // key -> line of its body, else of its prototype
  std::unordered_set<std::string> types;
  std::unordered_set<std::string> interfaceRoutines;
  std::unordered_set<std::string> interfaceTypes;
  const std::unordered_map<std::string, std::string>* typedNames = nullptr;
  std::vector<std::uint32_t> visible;  // the files of its used units, searched first first
};

struct SiteScope {
  std::vector<FileScope> files;
};

// The scopes of the book's files from their heads and light reads (by place in the book).
SiteScope BuildSiteScope(const Book& book, const std::vector<LightFile>& light);

// Where the name leads from file `file`, or nullopt.
std::optional<Target> Resolve(const SiteScope& scope, std::uint32_t file, const NameInCode& name);

}  // namespace corvex::book
