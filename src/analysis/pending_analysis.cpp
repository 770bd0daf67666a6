// Placeholder definitions that keep the program linking until the heading scan and
// the declaration and usage tables are built. They record nothing.
#include "analysis/procedure_headings.h"
#include "xref/declarations.h"
#include "xref/usages.h"

namespace corvex {

void ScanHeadings(RunContext&) {}
void ScanDeclarations(RunContext&, const std::string&, int) {}
void AddDeclaration(RunContext&, const std::string&) {}
void ScanUsages(RunContext&, const std::string&, int) {}
void RecordUsage(RunContext&, const std::string&) {}

}  // namespace corvex
