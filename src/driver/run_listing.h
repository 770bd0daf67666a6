#pragma once

#include <string>

namespace corvex {

struct RunContext;

// Exit statuses beyond the run-time error numbers.
inline constexpr int kExitNotFound = 2;
inline constexpr int kExitUsage = 64;
// A PDF was asked for and the module that draws it cannot be loaded.
inline constexpr int kExitNoPdfModule = 69;
// The run-time error of a run that the machine's memory cannot hold.
inline constexpr int kHeapOverflow = 203;

// Sets every start value, takes the date and time and loads the printer definition
// file. Returns 0, or the run-time error number that ends the run.
int Startup(RunContext& ctx);

// The whole life of the program after the command line was read: start-up, menu,
// one listing with its reports, closing. Returns the exit status; a run that memory
// cannot hold (std::bad_alloc) ends with "Runtime error 203", what was listed handed
// to the screen or printer, a disk file begun dropped.
int RunListing(RunContext& ctx);

// Refuses the disk file named as output, which is a file the run reads: a line on
// standard error names it and says `why`, then the run ends with "Runtime error 5".
// Returns 5.
int RefuseDiskFile(RunContext& ctx, const std::string& why);
// The same for another file the run would write, named `name`.
int RefuseOutputFile(RunContext& ctx, const std::string& name, const std::string& why);

}  // namespace corvex
