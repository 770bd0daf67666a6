// The callers report (--callers): for each routine, in the order of the procedure
// cross-reference, the routines that call it, each once with the page of its heading;
// the main block with the page of its first call.
#pragma once

namespace corvex {

struct RunContext;

void PrintCallersReport(RunContext& ctx);

}  // namespace corvex
