// Placeholder definitions that keep the program linking until the end-of-listing
// reports are built. They print nothing.
#include "xref/cross_reference.h"
#include "xref/flow_diagram.h"
#include "xref/variable_index.h"

namespace corvex {

void PrintFlowDiagram(RunContext&) {}
void PrintCrossReference(RunContext&) {}
void PrintVariableIndex(RunContext&) {}

}  // namespace corvex
