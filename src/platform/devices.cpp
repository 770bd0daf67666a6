// Standard output, the printer command and standard error as the real devices of a
// run, the terminal text filter, and the in-memory devices.
#include "platform/devices.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/fd_write.h"
#include "text/invisible_format.h"

extern char** environ;

namespace corvex {
namespace {

class StdoutSink : public ByteSink {
 public:
  // A raw sink passes the bytes as they are, also to a terminal.
  StdoutSink(const std::string& hiliteOn, const std::string& hiliteOff, bool utf8, bool raw = false)
      : terminal_(!raw && ::isatty(STDOUT_FILENO) == 1), filter_(hiliteOn, hiliteOff, utf8) {}

 protected:
  int Emit(std::string_view bytes) override {
    if (terminal_) {
      std::string text;
      filter_.Translate(bytes, &text);
      return Result(WriteAll(STDOUT_FILENO, text));
    }
    return Result(WriteAll(STDOUT_FILENO, bytes));
  }
  int CloseDevice() override {
    if (!terminal_ || error() != 0) return 0;
    std::string text;
    filter_.Finish(&text);
    return text.empty() ? 0 : Result(WriteAll(STDOUT_FILENO, text));
  }

 private:
  int Result(int err) {
    if (err == 0) return 0;
    if (err == EPIPE) return io_error::kReaderStopped;
    NoteFailure(std::string("standard output: ") + std::strerror(err));
    return io_error::kDiskWrite;
  }

  bool terminal_;
  TerminalTextFilter filter_;
};

// The exit status the shell gives when it finds no such command, and what is said then.
constexpr int kCommandNotFound = 127;
constexpr const char* kPrinterNotFound =
    "not found; set CORVEX_PRINTER, or list with -o FILE or --screen";

class PrinterSink : public ByteSink {
 public:
  PrinterSink(int fd, pid_t child, std::string command)
      : fd_(fd), child_(child), command_(std::move(command)) {}
  ~PrinterSink() override { Close(); }
  PrinterSink(const PrinterSink&) = delete;
  PrinterSink& operator=(const PrinterSink&) = delete;

 protected:
  // A failed write is told by the command's end, which CloseDevice waits for.
  int Emit(std::string_view bytes) override {
    return WriteAll(fd_, bytes) == 0 ? 0 : io_error::kDeviceWrite;
  }
  int CloseDevice() override {
    // Bytes still in the pipe once the command has ended were never taken: a command
    // that reads nothing or closes its input has not printed the listing, even when it
    // exits with success. So the pipe is closed only when it has been drained.
    for (;;) {
      int unread = 0;
      if (::ioctl(fd_, FIONREAD, &unread) != 0 || unread == 0) break;
      int status = 0;
      const pid_t done = ::waitpid(child_, &status, WNOHANG);
      if (done == child_ || (done < 0 && errno != EINTR)) {
        ::close(fd_);
        if (done == child_) NoteEnd(status);
        NoteFailure(Named() + " did not take the whole listing");
        return io_error::kDeviceWrite;
      }
      ::poll(nullptr, 0, 10);
    }
    ::close(fd_);
    int status = 0;
    while (::waitpid(child_, &status, 0) < 0) {
      if (errno != EINTR) return io_error::kDeviceWrite;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      if (error() != 0) NoteFailure(Named() + " did not take the whole listing");
      return 0;
    }
    NoteEnd(status);
    return io_error::kDeviceWrite;
  }

 private:
  std::string Named() const { return "printer command '" + command_ + "'"; }
  // Says how the command ended when that was no success.
  void NoteEnd(int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCommandNotFound) {
      NoteFailure(Named() + " " + kPrinterNotFound);
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      NoteFailure(Named() + " failed with exit status " + std::to_string(WEXITSTATUS(status)));
    } else if (WIFSIGNALED(status)) {
      NoteFailure(Named() + " was ended by signal " + std::to_string(WTERMSIG(status)));
    }
  }

  int fd_;
  pid_t child_;
  std::string command_;
};

}  // namespace

bool TerminalTextFilter::StartsACode(const std::string& bytes) const {
  return (!hiliteOn_.empty() && hiliteOn_.compare(0, bytes.size(), bytes) == 0) ||
         (!hiliteOff_.empty() && hiliteOff_.compare(0, bytes.size(), bytes) == 0);
}

