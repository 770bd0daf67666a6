// The manual page: groff finds nothing to warn about, it documents every option
// that `corvex --help` lists and no option that the program lacks, and the copy
// that the build installs carries the version that `corvex --version` prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "packaging/packaging_support.h"

namespace corvex::packaging {
namespace {

namespace fs = std::filesystem;

const fs::path kSourcePage = fs::path(CORVEX_SOURCE_DIR) / "docs" / "corvex.1";
const fs::path kInstalledPage = CORVEX_MAN_PAGE;

// Only the program's path is quoted. The arguments reach the shell as they stand, so a caller can
// add redirections to them.
std::string Corvex(const std::string& arguments) {
  return ShellQuoted(CORVEX_BINARY) + " " + arguments;
}

std::string HelpText() {
  const CommandResult help = RunCommand(Corvex("--help"));
  // A failed run is recorded but its output is still returned, since ASSERT_ macros cannot be used
  // in a function that returns a value.
  EXPECT_EQ(help.status, 0);
  return help.output;
}

// Whether the program takes the option (a Yes/No switch needs no value).
bool ProgramAccepts(const std::string& option) {
  // The --help behind the option lets an accepted one end with status 0 without needing an input
  // file.
  return RunCommand(Corvex(option + " --help >/dev/null 2>&1")).status == 0;
}

// Counts the newlines in the common prefix, from 1: "a\nb" and "a\nc" give 2. If one text is the
// start of the other, the result is the line where the shorter one ends.
int FirstDifferentLine(const std::string& a, const std::string& b) {
  int line = 1;
  for (std::size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i) {
    if (a[i] == '\n') ++line;
  }
  return line;
}

TEST(ManualPage, GroffFindsNothingToWarnAbout) {
  if (!HaveCommand("groff")) GTEST_SKIP() << "groff is not installed; manual page not checked";
  for (const fs::path& page : {kSourcePage, kInstalledPage}) {
    ASSERT_TRUE(fs::is_regular_file(page)) << page;
    for (const char* device : {"", " -Tutf8"}) {
      // -z suppresses the formatted page and 2>&1 captures the warnings, so any output at all is a
      // complaint.
      const CommandResult run =
          RunCommand(std::string("groff -ww -man -z") + device + " " + ShellQuoted(page) + " 2>&1");
      EXPECT_EQ(run.status, 0) << page << device;
      EXPECT_EQ(run.output, "") << page << device;
    }
  }
}

TEST(ManualPage, DocumentsEveryOptionOfHelp) {
  const OptionNames help = HelpOptions(HelpText());
  // Without these minimums, an option list that no longer parses would leave the loops below empty
  // and the test would pass.
  ASSERT_GE(help.longOptions.size(), 20u) << "the option list of --help was not found";
  ASSERT_GE(help.shortOptions.size(), 5u);
  const std::string manual = ManualText(ReadFileBytes(kSourcePage));
  for (const std::string& option : help.longOptions) {
    EXPECT_TRUE(NamesOption(manual, option)) << option << " is missing from the manual";
    // "--batch" becomes "--no-batch". The program itself is asked whether it takes that form, so
    // --help need not list it.
    const std::string negated = "--no-" + option.substr(2);
    if (ProgramAccepts(negated)) {
      EXPECT_TRUE(NamesOption(manual, negated)) << negated << " is missing from the manual";
    }
  }
  for (const std::string& option : help.shortOptions) {
    EXPECT_TRUE(NamesOption(manual, option)) << option << " is missing from the manual";
  }
}

TEST(ManualPage, DocumentsNoOptionTheProgramLacks) {
  const OptionNames help = HelpOptions(HelpText());
  const std::string manual = ManualText(ReadFileBytes(kSourcePage));
  for (const std::string& option : LongOptionsIn(manual)) {
    if (help.longOptions.count(option) != 0) continue;
    // The prefix is tested first, so the program runs only for "--no-" names.
    EXPECT_TRUE(option.rfind("--no-", 0) == 0 && ProgramAccepts(option))
        << "the manual names " << option << ", which corvex does not take";
  }
}

TEST(ManualPage, InstalledCopyCarriesTheVersion) {
  const CommandResult version = RunCommand(Corvex("--version"));
  ASSERT_EQ(version.status, 0);
  ASSERT_FALSE(version.output.empty());
  const std::string printed = version.output.substr(0, version.output.find('\n'));
  ASSERT_EQ(printed.rfind("corvex ", 0), 0u) << printed;

  const std::string source = ReadFileBytes(kSourcePage);
  const std::string installed = ReadFileBytes(kInstalledPage);
  // The leading newline ties the match to the start of a line.
  const std::string sourceTitle = "\n.TH CORVEX 1 \"\" \"corvex\" ";
  const std::string installedTitle = "\n.TH CORVEX 1 \"\" \"" + printed + "\" ";
  // This must hold before the replace below, which would throw on npos.
  ASSERT_NE(source.find(sourceTitle), std::string::npos);
  ASSERT_NE(installed.find(installedTitle), std::string::npos) << "expected " << printed;
  std::string expected = source;
  expected.replace(source.find(sourceTitle), sourceTitle.size(), installedTitle);
  // Comparing inside EXPECT_TRUE keeps both whole pages out of the failure message.
  EXPECT_TRUE(installed == expected)
      << "the installed page differs from docs/corvex.1 in line "
      << FirstDifferentLine(installed, expected) << "; build again to regenerate it";
}

}  // namespace
}  // namespace corvex::packaging
