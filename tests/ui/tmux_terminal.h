// The real program in a real terminal, for the end-to-end tests: tmux runs a shell in
// a detached pane, on a server of its own (a private socket), keys go in with
// send-keys and the screen comes back with capture-pane. The tests skip when tmux is
// not installed.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

namespace corvex::tmux_testing {

namespace fs = std::filesystem;

inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Runs a shell command; returns what it printed and sets its exit status.
inline std::string Output(const std::string& command, int* status = nullptr) {
  std::string text;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
  const int result = ::pclose(pipe);
  if (status != nullptr) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return text;
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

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

// One tmux server of its own with one session running a plain shell in `dir`.
class Terminal {
 public:
  Terminal(const fs::path& dir, int columns, int rows)
      : socket_("corvex-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++count_)) {
    Tmux("-f /dev/null new-session -d -s s -x " + std::to_string(columns) + " -y " +
         std::to_string(rows) + " -c " + ShellQuoted(dir.string()) + " -e SOURCE_DATE_EPOCH=0 sh");
    WaitFor([](const std::vector<std::string>& screen) { return !screen[0].empty(); });
  }
  ~Terminal() { Tmux("kill-server"); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  std::string Tmux(const std::string& arguments) {
    return Output("env -u TMUX tmux -L " + socket_ + " " + arguments + " 2>&1");
  }
  // Types a command line into the shell.
  void Command(const std::string& line) {
    Tmux("send-keys -t s -l " + ShellQuoted(line));
    Tmux("send-keys -t s Enter");
  }
  void Keys(const std::string& keys) { Tmux("send-keys -t s " + keys); }

  std::vector<std::string> Screen() {
    std::vector<std::string> rows;
    std::istringstream text(Tmux("capture-pane -p -t s"));
    for (std::string row; std::getline(text, row);) rows.push_back(row);
    rows.resize(25);
    return rows;
  }
  std::string Row(int row) { return Screen()[static_cast<std::size_t>(row - 1)]; }
  std::string ColouredRow(int row) {
    return Tmux("capture-pane -p -e -t s -S " + std::to_string(row - 1) + " -E " +
                std::to_string(row - 1));
  }
  std::string Format(const std::string& format) {
    std::string value = Tmux("display-message -p -t s " + ShellQuoted(format));
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
    return value;
  }

  // Waits until the screen satisfies `ready`; false after ten seconds.
  bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& ready) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      if (ready(Screen())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return false;
  }
  bool WaitForRow(int row, const std::string& text) {
    const bool seen = WaitFor([&](const std::vector<std::string>& rows) {
      return rows[static_cast<std::size_t>(row - 1)].find(text) != std::string::npos;
    });
    if (!seen) ADD_FAILURE() << "row " << row << " never showed \"" << text << "\":\n" << Dump();
    return seen;
  }
  bool WaitForText(const std::string& text) {
    const bool seen = WaitFor([&](const std::vector<std::string>& rows) {
      for (const std::string& row : rows) {
        if (row.find(text) != std::string::npos) return true;
      }
      return false;
    });
    if (!seen) ADD_FAILURE() << "the screen never showed \"" << text << "\":\n" << Dump();
    return seen;
  }
  std::string Dump() {
    std::string text;
    for (const std::string& row : Screen()) text += "|" + row + "\n";
    return text;
  }

  // The process the shell started, and the one that process started.
  std::string ShellChild() { return Child(Format("#{pane_pid}")); }
  static std::string Child(const std::string& parent) {
    std::string pid = Output("pgrep -P " + parent + " | head -n 1");
    while (!pid.empty() && pid.back() == '\n') pid.pop_back();
    return pid;
  }

 private:
  static inline int count_ = 0;
  std::string socket_;
};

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
  // The terminal is as it was before corvex ran.
  void ExpectRestored(Terminal& terminal) {
    EXPECT_EQ(terminal.Format("#{alternate_on}"), "0");
    EXPECT_EQ(terminal.Format("#{cursor_flag}"), "1");
    EXPECT_TRUE(terminal.WaitFor([&](const std::vector<std::string>&) {
      return fs::exists(dir_ / "after.txt") && !ReadFile(dir_ / "after.txt").empty();
    }));
    EXPECT_EQ(ReadFile(dir_ / "before.txt"), ReadFile(dir_ / "after.txt"));
  }

  fs::path dir_;
};

}  // namespace corvex::tmux_testing