void TerminalTextFilter::Plain(unsigned char c, std::string* out) {
  if (utf8_ && state_ == 0 && (c >= 0x80 || !pending_.empty())) {
    // A character of two to four bytes shows when it is whole and no control code.
    if ((c & 0xC0) != 0x80 || pending_.empty()) {
      if (!pending_.empty()) out->append("\xef\xbf\xbd");  // a cut character
      pending_.clear();
      if (c >= 0x80) {
        pending_.push_back(static_cast<char>(c));
        return;
      }
    } else {
      pending_.push_back(static_cast<char>(c));
      const auto first = static_cast<unsigned char>(pending_[0]);
      const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
      if (pending_.size() < length) return;
      const bool control = first == 0xC2 && static_cast<unsigned char>(pending_[1]) < 0xA0;
      if (const char32_t hidden = InvisibleFormatAt(pending_, 0); hidden != 0) {
        // Shown by its name, in reverse video, so that it cannot reorder or hide text.
        out->append("\x1b[7m");
        AppendCodeName(*out, hidden);
        out->append("\x1b[27m");
      } else {
        out->append(control ? std::string_view("\xef\xbf\xbd") : std::string_view(pending_));
      }
      pending_.clear();
      return;
    }
  }
  if (state_ == 2) {
    state_ = 0;
    return;
  }
  if (state_ == 1) {
    state_ = 0;
    if (c == 'l' || c == 'm') {
      out->append(c == 'l' ? "\x1b[4m" : "\x1b[24m");
      underline_ = c == 'l';
      state_ = 2;
      return;
    }
    out->append(Cp437Glyph(27));
  }
  if (c == 27) {
    state_ = 1;
  } else if (c == '\r' || c == '\n' || (c >= 32 && c < 127)) {
    out->push_back(static_cast<char>(c));
  } else {
    out->append(Cp437Glyph(c));
  }
}

void TerminalTextFilter::Translate(std::string_view bytes, std::string* out) {
  out->reserve(out->size() + bytes.size() * 2);
  if (underline_) out->append("\x1b[4m");
  if (bold_) out->append("\x1b[1m");
  const bool codes = !hiliteOn_.empty() || !hiliteOff_.empty();
  for (const char raw : bytes) {
    const auto c = static_cast<unsigned char>(raw);
    if (!codes || (state_ != 0 && held_.empty())) {
      Plain(c, out);
      continue;
    }
    held_.push_back(raw);
    // The held bytes are a hilite code, its start, or no code: then the first of them
    // is shown and the rest looked at again.
    while (!held_.empty()) {
      if (held_ == hiliteOn_ || held_ == hiliteOff_) {
        bold_ = held_ == hiliteOn_;
        out->append(bold_ ? "\x1b[1m" : "\x1b[22m");
        held_.clear();
      } else if (state_ == 0 && StartsACode(held_)) {
        break;
      } else {
        Plain(static_cast<unsigned char>(held_[0]), out);
        held_.erase(0, 1);
      }
    }
  }
  if (underline_) out->append("\x1b[24m");
  if (bold_) out->append("\x1b[22m");
}

void TerminalTextFilter::Finish(std::string* out) {
  for (const char c : held_) Plain(static_cast<unsigned char>(c), out);
  held_.clear();
}

std::unique_ptr<ByteSink> RealDevices::OpenScreen() {
  return std::make_unique<StdoutSink>(hiliteOn_, hiliteOff_, utf8_);
}

std::unique_ptr<ByteSink> RealDevices::OpenStandardOutput() {
  return std::make_unique<StdoutSink>(hiliteOn_, hiliteOff_, utf8_, true);
}

bool RealDevices::ScreenTakesText() { return ::isatty(STDOUT_FILENO) != 1; }

namespace {

// Whether a program of that name is an executable file in a folder of PATH, as the
// shell would find it.
bool FoundOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = folders.find(':', start);
    std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos
                                                                        : end - start);
    if (folder.empty()) folder = ".";
    const std::string candidate = folder + "/" + program;
    struct stat info {};
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return true;
    }
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

}  // namespace

std::unique_ptr<ByteSink> RealDevices::OpenPrinter(int* error) {
  *error = 0;
  const std::string printerCommand =
      !printerCommand_.empty() ? printerCommand_
      : printerTakesPdf_       ? std::string(kDefaultPdfPrinterCommand)
                               : std::string(kDefaultPrinterCommand);
  // Without lp the shell would only say "lp: not found"; the listing is not begun,
  // and the message says what to do instead.
  if ((printerCommand == kDefaultPrinterCommand || printerCommand == kDefaultPdfPrinterCommand) &&
      !FoundOnPath(kDefaultPrinterProgram)) {
    ErrorLine("corvex: printer command '" + printerCommand + "' " + kPrinterNotFound);
    *error = io_error::kDeviceWrite;
    return nullptr;
  }
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    *error = io_error::kDeviceWrite;
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
  const char* shell = "/bin/sh";
  char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                        const_cast<char*>(printerCommand.c_str()), nullptr};
  // The command starts with the default action for SIGPIPE, which this program
  // ignores for itself.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  const int spawned = ::posix_spawn(&child, shell, &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[0]);
  if (spawned != 0) {
    ::close(pipeEnds[1]);
    *error = io_error::kDeviceWrite;
    return nullptr;
  }
  return std::make_unique<PrinterSink>(pipeEnds[1], child, printerCommand);
}

void RealDevices::ErrorLine(std::string_view text) {
  std::string line(text);
  line.push_back('\n');
  WriteAll(STDERR_FILENO, line);
}

std::optional<FileId> RealDevices::ScreenFile() {
  struct stat info {};
  if (::fstat(STDOUT_FILENO, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::unique_ptr<ByteSink> MemoryDevices::OpenScreen() {
  return std::make_unique<MemorySink>(&screenBytes);
}

std::unique_ptr<ByteSink> MemoryDevices::OpenPrinter(int* error) {
  *error = printerOpenError;
  if (printerOpenError != 0) return nullptr;
  return std::make_unique<MemorySink>(&printerBytes);
}

}  // namespace corvex
