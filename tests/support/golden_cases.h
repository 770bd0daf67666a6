// The golden cases: each a folder under tests/golden/ holding input.pas (and any include
// files it names), `args` with the extra command-line options, and expected.lst. Shared
// by the tests that list them as a listing and as a PDF; what each expects is theirs.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/test_world.h"

namespace corvex::testing {

inline std::filesystem::path GoldenFolder(const std::string& name = std::string()) {
  return std::filesystem::path(CORVEX_SOURCE_DIR) / "tests" / "golden" / name;
}

// The names of the cases, in order.
inline std::vector<std::string> GoldenCases() {
  std::vector<std::string> cases;
  const std::filesystem::path root = GoldenFolder();
  if (!std::filesystem::is_directory(root)) return cases;
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    if (entry.is_directory()) cases.push_back(entry.path().filename().string());
  }
  std::sort(cases.begin(), cases.end());
  return cases;
}

// Puts the case's files (all but expected.lst) into the world's working folder and
// appends the words of its `args` file to `args`.
inline void LoadGoldenCase(TestWorld& world, const std::string& name, std::vector<std::string>& args) {
  for (const auto& entry : std::filesystem::directory_iterator(GoldenFolder(name))) {
    const std::string file = entry.path().filename().string();
    if (file == "args") {
      std::istringstream words(ReadFileBytes(entry.path()));
      for (std::string word; words >> word;) args.push_back(word);
    } else if (file != "expected.lst") {
      world.files.files[file] = ReadFileBytes(entry.path());
    }
  }
}

}  // namespace corvex::testing
