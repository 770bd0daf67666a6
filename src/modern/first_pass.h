#pragma once

// The modern listing reads its source twice. The first pass reads every line as the
// listing does (includes, dot commands, pages) but writes nothing: it fills the
// program model, so that the listing's pass knows the page of every routine's body
// before it lists a call of it, and the reports know every routine.

#include <memory>

namespace corvex {

struct RunContext;
struct Platform;
class OutputDevices;

// Whether this run lists in the modern dialect with a first pass: when it refers to
// pages or reports routines (or a report asked for the model), and its source can be
// read twice (standard input cannot: its listing knows at each call what came before).
bool ModernFirstPassWanted(const RunContext& ctx);

// A run of its own for the first pass, in the state the listing starts in: the options,
// codes, words and reader settings of `ctx`, the same files, and `quiet` for its
// devices (what it would say on standard error, the listing's pass says).
std::unique_ptr<RunContext> FirstPassContext(const RunContext& ctx, OutputDevices& quiet);
// The same on `services` of its own (a pass on another thread).
std::unique_ptr<RunContext> FirstPassContext(const RunContext& ctx, const Platform& services);

// Hands the model the first pass filled to the listing's pass.
void TakeFirstPass(RunContext& ctx, RunContext& first);

// After a file's listing: its model, calls included, joins the run's program model
// (RunContext::model) when an output of the run reads it.
void KeepModernModel(RunContext& ctx);

}  // namespace corvex
