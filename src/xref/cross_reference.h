#pragma once

namespace corvex {

struct RunContext;

void PrintCrossReference(RunContext& ctx);
void PrintCrossReferenceHeading(RunContext& ctx);

}  // namespace corvex
