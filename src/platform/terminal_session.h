// The terminal as an interactive run uses it: its size, raw mode entered and left, and
// the channels keys and screen go through. Drawing is platform/terminal_display's.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace corvex {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// The size of the terminal on a file descriptor; nothing when it is not a terminal.
std::optional<TerminalSize> TerminalSizeOf(int fd);

// The terminal as the program uses it while it runs: keys come raw from `input`,
// the screen is drawn on `output`.
struct TerminalChannels {
  int input = 0;
  int output = 1;
};

// Runs `work` with the terminal (keys read from `terminal.input`, the screen drawn on
// `terminal.output`) in raw mode on its alternate screen, and leaves the terminal as
// it was found however the work ends: cooked mode, attributes, cursor, main screen.
// The work runs in a child process that this one watches, so the terminal is put back
// also when the work is ended by a signal (SIGINT, SIGTERM and SIGHUP sent here are
// passed on to it) or crashes. What the work writes on its standard error, and on its
// standard output when `holdStandardOutput` is set (standard output is the terminal),
// is held back and written out after the terminal was put back; otherwise standard
// output goes where it was redirected. Returns the work's exit status; when a signal
// ended the work, this process then ends by the same signal. Returns -1 with `error`
// set when the terminal could not be taken over.
int RunOnTerminal(const TerminalChannels& terminal, bool holdStandardOutput,
                  const std::function<int(const TerminalChannels&)>& work, std::string* error);

}  // namespace corvex
