#pragma once

// The routines a file of a book may call in the other files: those the interfaces of
// the units it uses declare, with the pages of their bodies. A name the file does not
// declare itself is looked for in its used units by Pascal's rule, the unit named last
// first (the implementation's clause before the interface's); `Unit.Name`,
// `Unit.TClass.Method` and `TClass.Method` name the routine of that unit or type, and
// `X.Method` the method of X's type when X is declared with a class of a used unit.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace corvex::book {

struct UnitScope {
  std::string key;  // the unit's name, upper case
  std::unordered_map<std::string, std::int16_t> routines;  // interface key -> page of its body
  std::unordered_map<std::string, std::int32_t> targets;   // interface key -> its body's book target
  std::unordered_set<std::string> types;
  // The file's names declared with a plain type, for the methods called through them.
  const std::unordered_map<std::string, std::string>* typedNames = nullptr;
};

struct OutsideCalls {
  std::vector<UnitScope> files;  // by the file's place in the book
  // Per file: the files of the units it uses, the one searched first first.
  std::vector<std::vector<std::uint32_t>> visible;
  // Per file: the last parts of its own routines' names, which come before any outside.
  std::vector<std::unordered_set<std::string>> own;
  std::uint32_t current = 0;  // the file being listed
};

// The page of the body of the routine that a call of `name` (upper case) in the file
// being listed leads to in another file, or 0. `qualifier` is the name before its '.'
// when `qualified`. `target`, when given, is set to the routine's book target (-1: none).
std::int16_t OutsidePage(const OutsideCalls& calls, std::string_view name, bool qualified, std::string_view qualifier,
                         std::int32_t* target = nullptr);

}  // namespace corvex::book
