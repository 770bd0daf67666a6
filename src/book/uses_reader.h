#pragma once

// A light reader of a source file's head: whether it is a program, a unit, a library or
// a package, its name, and the units its `uses` clauses name (the program's, or the
// interface and implementation ones of a unit), with `uses X in 'path'` kept. It reads
// the modern dialect's tokens and stops where no further `uses` clause can stand (the
// first declaration after the implementation's clause, or a program's block). Every
// branch of a conditional directive is read: a unit named in any of them is named.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/program_model.h"

namespace corvex::book {

struct FileHead {
  model::FileKind kind = model::FileKind::kOther;
  std::string spelling;  // the name after PROGRAM, UNIT, LIBRARY or PACKAGE
  std::vector<model::UsesEntry> uses;  // place.file is left kNone
  // What a unit's interface declares for the files that use it, upper case: its
  // routines ("AREA") and the methods of its classes, objects and records
  // ("TCIRCLE.AREA"), and those types ("TCIRCLE").
  std::vector<std::string> interfaceRoutines;
  std::vector<std::string> interfaceTypes;
  // Every name declared anywhere in the file with a plain type ("CIRCLE" -> "TCIRCLE"):
  // variables, fields, parameters and function results, the first declaration of a
  // name kept. A method called through one of them is looked for in that type.
  std::unordered_map<std::string, std::string> typedNames;
  // Those of them a unit's interface declares outside its types and parameter lists:
  // its variables and typed constants, which the files that use it see.
  std::unordered_map<std::string, std::string> interfaceTypedNames;
  // Every variable and constant a unit's interface declares outside its types, typed or
  // not, upper case; and the line of its IMPLEMENTATION (0 when none was read).
  std::unordered_set<std::string> interfaceGlobals;
  std::uint32_t implementationLine = 0;
};

// Reads the head of the source text `text`.
FileHead ReadFileHead(std::string_view text);

}  // namespace corvex::book
