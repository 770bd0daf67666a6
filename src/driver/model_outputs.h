#pragma once

// The files a run writes beside its listing from the program model: the tags file
// (--tags) and the JSON index (--json).

namespace corvex {

struct RunContext;

// True when the command line asks for a file made from the model.
bool ModelOutputsWanted(const RunContext& ctx);

// Writes them once the listing has ended well. Each file takes its target's place only
// when it was written whole; "-" is standard output. Returns 0, or the exit status of
// the first that failed, with its message given.
int WriteModelOutputs(RunContext& ctx);

}  // namespace corvex
