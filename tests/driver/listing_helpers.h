#pragma once

// Helpers for tests that run whole listings on the in-memory machine.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/run_context.h"
#include "driver/run_listing.h"
#include "support/test_world.h"

namespace corvex::testing {

// The printer set-up at each pitch and the built-in end codes.
inline const std::string kReset = "\x1b\x40";
inline const std::string kSetUp17 = "\x1b\x40\x0f\x1b\x30";
inline const std::string kEndCodes = "\x1b\x33\x24\x12";

// Runs `corvex --batch <args>` on the world and returns the exit status. A usage
// error fails the test.
inline int RunBatch(TestWorld& world, std::vector<std::string> args) {
  args.insert(args.begin(), "--batch");
  auto ctx = world.NewRun();
  std::string error;
  EXPECT_TRUE(ParseCommandLine(args, &ctx->commandLine, &error)) << error;
  return RunListing(*ctx);
}

// One listed source line as its 14-character prefix shows it.
struct ListedLine {
  int global = 0;
  int include = 0;  // 0 for a line of the main file
  std::string text;
  bool operator==(const ListedLine&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ListedLine& line) {
  return out << "{" << line.global << ", " << line.include << ", \"" << line.text << "\"}";
}

// The numbered lines of a listing written with the built-in six-blank margin; heading
// lines and page ends are left out. The line end (CR LF) is taken off the text.
inline std::vector<ListedLine> NumberedLines(const std::string& bytes) {
  std::vector<ListedLine> lines;
  std::size_t from = 0;
  while (from < bytes.size()) {
    std::size_t to = bytes.find('\n', from);
    if (to == std::string::npos) to = bytes.size();
    std::string line = bytes.substr(from, to - from);
    from = to + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 6 + 14 || line.compare(0, 6, "      ") != 0) continue;
    const std::string global = line.substr(6, 5);
    const std::string include = line.substr(12, 4);
    if (global.find_first_not_of(' ') == std::string::npos || line[11] != ' ') continue;
    if (global.find_first_not_of(" 0123456789") != std::string::npos) continue;
    if (include.find_first_not_of(" 0123456789") != std::string::npos) continue;
    if (line.compare(16, 4, "    ") != 0) continue;
    lines.push_back(
        ListedLine{std::atoi(global.c_str()), std::atoi(include.c_str()), line.substr(20)});
  }
  return lines;
}

}  // namespace corvex::testing
