#pragma once

// The peak resident memory of a run of the program, for the tests that bound what an
// output format takes beside the plain listing.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace corvex::testing {

// Runs the program in `directory` with `args`, its output to /dev/null, and returns
// its peak resident set in KiB; -1 when it did not end with status 0.
inline long PeakResidentKib(const std::string& directory, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string program = CORVEX_BINARY;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

// A program of about `lines` lines, nearly all of them calls, so that every line
// carries a page reference.
inline std::string ManyCallsProgram(int lines) {
  std::string text = "PROGRAM Big;\r\nVAR k: INTEGER;\r\nPROCEDURE Step(VAR n: INTEGER);\r\nBEGIN\r\n"
                     "  n := n + 1\r\nEND;\r\nBEGIN\r\n  k := 0;\r\n";
  text.reserve(static_cast<std::size_t>(lines) * 48);
  for (int line = 0; line < lines; ++line) text += "  Step(k); IF k > 10 THEN BEGIN k := 0 END;\r\n";
  text += "END.\r\n";
  return text;
}

}  // namespace corvex::testing
