#pragma once

// Runs the built corvex program as a child process in a scratch directory, for the
// tests of what the real machine does: files, pipes, the printer command, exit codes.

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/files.h"

namespace corvex::testing {

struct BinaryResult {
  bool started = false;
  bool timedOut = false;
  int status = -1;  // exit status when the program exited
  int signal = 0;   // the signal that ended it, 0 when it exited
  std::string out;  // standard output (empty when its reader was closed)
  std::string err;  // standard error
};

struct BinaryRun {
  std::vector<std::string> args;  // after the program name
  std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "SOURCE_DATE_EPOCH=0"};
  std::string directory;            // the working directory
  std::string standardInput;        // a file to read as standard input (else /dev/null)
  bool closedStdout = false;        // standard output is a pipe nobody reads
  bool asUnprivilegedUser = false;  // drop to uid/gid 65534 when started as root
  int timeoutSeconds = 30;
};

// A scratch directory that is removed again; others may read and enter it.
struct ScratchDirectory {
  std::filesystem::path path;
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvex-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
    ::chmod(path.c_str(), 0755);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  std::string operator/(const std::string& name) const { return (path / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream file(path / name, std::ios::binary);
    file << bytes;
  }
  std::string Read(const std::string& name) const { return ReadFileBytes(path / name); }
  bool Has(const std::string& name) const { return std::filesystem::exists(path / name); }
};

inline BinaryResult RunCorvex(const BinaryRun& run) {
  BinaryResult result;
  int outPipe[2], errPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0) return result;
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return result;
  }
  if (run.closedStdout) {
    ::close(outPipe[0]);  // before the child exists: no reader ever
    outPipe[0] = -1;
  }

  std::vector<std::string> argStrings = {CORVEX_BINARY};
  argStrings.insert(argStrings.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv, envp;
  for (auto& arg : argStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = run.environment;
  for (auto& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const pid_t child = ::fork();
  if (child < 0) return result;
  if (child == 0) {
    // A session of its own: no controlling terminal, whatever terminal the tests run
    // on, and a process group that a timeout ends whole.
    ::setsid();
    ::signal(SIGPIPE, SIG_DFL);  // as a shell would start it
    const int nullInput =
        ::open(run.standardInput.empty() ? "/dev/null" : run.standardInput.c_str(), O_RDONLY);
    ::dup2(nullInput, STDIN_FILENO);
    ::dup2(outPipe[1], STDOUT_FILENO);
    ::dup2(errPipe[1], STDERR_FILENO);
    if (!run.directory.empty() && ::chdir(run.directory.c_str()) != 0) ::_exit(126);
    if (run.asUnprivilegedUser && ::geteuid() == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
        ::_exit(126);
      }
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  result.started = true;
  ::close(outPipe[1]);
  ::close(errPipe[1]);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(run.timeoutSeconds);
  int open = (outPipe[0] >= 0 ? 1 : 0) + 1;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      break;
    }
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    if (::poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char buffer[65536];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(got));
      } else {
        ::close(fds[i].fd);
        (i == 0 ? outPipe[0] : errPipe[0]) = -1;
        --open;
      }
    }
  }
  if (result.timedOut) ::kill(-child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) break;
  }
  if (outPipe[0] >= 0) ::close(outPipe[0]);
  if (errPipe[0] >= 0) ::close(errPipe[0]);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace corvex::testing
