#pragma once

// Helpers for the tests that check the files shipped beside the program (the
// manual page and the shell completion) against the program's own --help.

#include <regex>
#include <set>
#include <string>

#include "support/shell.h"

namespace corvex::packaging {

using testing::CommandResult;
using testing::HaveCommand;
using testing::ReadFileBytes;
using testing::RunCommand;
using testing::ShellQuoted;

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
