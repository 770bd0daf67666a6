// Environment values and the PATH search the printer definition is looked for along.
// Opening the files is platform/files'.
#pragma once

#include <string>
#include <vector>

namespace corvex {

struct RunContext;

// The value of an environment variable, or the empty text.
std::string EnvironmentValue(const RunContext& ctx, const std::string& variable);
// The directories in PATH, each as a prefix ending in "/"; none when PATH is missing
// or empty. PATH is read and split once.
std::vector<std::string> SearchPathEntries(const RunContext& ctx);
// The directory prefix under which `name` opens: empty when it is in the current
// directory or nowhere, else the last PATH directory in which it opens.
std::string LocateOnSearchPath(RunContext& ctx, const std::string& name);

}  // namespace corvex
