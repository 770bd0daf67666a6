#pragma once

// A light reader of a source file's head: whether it is a program, a unit, a library or
// a package, its name, and the units its `uses` clauses name (the program's, or the
// interface and implementation ones of a unit), with `uses X in 'path'` kept. It reads
// the modern dialect's tokens and stops where no further `uses` clause can stand (the
// first declaration after the implementation's clause, or a program's block). Every
// branch of a conditional directive is read: a unit named in any of them is named.

#include <string_view>
#include <vector>

#include "model/program_model.h"

namespace corvex::book {

struct FileHead {
  model::FileKind kind = model::FileKind::kOther;
  std::string spelling;  // the name after PROGRAM, UNIT, LIBRARY or PACKAGE
  std::vector<model::UsesEntry> uses;  // place.file is left kNone
};

// Reads the head of the source text `text`.
FileHead ReadFileHead(std::string_view text);

}  // namespace corvex::book
