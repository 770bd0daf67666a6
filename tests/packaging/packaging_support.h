#pragma once

// Helpers for the tests that check the files shipped beside the program (the
// manual page and the shell completion) against the program's own --help.

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace corvex::packaging {

struct CommandResult {
  int status = -1;  // exit status, or -1 when the command did not end normally
  std::string output;
};

// Runs a shell command and gathers its standard output.
inline CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    result.output.append(buffer, n);
  }
  const int raw = ::pclose(pipe);
  if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
  return result;
}

// Puts a text in single quotes for the shell.
inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  return quoted + "'";
}

inline bool HaveCommand(const std::string& name) {
  return RunCommand("command -v " + name + " >/dev/null 2>&1").status == 0;
}

inline std::string ReadTextFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The long options that a text names, without any "=VALUE" ("--cpi=N" gives
// "--cpi"); placeholders such as "--NAME" are not options.
inline std::set<std::string> LongOptionsIn(const std::string& text) {
  std::set<std::string> options;
  static const std::regex longOption(
      R"((^|[^A-Za-z0-9-])(--[a-z][a-z0-9-]*[a-z0-9])(?![A-Za-z0-9-]))");
  for (std::sregex_iterator it(text.begin(), text.end(), longOption), end; it != end; ++it) {
    options.insert((*it)[2].str());
  }
  return options;
}

// True when the text holds the option as a word of its own.
inline bool NamesOption(const std::string& text, const std::string& option) {
  return std::regex_search(text, std::regex("(^|[^A-Za-z0-9-])" + option + "([^A-Za-z0-9-]|$)"));
}

struct OptionNames {
  std::set<std::string> longOptions;
  std::set<std::string> shortOptions;
};

// The options that `corvex --help` lists: long options anywhere in the text, short
// ones where a line of the option list begins with them ("  -b, --batch").
inline OptionNames HelpOptions(const std::string& helpText) {
  OptionNames names;
  names.longOptions = LongOptionsIn(helpText);
  static const std::regex shortOption(R"((^|\n) +(-[A-Za-z]),)");
  for (std::sregex_iterator it(helpText.begin(), helpText.end(), shortOption), end; it != end;
       ++it) {
    names.shortOptions.insert((*it)[2].str());
  }
  return names;
}

// The manual page's source as plain text: "\-" becomes "-", font changes and
// other one-letter escapes are dropped.
inline std::string ManualText(const std::string& source) {
  std::string text = std::regex_replace(source, std::regex(R"(\\-)"), "-");
  text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
  text = std::regex_replace(text, std::regex(R"(\\&)"), "");
  return text;
}

}  // namespace corvex::packaging
