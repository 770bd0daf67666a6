// The bash completion: it offers every option of `corvex --help` (and the --no-
// forms the program takes), the values of --cpi, and Pascal files for FILE.
// Each case sources scripts/completion/corvex.bash into a plain bash, fills the
// completion variables as bash would and prints what _corvex proposes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "packaging/packaging_support.h"

namespace corvex::packaging {
namespace {

namespace fs = std::filesystem;

const fs::path kCompletion = fs::path(CORVEX_SOURCE_DIR) / "scripts" / "completion" / "corvex.bash";

// Gives each test a folder of its own with a fixed set of files, so that the proposals can be
// compared as exact sets.
class Completion : public ::testing::Test {
 protected:
  // A skip here also keeps the test body from running, so the tests themselves need not ask for
  // bash.
  void SetUp() override {
    if (!HaveCommand("bash")) GTEST_SKIP() << "bash is not installed; completion not checked";
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    folder_ = fs::temp_directory_path() /
              ("corvex-completion-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "units");
    // The endings vary in case on purpose, and notes.txt and prog.lst are there to be left out
    // where only Pascal files are wanted.
    for (const char* name : {"prog.pas", "LIB.INC", "Main.Pas", "notes.txt", "prog.lst", "unit.pp", "old.p",
                             "proj.LPR", "form.dpr", "proj.lpi"}) {
      std::ofstream(folder_ / name) << "x\n";
    }
  }
  void TearDown() override {
    // TearDown runs after a skip as well, when folder_ is still empty. With the error code a
    // failed removal does not throw.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // The proposals for the command line `words`, the last word being completed.
  std::set<std::string> Complete(const std::vector<std::string>& words) {
    // Each word is quoted for the inner bash, and the finished script is quoted once more as a
    // single argument for the outer shell.
    std::string script = "cd " + ShellQuoted(folder_.string()) + " && source " +
                         ShellQuoted(kCompletion.string()) + " && COMP_WORDS=(";
    for (const std::string& word : words) script += ShellQuoted(word) + " ";
    // The index of the last word is the size less one, so `words` must not be empty; an empty last
    // word stands for a cursor after a space.
    script += ") && COMP_CWORD=" + std::to_string(words.size() - 1) +
              " && _corvex && printf '%s\\n' \"${COMPREPLY[@]}\"";
    // Without its startup files, bash has no completions or settings of the user that could alter
    // the result.
    const CommandResult run = RunCommand("bash --norc --noprofile -c " + ShellQuoted(script));
    EXPECT_EQ(run.status, 0) << run.output;
    std::set<std::string> proposals;
    std::size_t from = 0;
    for (std::size_t end; (end = run.output.find('\n', from)) != std::string::npos;
         from = end + 1) {
      // With no proposals printf still prints one empty line, which is dropped here, so the result
      // is an empty set. Being a set, it does not show order or repeats.
      if (end > from) proposals.insert(run.output.substr(from, end - from));
    }
    return proposals;
  }

  fs::path folder_;
};

using Proposals = std::set<std::string>;

TEST_F(Completion, OffersEveryOptionOfHelp) {
  const CommandResult help = RunCommand(ShellQuoted(CORVEX_BINARY) + " --help");
  ASSERT_EQ(help.status, 0);
  const OptionNames names = HelpOptions(help.output);
  // Guards the loops below, which would pass without checking anything if no options were read
  // from the help text.
  ASSERT_GE(names.longOptions.size(), 20u);

  std::set<std::string> offered;
  for (const std::string& proposal : Complete({"corvex", "-"})) {
    // Options that take a value are proposed with an equals sign, so --heap= is cut to --heap, the
    // form that the names from --help are compared in.
    offered.insert(proposal.substr(0, proposal.find('=')));
  }
  for (const std::string& option : names.longOptions) {
    EXPECT_EQ(offered.count(option), 1u) << option << " is not completed";
    // Dropping the two dashes turns --headings into --no-headings. The program itself is then
    // asked whether it takes that form, with --help added so that it has no file to list, and the
    // completion must agree in both directions.
    const std::string negated = "--no-" + option.substr(2);
    const bool accepted =
        RunCommand(ShellQuoted(CORVEX_BINARY) + " " + negated + " --help >/dev/null 2>&1").status ==
        0;
    EXPECT_EQ(offered.count(negated), accepted ? 1u : 0u) << negated;
  }
  for (const std::string& option : names.shortOptions) {
    EXPECT_EQ(offered.count(option), 1u) << option << " is not completed";
  }
  // The reverse check: an option that the completion offers but --help does not list fails. The
  // --no- forms are let through, as --help need not list them.
  for (const std::string& option : offered) {
    const bool known = names.longOptions.count(option) != 0 ||
                       names.shortOptions.count(option) != 0 || option.rfind("--no-", 0) == 0;
    EXPECT_TRUE(known) << "completes " << option << ", which --help does not list";
  }
}

TEST_F(Completion, CompletesOptionsAndTheirValues) {
  struct Case {
    std::vector<std::string> words;
    Proposals expected;
  };
  const std::vector<Case> cases = {
      {{"corvex", "--he"}, {"--headings", "--heap=", "--help"}},
      {{"corvex", "--le"}, {"--level-limit="}},
      {{"corvex", "--no-s"}, {"--no-structure"}},
      // "=" splits the word as bash's default word breaks do...
      {{"corvex", "--cpi", "=", ""}, {"10", "12", "17"}},
      {{"corvex", "--cpi", "=", "1"}, {"10", "12", "17"}},
      {{"corvex", "--cpi", "=", "17"}, {"17"}},
      {{"corvex", "--cpi", "="}, {"10", "12", "17"}},
      // ...and the whole word arrives when "=" is not among them.
      {{"corvex", "--cpi=1"}, {"--cpi=10", "--cpi=12", "--cpi=17"}},
      {{"corvex", "--start-page", "=", ""}, {}},
      {{"corvex", "--output", "=", "notes"}, {"notes.txt"}},
      {{"corvex", "--output=prog."}, {"--output=prog.pas", "--output=prog.lst"}},
      // fpc's search paths take a folder, as -I does.
      {{"corvex", "-Fi", "u"}, {"units"}},
      {{"corvex", "-Fu", "u"}, {"units"}},
  };
  for (const Case& c : cases) {
    // The joined words serve only to tell in a failure message which case it was.
    std::string line;
    for (const std::string& word : c.words) line += word + " ";
    EXPECT_EQ(Complete(c.words), c.expected) << line;
  }
}

TEST_F(Completion, CompletesPascalFilesForFileAndAnyFileForOutput) {
  // The folder units is among the Pascal proposals because a file may lie inside it. LIB.INC and
  // proj.LPR show that the case of an ending does not matter.
  const Proposals pascal = {"prog.pas", "LIB.INC", "Main.Pas", "unit.pp", "old.p",
                            "proj.LPR", "form.dpr", "proj.lpi", "units"};
  const Proposals any = {"prog.pas", "LIB.INC", "Main.Pas", "notes.txt", "prog.lst", "unit.pp",
                         "old.p", "proj.LPR", "form.dpr", "proj.lpi", "units"};
  EXPECT_EQ(Complete({"corvex", ""}), pascal);
  EXPECT_EQ(Complete({"corvex", "--batch", "--flow", ""}), pascal);
  EXPECT_EQ(Complete({"corvex", "pro"}), (Proposals{"prog.pas", "proj.LPR", "proj.lpi"}));
  EXPECT_EQ(Complete({"corvex", "-o", ""}), any);
  EXPECT_EQ(Complete({"corvex", "--output", "prog.l"}), Proposals{"prog.lst"});
  // Once -o has its value, the next word is a source file again, so the proposals go back to
  // Pascal files.
  EXPECT_EQ(Complete({"corvex", "-o", "out.lst", ""}), pascal);
  // After "--" a word that starts with "-" is a file name too.
  std::ofstream(folder_ / "-odd.pas") << "x\n";
  // The odd file is made only now, because the sets expected above do not hold it. Without the
  // "--", -o would be read as the option.
  EXPECT_EQ(Complete({"corvex", "--", "-o"}), Proposals{"-odd.pas"});
}

}  // namespace
}  // namespace corvex::packaging

namespace corvex::packaging {
namespace {

// The zsh and fish completions name every long option of --help and every kind of
// Pascal file (neither shell need be installed to read them).
TEST(OtherShells, CompleteEveryOptionAndPascalFile) {
  const CommandResult help = RunCommand(ShellQuoted(CORVEX_BINARY) + " --help");
  ASSERT_EQ(help.status, 0);
  const OptionNames names = HelpOptions(help.output);
  for (const char* file : {"corvex.zsh", "corvex.fish"}) {
    const std::string text = ReadFileBytes(fs::path(CORVEX_SOURCE_DIR) / "scripts" / "completion" / file);
    ASSERT_FALSE(text.empty()) << file;
    for (const std::string& option : names.longOptions) {
      const std::string name = option.substr(2);
      // These are the spellings in which the two scripts may name an option. The character
      // required after the name keeps a longer option that starts the same way from counting as
      // this one.
      const bool named = text.find("--" + name + "[") != std::string::npos ||
                         text.find("--" + name + "=") != std::string::npos ||
                         text.find("--" + name + "}") != std::string::npos ||
                         text.find("-l " + name + " ") != std::string::npos ||
                         text.find(" " + name + " ") != std::string::npos ||
                         text.find(" " + name + ";") != std::string::npos ||
                         text.find(" " + name + "\n") != std::string::npos;
      EXPECT_TRUE(named) << file << " does not complete " << option;
    }
    for (const char* pascal : {"pas", "pp", "p", "inc", "lpr", "dpr", "lpi"}) {
      // An ending counts as a pattern of its own, closed by a quote, or as a member of a list such
      // as (pas|pp|p). The marks on both sides matter for p, which would otherwise be found inside
      // pas.
      EXPECT_TRUE(text.find(std::string("*.") + pascal + "'") != std::string::npos ||
                  text.find(std::string("|") + pascal + "|") != std::string::npos ||
                  text.find(std::string("(") + pascal + "|") != std::string::npos ||
                  text.find(std::string("|") + pascal + ")") != std::string::npos)
          << file << " does not complete *." << pascal;
    }
  }
}

}  // namespace
}  // namespace corvex::packaging
