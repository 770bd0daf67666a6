// The procedure cross-reference report: each routine with its page and the lines that
// call it. The tables it reads are filled by analysis/procedure_headings.
#pragma once

namespace corvex {

struct RunContext;

void PrintCrossReference(RunContext& ctx);
void PrintCrossReferenceHeading(RunContext& ctx);

}  // namespace corvex
