#pragma once

// The calls a printed book's files make into its other files. The modern analysis of a
// file asks for a call it finds no routine for in the file itself; the book's scope rule
// (unit_scope.h) says which routine of another file it calls, the book's first pass the
// page of that routine's body. Each such call is noted with its place and caller, and
// once every file has joined the program model, the notes become calls of the model,
// from the caller in one file to the routine in the other.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "book/unit_scope.h"
#include "model/program_model.h"
#include "model/use_resolution.h"

namespace corvex {
struct RunContext;
}

namespace corvex::book {

struct OutsideCall {
  std::uint32_t file = 0;     // the calling file's place in the book
  model::Call call;           // caller and place in the calling file's own model; callee unset
  std::uint32_t toFile = 0;   // the called routine's file and key
  const std::string* key = nullptr;
};

// Where each file of the book joined the program model.
struct JoinedFile {
  model::FileId file = model::kNone;  // the program's id of the file (kNone: not joined)
  std::size_t routineBase = 0;        // the program's id of the file's first routine
};

struct OutsideCalls {
  const BookScope* scope = nullptr;
  // Per file of the book, by key: where a reference to the routine leads, the page of
  // its body's heading (else of its declaration) and its target among the book's.
  struct Reference {
    std::int16_t page = 0;
    std::int32_t target = -1;
  };
  std::vector<std::unordered_map<std::string, Reference>> references;
  std::uint32_t current = 0;  // the file being listed
  std::vector<OutsideCall> found;
  std::vector<JoinedFile> joined;
  // The names the units' interfaces declare as variables and constants, and per file the
  // names met in its code that may be one of them (a name the file declares itself is
  // its own; the model's uses say which).
  std::unordered_set<std::string> globals;
  std::vector<std::vector<model::NameMet>> namesMet;
  std::unordered_set<std::string> throughUnknown;  // see ProgramModel::namesCalledThroughUnknown
  std::vector<char> withFiles;  // per file: a WITH statement has been met
};

// A call of `name` (upper case; `qualifier` the name before its '.', or empty; after
// INHERITED when `inherited`) at byte column `column` (from 1) of the line the modern
// analysis of ctx is at, which the file itself does not resolve: noted when it leads
// into another file, or through a qualifier to a routine of the file. Returns the page of that routine's body, or 0, and sets `target` to
// its target among the book's (-1: none).
std::int16_t NoteOutsideCall(RunContext& ctx, OutsideCalls& calls, std::string_view name, std::string_view qualifier,
                             bool inherited, std::uint32_t column, std::int32_t* target);

// The model of the file being listed (ctx.modern's) joins the program model.
void JoinFileModel(RunContext& ctx, OutsideCalls* calls);

// The noted calls as calls of the program model, each from its caller to the routine
// (a body rather than a prototype) of that key in the called file.
void JoinOutsideCalls(const OutsideCalls& calls, model::ProgramModel& program);

// The names met in each file that it does not declare itself as uses of the variable or
// constant of that name a used unit's interface declares, the unit named last first.
void JoinOutsideUses(const OutsideCalls& calls, const Book& book, model::ProgramModel& program);

}  // namespace corvex::book
