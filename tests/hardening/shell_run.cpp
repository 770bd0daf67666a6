/*
 * Runs shell scripts for the tests in throwaway directories and hands back their exit status and
 * output as bytes. Each run captures its output through files in a scratch directory of its own,
 * which must live until both have been read.
 */
#include "hardening/shell_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "support/shell.h"

namespace corvex::testing {
namespace fs = std::filesystem;

ShellResult RunShell(const fs::path& dir, const std::string& script, int seconds) {
  // Kept apart from `dir`, so a test that lists its directory's names doesn't find the capture
  // files there.
  const ScratchDir capture;
  const fs::path out = capture.path() / "out";
  const fs::path err = capture.path() / "err";
  const std::string command = "cd " + ShellQuoted(dir.string()) + " && CORVEX=" +
                              ShellQuoted(CORVEX_BINARY) + " SOURCE_DATE_EPOCH=0 timeout -k 5 " +
                              std::to_string(seconds) + " bash -c " + ShellQuoted(script) +
                              " </dev/null >" + ShellQuoted(out.string()) + " 2>" +
                              ShellQuoted(err.string());
  const int raw = std::system(command.c_str());
  ShellResult result;
  // A shell ended by a signal gives 128 plus its number, so signal 9 becomes 137.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  result.out = ReadFileBytes(out);
  result.err = ReadFileBytes(err);
  return result;
}

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "corvex-hardening-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in place.
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // Errors go here because an exception must not leave a destructor.
  std::error_code ignored;
  // Entries made unreadable by a test must be removable again.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
    // The iterator enters a directory only when advanced, so its permissions are restored first.
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

fs::path ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  const fs::path file = path_ / name;
  // The temporary stream closes with this statement, so the bytes are written out before the path
  // is returned.
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

std::string ScratchDir::Read(const std::string& name) const { return ReadFileBytes(path_ / name); }

}  // namespace corvex::testing
