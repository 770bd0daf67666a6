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

int SearchPathCount(const RunContext& ctx) {
  const std::string path = EnvironmentValue(ctx, "PATH");
  if (path.empty()) return 0;
  int count = 1;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    if (path[i] == kListSeparator) ++count;
  }
  return count;
}

std::string SearchPathEntry(const RunContext& ctx, int i) {
  std::string rest = EnvironmentValue(ctx, "PATH");
  for (int skip = 1; skip < i; ++skip) {
    const std::size_t separator = rest.find(kListSeparator);
    rest = separator == std::string::npos ? std::string() : rest.substr(separator + 1);
  }
  const std::size_t separator = rest.find(kListSeparator);
  if (separator != std::string::npos) rest.resize(separator);
  if (rest.empty() || rest.back() != kDirectorySeparator) rest.push_back(kDirectorySeparator);
  return rest;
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
  const int count = SearchPathCount(ctx);
  for (int i = 1; i <= count; ++i) {
    const std::string entry = SearchPathEntry(ctx, i);
    if (Opens(ctx, entry + name)) result = entry;
  }
  return result;
}

}  // namespace corvex
