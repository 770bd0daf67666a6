#pragma once

#include <string>

namespace corvex {

struct RunContext;

// The value of an environment variable, or the empty text.
std::string EnvironmentValue(const RunContext& ctx, const std::string& variable);
// The number of directories in PATH; 0 when PATH is missing or empty.
int SearchPathCount(const RunContext& ctx);
// Directory i (1 to SearchPathCount) of PATH as a prefix ending in "/".
std::string SearchPathEntry(const RunContext& ctx, int i);
// The directory prefix under which `name` opens: empty when it is in the current
// directory or nowhere, else the last PATH directory in which it opens.
std::string LocateOnSearchPath(RunContext& ctx, const std::string& name);

}  // namespace corvex
