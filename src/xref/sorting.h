// The order of names in the reports and the sort of the procedure table.
#pragma once

#include <string_view>

namespace corvex {

struct RunContext;

// Byte order, then the shorter name first.
int CompareNames(std::string_view a, std::string_view b);
// Shell sort of the procedure table by name, then page, with progress on row 23.
void SortProcedureTable(RunContext& ctx);

}  // namespace corvex
