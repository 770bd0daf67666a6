// Raw mode, the terminal's size and its restoring (see terminal_session.h).
#include "platform/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include "platform/fd_write.h"
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace corvex {
namespace {

// Enters the alternate screen (which keeps the main screen and the cursor) and stops
// the terminal from wrapping, so that writing the bottom right cell never scrolls.
constexpr char kTakeOver[] = "\x1b[?1049h\x1b[?7l";
// Plain attributes, wrapping, a visible cursor and the main screen again.
constexpr char kGiveBack[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// Output held back while the terminal shows the program; more than this is dropped.
constexpr std::size_t kHeldOutputLimit = 1 << 20;

void MakeRaw(termios& mode) {
  mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                         IXON | IXOFF);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  mode.c_cflag |= CS8;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
}

// One stream of the child's output, kept until the terminal is back.
struct HeldOutput {
  int fd = -1;
  std::string bytes;

  // Reads what is there; closes the pipe at its end.
  void Take() {
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (got <= 0) {
      ::close(fd);
      fd = -1;
      return;
    }
    const std::size_t room = kHeldOutputLimit - std::min(kHeldOutputLimit, bytes.size());
    bytes.append(buffer, std::min(room, static_cast<std::size_t>(got)));
  }
  // Takes what is left without waiting (a process the child started may still hold
  // the pipe open).
  void Drain() {
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    for (int i = 0; fd >= 0 && i < 4096; ++i) {
      pollfd ready{fd, POLLIN, 0};
      if (::poll(&ready, 1, 0) <= 0) break;
      Take();
    }
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// Waits for the child to end, passing the watched signals on to it and keeping its
// output. Returns its wait status.
int WatchChild(pid_t child, const sigset_t& watched, HeldOutput& out, HeldOutput& err) {
  const int signals = ::signalfd(-1, &watched, SFD_CLOEXEC);
  int status = 0;
  for (;;) {
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child || (ended < 0 && errno == ECHILD)) break;
    pollfd ready[3] = {{signals, POLLIN, 0}, {out.fd, POLLIN, 0}, {err.fd, POLLIN, 0}};
    // Without a signal descriptor the child's end is noticed by a short poll.
    if (::poll(ready, 3, signals < 0 ? 50 : -1) < 0 && errno != EINTR) break;
    if (ready[1].revents != 0) out.Take();
    if (ready[2].revents != 0) err.Take();
    if (signals >= 0 && (ready[0].revents & POLLIN) != 0) {
      signalfd_siginfo info;
      if (::read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info) &&
          info.ssi_signo != SIGCHLD) {
        ::kill(child, static_cast<int>(info.ssi_signo));
      }
    }
  }
  if (signals >= 0) ::close(signals);
  out.Drain();
  err.Drain();
  return status;
}

}  // namespace

std::optional<TerminalSize> TerminalSizeOf(int fd) {
  winsize size{};
  if (::isatty(fd) != 1 || ::ioctl(fd, TIOCGWINSZ, &size) != 0) return std::nullopt;
  return TerminalSize{size.ws_col, size.ws_row};
}

int RunOnTerminal(const TerminalChannels& terminal, bool holdStandardOutput,
                  const std::function<int(const TerminalChannels&)>& work, std::string* error) {
  termios original{};
  if (::tcgetattr(terminal.input, &original) != 0) {
    *error = std::string("cannot set up the terminal: ") + std::strerror(errno);
    return -1;
  }
  int outPipe[2];
  int errPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0) {
    *error = std::string("cannot set up the terminal: ") + std::strerror(errno);
    return -1;
  }
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    *error = std::string("cannot set up the terminal: ") + std::strerror(errno);
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return -1;
  }
  // The child draws through its own descriptor of the terminal: its standard error
  // (and its standard output when that is the terminal) go to the pipes, and so do
  // those of any command it starts.
  const int screen = ::fcntl(terminal.output, F_DUPFD_CLOEXEC, 3);

  // Blocked before the child exists, so that none of them is lost; the child gets the
  // mask back as it was.
  sigset_t watched;
  sigemptyset(&watched);
  for (const int signal : {SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&watched, signal);
  sigset_t previous;
  ::sigprocmask(SIG_BLOCK, &watched, &previous);

  termios raw = original;
  MakeRaw(raw);
  ::tcsetattr(terminal.input, TCSAFLUSH, &raw);
  WriteAll(terminal.output, kTakeOver);
  std::fflush(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (holdStandardOutput) ::dup2(outPipe[1], STDOUT_FILENO);
    ::dup2(errPipe[1], STDERR_FILENO);
    for (const int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) ::close(fd);
    const int status = work(TerminalChannels{terminal.input, screen});
    std::fflush(nullptr);
    std::exit(status);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  HeldOutput out{outPipe[0], {}};
  HeldOutput err{errPipe[0], {}};
  int status = 0;
  if (child < 0) {
    *error = std::string("cannot start: ") + std::strerror(errno);
    out.Drain();
    err.Drain();
  } else {
    status = WatchChild(child, watched, out, err);
  }

  WriteAll(terminal.output, kGiveBack);
  ::tcsetattr(terminal.input, TCSAFLUSH, &original);
  if (screen >= 0) ::close(screen);
  WriteAll(STDOUT_FILENO, out.bytes);
  WriteAll(STDERR_FILENO, err.bytes);
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);

  if (child < 0) return -1;
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    // The child's end is passed on; a core file of this watcher would tell nothing.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return 128 + signal;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace corvex
