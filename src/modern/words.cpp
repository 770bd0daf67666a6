#include "modern/words.h"

#include <string_view>

namespace corvex {
namespace {

// Object Pascal's reserved words, the directives of routine headings and class bodies,
// and the standard types it adds. Words that are directives only in one place and
// common names elsewhere (INDEX, NAME, READ, DEFAULT, STORED, MESSAGE) are left out.
constexpr std::string_view kObjectPascalWords[] = {
    "ABSTRACT", "ANSICHAR", "ANSISTRING", "AS", "ASM", "ASSEMBLER", "CARDINAL", "CDECL",
    "CLASS", "CONSTREF", "CONSTRUCTOR", "CURRENCY", "DEPRECATED", "DESTRUCTOR",
    "DISPINTERFACE", "DOUBLE", "DYNAMIC", "EXCEPT", "EXPERIMENTAL", "EXPORT", "EXPORTS",
    "EXTENDED", "EXTERNAL", "FINAL", "FINALIZATION", "FINALLY", "GENERIC", "HELPER",
    "IMPLEMENTATION", "INHERITED", "INITIALIZATION", "INT64", "INTERFACE", "IS", "LIBRARY",
    "LONGINT", "LONGWORD", "OBJECT", "ON", "OPERATOR", "OUT", "OVERLOAD", "OVERRIDE",
    "PCHAR", "PLATFORM", "POINTER", "PRIVATE", "PROPERTY", "PROTECTED", "PUBLIC",
    "PUBLISHED", "QWORD", "RAISE", "REINTRODUCE", "RESOURCESTRING", "SAFECALL", "SEALED",
    "SELF", "SHORTINT", "SHORTSTRING", "SINGLE", "SMALLINT", "SPECIALIZE", "STATIC",
    "STDCALL", "STRICT", "THREADVAR", "TRY", "UNICODESTRING", "UNIT", "USES", "VIRTUAL",
    "WIDECHAR", "WIDESTRING", "WORD",
};

}  // namespace

void FillModernReservedWords(ReservedWordTable& table) {
  FillReservedWords(table);
  for (const std::string_view word : kObjectPascalWords) AddReservedWord(table, word);
}

}  // namespace corvex
