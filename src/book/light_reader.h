#pragma once

// A light reader of a whole source file for a book's site: the routine headings (body or
// prototype, with the class they belong to), the types with bodies, and, in the code, each
// name that may call a routine with the name before its '.' and the class whose method
// holds it. It reads the modern dialect's tokens and follows only the nesting that tells
// these apart: type bodies, blocks and the routines around the code.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvex::book {

struct LightRoutine {
  std::string key;       // upper case, qualified: "TCIRCLE.AREA"
  std::string spelling;  // as written at the heading
  std::uint32_t line = 0;
  bool body = false;
};

struct LightFile {
  std::vector<LightRoutine> routines;  // in the order of their headings
  std::vector<std::string> types;      // every type with a body, upper case
  // The class or object each type derives from ("TCIRCLE" -> "TSHAPE"), upper case.
  std::unordered_map<std::string, std::string> parents;
  std::uint32_t lineCount = 0;
};

// A name in the code: its place (line from 1, byte column from 0, length), upper case,
// the upper-case name before its '.' ("" when none; "." when the '.' follows no name;
// "INHERITED" after that word) and the class part of the routine whose body holds it
// ("" when none).
struct NameInCode {
  std::uint32_t line;
  std::uint32_t column;
  std::uint32_t length;
  std::string_view key;
  std::string_view qualifier;
  std::string_view ownClass;
  std::uint32_t routineLine;  // the heading line of the routine whose body holds it; 0 in a main block
  // The type the qualifier is declared with where the name stands, when the reader
  // knows it (upper case; "" when it does not).
  std::string_view qualifierType = {};
};

// Reads the file's declarations.
LightFile ReadLightFile(std::string_view text);

// Calls `each` for every name in the code of the file, in text order.
void ForEachNameInCode(std::string_view text, const std::function<void(const NameInCode&)>& each);

}  // namespace corvex::book
