// The real program in a real terminal: tmux runs a shell in a detached pane, on a
// server of its own (a private socket), keys go in with send-keys and the screen comes
// back with capture-pane. The tests that use it skip when tmux is not installed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/shell.h"

namespace corvex::testing {

inline bool HaveTmux() { return HaveCommand("tmux"); }

// One tmux server of its own with one session running a plain shell in `dir`.
class Terminal {
 public:
  Terminal(const std::filesystem::path& dir, int columns, int rows)
      : socket_("corvex-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++count_)),
        rows_(rows) {
    Tmux("-f /dev/null new-session -d -s s -x " + std::to_string(columns) + " -y " +
         std::to_string(rows) + " -c " + ShellQuoted(dir.string()) + " -e SOURCE_DATE_EPOCH=0 sh");
    WaitFor([](const std::vector<std::string>& screen) { return !screen[0].empty(); });
  }
  ~Terminal() { Tmux("kill-server"); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  std::string Tmux(const std::string& arguments) {
    return RunCommand("env -u TMUX tmux -L " + socket_ + " " + arguments + " 2>&1").output;
  }
  // Types a command line into the shell.
  void Command(const std::string& line) {
    Tmux("send-keys -t s -l " + ShellQuoted(line));
    Tmux("send-keys -t s Enter");
  }
  void Keys(const std::string& keys) { Tmux("send-keys -t s " + keys); }

  // The first 25 rows of the pane (a smaller pane's are filled up with empty rows).
  std::vector<std::string> Screen() {
    std::vector<std::string> rows;
    std::istringstream text(Tmux("capture-pane -p -t s"));
    for (std::string row; std::getline(text, row);) rows.push_back(row);
    rows.resize(25);
    return rows;
  }
  std::string Row(int row) { return Screen()[static_cast<std::size_t>(row - 1)]; }
  // Row `row` (from 1) with its attributes as escape sequences, and its line end.
  std::string ColouredRow(int row) {
    return Tmux("capture-pane -p -e -t s -S " + std::to_string(row - 1) + " -E " +
                std::to_string(row - 1));
  }
  // The first row of the pane that holds `text`, as ColouredRow gives it; empty when
  // none does.
  std::string ColouredRowWith(const std::string& text) {
    for (int row = 1; row <= rows_; ++row) {
      const std::string line = ColouredRow(row);
      if (line.find(text) != std::string::npos) return line;
    }
    return "";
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
    std::string pid = RunCommand("pgrep -P " + parent + " | head -n 1").output;
    while (!pid.empty() && pid.back() == '\n') pid.pop_back();
    return pid;
  }

 private:
  static inline int count_ = 0;
  std::string socket_;
  int rows_;
};

}  // namespace corvex::testing
