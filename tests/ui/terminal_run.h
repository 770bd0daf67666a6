// The fixture of the end-to-end tests of the menu: a fresh folder holding a tiny
// program, the shell line that runs corvex there on a tmux terminal
// (support/tmux_terminal.h), and the check that the terminal is as it was.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/shell.h"
#include "support/tmux_terminal.h"

namespace corvex::testing {

namespace fs = std::filesystem;

inline const std::string kBinary = CORVEX_BINARY;

inline const char kProgram[] =
    "PROGRAM Tiny;\n"
    "VAR i: INTEGER;\n"
    "PROCEDURE Show(n: INTEGER);\n"
    "BEGIN\n"
    "  WRITELN(n)\n"
    "END;\n"
    "BEGIN\n"
    "  FOR i := 1 TO 3 DO\n"
    "    Show(i)\n"
    "END.\n";

class TerminalRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed: the end-to-end test is skipped";
    dir_ = fs::temp_directory_path() /
           ("corvex-e2e-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "tiny.pas", std::ios::binary) << kProgram;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // The shell line that runs corvex with `arguments` and notes the terminal's mode
  // before and after and the exit status.
  std::string RunLine(const std::string& arguments) {
    return "stty -g > before.txt; " + ShellQuoted(kBinary) + " " + arguments +
           "; echo \"exit=$?\"; stty -g > after.txt";
  }
  // corvex with `arguments` in the test's folder, with no terminal, as the terminal's
  // shell would run it (SOURCE_DATE_EPOCH=0): its standard output and status.
  CommandResult RunBatch(const std::string& arguments) {
    return RunCommand("cd " + ShellQuoted(dir_.string()) + " && SOURCE_DATE_EPOCH=0 " +
                      ShellQuoted(kBinary) + " " + arguments);
  }
  // The terminal is as it was before corvex ran.
  void ExpectRestored(Terminal& terminal) {
    EXPECT_EQ(terminal.Format("#{alternate_on}"), "0");
    EXPECT_EQ(terminal.Format("#{cursor_flag}"), "1");
    EXPECT_TRUE(terminal.WaitFor([&](const std::vector<std::string>&) {
      return fs::exists(dir_ / "after.txt") && !ReadFileBytes(dir_ / "after.txt").empty();
    }));
    EXPECT_EQ(ReadFileBytes(dir_ / "before.txt"), ReadFileBytes(dir_ / "after.txt"));
  }

  fs::path dir_;
};

}  // namespace corvex::testing
