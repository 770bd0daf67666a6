#pragma once

namespace corvex {

struct RunContext;

// Exit statuses beyond the run-time error numbers.
inline constexpr int kExitNotFound = 2;
inline constexpr int kExitUsage = 64;

// Sets every start value, takes the date and time and loads the printer definition
// file. Returns 0, or the run-time error number that ends the run.
int Startup(RunContext& ctx);

// The whole life of the program after the command line was read: start-up, menu,
// one listing with its reports, closing. Returns the exit status.
int RunListing(RunContext& ctx);

}  // namespace corvex
