#pragma once

// The steps of a listing run (run_listing.cpp), for a run that lists several files
// through them: a book opens its sink once, lists each file with ListLines, and closes
// with the reports and FinishListing.

#include <string>

namespace corvex {

struct RunContext;

enum class LoopEnd { kEndOfFile, kStopped, kQuit, kFailed };

// Ends the run with "Runtime error N" on the screen and on standard error; returns N.
int RuntimeError(RunContext& ctx, int number);
// The status of a run whose sink failed.
int SinkFailure(RunContext& ctx, int error);
// Hands what was listed to a device and returns the status of a run that ended early.
int EndedRun(RunContext& ctx);
int SinkError(const RunContext& ctx);
// Opens the listing's sink: 0, or the run-time error number that ends the run.
int OpenSink(RunContext& ctx);
void SendPrinterSetUp(RunContext& ctx);
// The message of a file to list that does not open.
void ReportNotFound(RunContext& ctx, int error);
void CloseSource(RunContext& ctx);
// One pass over the open main file: every line read, analysed, written and counted.
LoopEnd ListLines(RunContext& ctx);
// The modern dialect's first pass over the file to list (modern/first_pass.h), from the
// page and line its listing will start on; nothing when the run needs no model.
void FillModernModel(RunContext& ctx);
// The closing steps: the variable report when `fromStepFive`, the last page feed, the
// end codes, the commit of the sink.
int FinishListing(RunContext& ctx, bool fromStepFive);

}  // namespace corvex
