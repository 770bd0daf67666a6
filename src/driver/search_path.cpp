// The environment lookups and the PATH search (see search_path.h).
#include "driver/search_path.h"

#include "analysis/word_scan.h"
#include "driver/run_context.h"

namespace corvex {

// Directories in PATH are separated by ':' and a directory prefix ends in '/'.
namespace {
constexpr char kListSeparator = ':';
constexpr char kDirectorySeparator = '/';
}  // namespace

std::string EnvironmentValue(const RunContext& ctx, const std::string& variable) {
  std::string key = variable;
  if (!key.empty() && key.back() == '=') key.pop_back();
  return ctx.platform.environment.Get(UpperCase(key)).value_or(std::string());
}

std::vector<std::string> SearchPathEntries(const RunContext& ctx) {
  const std::string path = EnvironmentValue(ctx, "PATH");
  std::vector<std::string> entries;
  if (path.empty()) return entries;
  // A separator at the very end adds no entry; an empty entry elsewhere is the root.
  std::size_t start = 0;
  for (;;) {
    const std::size_t separator = path.find(kListSeparator, start);
    const std::size_t end = separator == std::string::npos ? path.size() : separator;
    std::string entry = path.substr(start, end - start);
    if (entry.empty() || entry.back() != kDirectorySeparator) entry.push_back(kDirectorySeparator);
    entries.push_back(std::move(entry));
    if (separator == std::string::npos || separator + 1 == path.size()) break;
    start = separator + 1;
  }
  return entries;
}

namespace {

bool Opens(RunContext& ctx, const std::string& path) {
  int error = 0;
  return ctx.platform.files.OpenRead(path, &error) != nullptr;
}

}  // namespace

std::string LocateOnSearchPath(RunContext& ctx, const std::string& name) {
  std::string result;
  if (Opens(ctx, name)) return result;
  for (const std::string& entry : SearchPathEntries(ctx)) {
    if (Opens(ctx, entry + name)) result = entry;
  }
  return result;
}

}  // namespace corvex
