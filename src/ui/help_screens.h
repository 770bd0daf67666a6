#pragma once

namespace corvex {

struct RunContext;

// The help screens for the current helpContext.
void ShowHelp(RunContext& ctx);

}  // namespace corvex
