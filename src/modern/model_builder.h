#pragma once

// The program model of a modern listing (model/program_model.h) and the indexes the
// call resolution reads. A first pass over the source fills it: every routine with
// its prototype and body, every type with its members, every declaration; the
// listing's pass then reads it (the page of each body is known before the calls of
// it are listed) and adds the calls and uses. A run with one pass only (standard
// input) fills it as it lists, and knows at each call only what came before.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/program_model.h"
#include "model/use_resolution.h"

namespace corvex {

struct RunContext;

// One heading as it stands in the listing: a row of the cross-reference.
struct ModernHeading {
  model::RoutineId routine = model::kNone;
  bool body = false;        // false: a prototype, FORWARD or EXTERNAL declaration
  std::int32_t page = 0;
  std::uint32_t line = 0;   // global line number
  bool reported = false;    // registered by the listing's pass (a cross-reference row)
};

// A declared name that may shadow a routine, with the type it was declared with.
struct ModernName {
  std::string key;
  std::string typeKey;  // upper case, the last part of a dotted name; empty when not a plain name
};

struct ModernModel {
  model::FileModel file;
  // Filled by a first pass: the headings, routines, types and declarations are all
  // known, and the listing's pass only adds calls and uses.
  bool complete = false;
  std::vector<ModernHeading> headings;
  std::size_t nextHeading = 0;  // the listing pass's place among the headings
  std::unordered_map<std::string, std::vector<model::RoutineId>> routinesByLastPart;
  // One bit for each length and end characters of a key in routinesByLastPart, asked
  // before a name is looked up there.
  std::array<std::uint64_t, 64> lastPartBits{};
  std::unordered_map<std::string, model::TypeId> typesByKey;
  std::unordered_map<std::string, model::TypeId> typesByLastPart;
  // Per type: its fields and properties by key.
  std::vector<std::unordered_map<std::string, std::string>> members;
  // Per routine: its parameter types, upper case, which tell overloads apart.
  std::vector<std::string> parameterTypes;
  // Per routine: how many arguments a call of it may have.
  struct Arity {
    std::uint16_t parameters = 0;
    std::uint16_t optional = 0;
  };
  std::vector<Arity> arity;
  // The helpers of types by the helped type's key (the last part of its name).
  std::unordered_map<std::string, model::TypeId> helpersOf;
  // The files of the model by path, and the files being read (an include within
  // an include), each with the line of it last analysed.
  std::unordered_map<std::string, model::FileId> fileIds;
  struct Reading {
    model::FileId file;
    std::uint32_t line;
  };
  std::vector<Reading> reading;
  const void* readingFrom = nullptr;  // the reader of the line last analysed
  std::uint32_t lineNumber = 0;  // global number of the line analysed
  // Per routine: the heading rows of its prototype and its body (kNone for none).
  struct HeadingsOf {
    std::uint32_t prototype = model::kNone;
    std::uint32_t body = model::kNone;
  };
  std::vector<HeadingsOf> headingsOf;
  // The names the listing's pass met in program text, for the model's uses (only when
  // an output reads the model).
  std::vector<model::NameMet> namesMet;

  // The place of a column of the line being analysed.
  model::Place Here(std::uint32_t column) const {
    return reading.empty() ? model::Place{} : model::Place{reading.back().file, reading.back().line, column};
  }
};

// The line about to be analysed: its file and line.
void StartModelLine(RunContext& ctx);

// Last part ("ADD" of "TFPLIST.ADD") and class part ("TFPLIST") of a qualified key.
std::string_view LastPartOf(std::string_view key);
std::string_view ClassPartOf(std::string_view key);

// A heading's name was read: the routine it declares or implements, made in a
// filling pass (and paired with its prototype once its parameters are known, see
// FinishModelHeading), found among the known ones in the listing pass.
model::RoutineId StartModelHeading(RunContext& ctx, const std::string& key, const std::string& spelling,
                                   model::RoutineKind kind, bool prototype, model::RoutineId outer,
                                   std::uint32_t column);
// The heading's parameters and directives were read. `noBody`: FORWARD, EXTERNAL or a
// prototype. Returns the routine's id, which pairing may have changed.
struct HeadingEnd {
  bool noBody = false;  // a prototype, FORWARD or EXTERNAL
  bool external = false;
  bool abstract = false;
  bool isClassMethod = false;
  bool isOverride = false;
  bool isInterface = false;
  std::string signature;       // as written
  std::string parameterTypes;  // upper case, one entry per parameter
  std::uint16_t parameters = 0;
  std::uint16_t optional = 0;  // parameters with a default value
};
model::RoutineId FinishModelHeading(RunContext& ctx, model::RoutineId id, const HeadingEnd& end,
                                    std::size_t declarationsFrom);
// A body's last line.
void EndModelRoutine(RunContext& ctx, model::RoutineId id);

// A type body opens: `key` is its qualified name, upper case.
void AddModelType(RunContext& ctx, const std::string& key, const std::string& spelling, model::TypeKind kind,
                  const std::string& outerKey, std::uint32_t column);
void SetModelTypeParent(RunContext& ctx, const std::string& key, std::string_view parentKey);
void EndModelType(RunContext& ctx, const std::string& key);

// A declared name, in a filling pass: a type's member is kept for the resolution of
// calls; every declaration joins the model when an output of the run reads it
// (RunContext::modelWanted).
void AddModelDeclaration(RunContext& ctx, const std::string& key, const std::string& spelling,
                         model::DeclarationKind kind, model::RoutineId routine, const std::string& ownerKey,
                         const std::string& typeKey, model::Place place);

// May `name` (upper case) be the last part of a listed routine's name?
bool MayBeLastPart(const ModernModel& model, std::string_view name);

// The type of a listed routine's key ("TFOO" of "TFOO.BAR"), or kNone.
model::TypeId ModelTypeNamed(const ModernModel& model, std::string_view key);

}  // namespace corvex
