// The process environment, real and in memory. How PATH is split is driver/search_path's.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace corvex {

// The process environment, read by exact variable name.
class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::optional<std::string> Get(const std::string& name) const = 0;
};

class ProcessEnvironment : public Environment {
 public:
  std::optional<std::string> Get(const std::string& name) const override;
};

class MemoryEnvironment : public Environment {
 public:
  std::map<std::string, std::string> variables;
  std::optional<std::string> Get(const std::string& name) const override {
    auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  }
};

}  // namespace corvex
