#pragma once

#include <filesystem>
#include <string>

namespace corvex::testing {

// The result of a shell script run with a time limit.
struct ShellResult {
  int status = -1;  // the script's exit status; 124 when the time limit ended it
  std::string out;
  std::string err;
};

// Runs `script` with bash in `dir`, standard input from /dev/null, SOURCE_DATE_EPOCH
// set to 0 and $CORVEX naming the corvex program, killed after `seconds`.
ShellResult RunShell(const std::filesystem::path& dir, const std::string& script, int seconds = 30);

// A fresh empty directory, removed with everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes a file below the directory and returns its path.
  std::filesystem::path Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace corvex::testing
