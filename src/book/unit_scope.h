#pragma once

// Pascal's scope rule across the files of a book, the one resolver of every name that
// may lead into another file (the listing's page references, the site's links, the
// calls the program model joins). A name is first the file's own: the method of the
// class whose method holds it, then a routine of the file. Then the interfaces of the
// units the file uses, the unit named last first (the implementation's clause before
// the interface's). `Unit.Name` names the routine of that unit, `Type.Name` the method
// of that type (the file's own type, else the used unit's that declares it), and
// `X.Name` the method of X's type when X is declared with a class (a variable, field or
// parameter: the declaration the analysis knows where the name stands, else the first
// declaration of the name in the file, else a variable a used unit's interface declares).
// A type's method may be one of the type it
// derives from, in its unit or in a unit that unit uses.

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

// The routine a name leads to: its file's place in the book, the line of its body (else
// of its prototype) and its key there ("TCIRCLE.AREA"), which lives as long as the scope.
struct Target {
  std::uint32_t file = 0;
  std::uint32_t line = 0;
  const std::string* key = nullptr;
  bool operator==(const Target& other) const { return file == other.file && line == other.line; }
};

struct FileScope {
  std::string unitKey;
  std::unordered_map<std::string, std::uint32_t> routines;  // key -> line of its body, else of its prototype
  std::unordered_set<std::string> types;
  std::unordered_map<std::string, std::string> parents;  // type -> the type it derives from
  std::unordered_set<std::string> interfaceRoutines;
  std::unordered_set<std::string> interfaceTypes;
  const std::unordered_map<std::string, std::string>* typedNames = nullptr;
  const std::unordered_map<std::string, std::string>* interfaceTypedNames = nullptr;
  std::vector<std::uint32_t> visible;  // the files of its used units, searched first first
};

struct BookScope {
  std::vector<FileScope> files;  // by the file's place in the book
};

// The light reads of the book's files, on every core; `readable[i]` tells which opened.
std::vector<LightFile> ReadLightFiles(FileSystem& files, const Book& book, std::vector<char>& readable);

// The scopes of the book's files from their heads and light reads.
BookScope BuildBookScope(const Book& book, const std::vector<LightFile>& light);

// Where the name leads from file `file`, or nullopt.
std::optional<Target> Resolve(const BookScope& scope, std::uint32_t file, const NameInCode& name);

}  // namespace corvex::book
