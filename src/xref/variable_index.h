// The variable cross index report: each used name with where it is declared and the
// lines it is used on.
// The records are xref/declarations' and xref/usages'.
#pragma once

#include <cstdint>

#include "xref/name_table.h"

namespace corvex {

struct RunContext;

// Kept from row to row of the variable cross index; never reset.
struct VariableIndexState {
  // Columns past their 35 and 32 characters, for names kept whole.
  int nameWider = 0;
  int ownerWider = 0;
  NameId lastPrintedName = kNoName;  // in DeclarationTable::names
  std::int32_t lastPrintedLine = 0;
  std::uint8_t numbersOnRow = 0;
  bool rowStarted = false;
};

void PrintVariableIndex(RunContext& ctx);

}  // namespace corvex
