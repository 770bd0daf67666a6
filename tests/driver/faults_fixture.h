// What the tests of the real program's failures share: a scratch folder with a small
// program, a run of the program in it, and the check that the run ended by itself.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/run_binary.h"

namespace corvex::testing {

// The set-up codes a listing at 17 characters per inch begins with.
inline const std::string kSetUp17 = "\x1b\x40\x0f\x1b\x30";

// A listing far larger than a pipe holds.
inline std::string LargeSource() {
  std::string source;
  for (int i = 0; i < 6000; ++i) source += "  writeln('a line that makes the listing long');\r\n";
  return source;
}

// Runs of the real program in a scratch folder that holds a small a.pas.
class Faults : public ::testing::Test {
 protected:
  ScratchDirectory dir;

  void SetUp() override {
    ASSERT_FALSE(dir.path.empty());
    dir.Write("a.pas", "program A;\r\nbegin\r\nend.\r\n");
  }
  BinaryResult Run(std::vector<std::string> args, std::vector<std::string> extraEnvironment = {}) {
    BinaryRun run;
    run.args = std::move(args);
    run.directory = dir.path.string();
    run.environment.insert(run.environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    return RunCorvex(run);
  }
};

// The program ended by itself, within its time, and not by a signal.
inline void ExpectEnded(const BinaryResult& result) {
  ASSERT_TRUE(result.started);
  EXPECT_FALSE(result.timedOut) << "the program did not end";
  EXPECT_EQ(result.signal, 0) << "ended by a signal";
}

}  // namespace corvex::testing
