// The help screens opened with Alt-H, one for each help context. Which context is
// current is ui_state's.
#pragma once

namespace corvex {

struct RunContext;

// The help screens for the current helpContext.
void ShowHelp(RunContext& ctx);

}  // namespace corvex
