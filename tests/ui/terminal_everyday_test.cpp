// The everyday runs on a real terminal: the menu on 80x24, its keys that end it and
// open help, a long name and the name derived from ./name, and the runs that need no
// menu because an output was named or standard output is a pipe.
#include <gtest/gtest.h>

#include <string>

#include "ui/terminal_run.h"
#include "version.h"

namespace corvex {
namespace {

using namespace corvex::testing;

TEST_F(TerminalRun, TheMenuWorksOn80x24) {
  Terminal terminal(dir_, 80, 24);
  terminal.Command(RunLine("./tiny.pas"));
  // The form's row 23 shows on row 22: the empty half of the title band is left out.
  ASSERT_TRUE(terminal.WaitForRow(22, "            Command >"));
  EXPECT_EQ(terminal.Row(1), std::string("              Pascal Program Corvex   Version ") + kVersion);
  EXPECT_EQ(terminal.Row(3), "  File to list <./tiny.pas               >");
  // F1 opens the main menu help; its last row, row 25 of the form, is on row 24.
  terminal.Keys("F1");
  ASSERT_TRUE(terminal.WaitForRow(14, "Main menu options:"));
  EXPECT_EQ(terminal.Row(24), "        Press any key to continue ...");
  terminal.Keys("x");
  ASSERT_TRUE(terminal.WaitForRow(14, "  hilite reserved words"));
  // List to disk: ./tiny.pas gives tiny.LST; the run ends naming the file written.
  terminal.Keys("e Enter Enter y C-a");
  ASSERT_TRUE(terminal.WaitForRow(19, " Options:   Edit"));
  EXPECT_EQ(terminal.Row(7), "  list to disk ?         (Yes)  <tiny.LST                 >");
  terminal.Keys("p");
  ASSERT_TRUE(terminal.WaitForText("exit=0"));
  EXPECT_TRUE(terminal.WaitForText("corvex: listed ./tiny.pas to tiny.LST"));
  ExpectRestored(terminal);
  EXPECT_NE(ReadFileBytes(dir_ / "tiny.LST").find("PROGRAM Tiny;"), std::string::npos);
}

TEST_F(TerminalRun, EscAndCtrlCAtThePromptEndTheProgramAsQDoes) {
  Terminal terminal(dir_, 80, 24);
  for (const char* key : {"Escape", "C-c", "q"}) {
    fs::remove(dir_ / "after.txt");
    terminal.Command("clear; " + RunLine("tiny.pas"));
    ASSERT_TRUE(terminal.WaitForRow(22, "            Command >")) << key;
    terminal.Keys(key);
    ASSERT_TRUE(terminal.WaitForText("exit=0")) << key;
    ExpectRestored(terminal);
  }
}

// A name longer than the field is kept whole: the field shows its end behind a mark,
// and the file is found.
TEST_F(TerminalRun, ALongFileNameIsKeptWhole) {
  const std::string folder = "a-folder-with-a-long-name/and-another-one";
  fs::create_directories(dir_ / folder);
  fs::copy_file(dir_ / "tiny.pas", dir_ / folder / "tiny.pas");
  Terminal terminal(dir_, 80, 25);
  terminal.Command(RunLine("--menu -o out.lst " + folder + "/tiny.pas"));
  ASSERT_TRUE(terminal.WaitForRow(23, "            Command >"));
  EXPECT_EQ(terminal.Row(4), "  File to list <\u00ab" + (folder + "/tiny.pas").substr(folder.size() + 9 - 24) + ">");
  terminal.Keys("p");
  ASSERT_TRUE(terminal.WaitForText("exit=0"));
  ExpectRestored(terminal);
  EXPECT_NE(ReadFileBytes(dir_ / "out.lst").find("PROGRAM Tiny;"), std::string::npos);
}

// On a terminal a named output is a batch run; standard output into a pipe gets the
// listing as text, and nothing waits for a key.
TEST_F(TerminalRun, ANamedOutputOrAPipeNeedsNoMenu) {
  Terminal terminal(dir_, 80, 25);
  terminal.Command(RunLine("-o out.lst tiny.pas"));
  ASSERT_TRUE(terminal.WaitForText("exit=0"));
  EXPECT_EQ(ReadFileBytes(dir_ / "out.lst").substr(0, 2), "\x1b\x40");
  terminal.Command("clear; " + RunLine("--hilite tiny.pas | cat > piped.txt"));
  ASSERT_TRUE(terminal.WaitForText("exit=0"));
  const std::string text = ReadFileBytes(dir_ / "piped.txt");
  EXPECT_NE(text.find("\u250c\u2500\u2500 BEGIN\n"), std::string::npos) << text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  ExpectRestored(terminal);
}

// The demo shows its listing in the pager, as text, and says where the PDF and the
// HTML page went.
TEST_F(TerminalRun, TheDemoPagesItsListing) {
  Terminal terminal(dir_, 100, 30);
  terminal.Command("cd " + ShellQuoted(CORVEX_SOURCE_DIR) + " && CORVEX=" + ShellQuoted(kBinary) +
                   " CORVEX_DEMO_DIR=" + ShellQuoted(dir_.string()) + " PAGER=" +
                   ShellQuoted("cat > " + (dir_ / "paged.txt").string()) + " scripts/demo; echo exit=$?");
  ASSERT_TRUE(terminal.WaitForText("exit=0"));
  EXPECT_TRUE(terminal.WaitForText("demo: wrote " + (dir_ / "inventory.html").string()));
  EXPECT_TRUE(fs::exists(dir_ / "inventory.html"));
  const std::string text = ReadFileBytes(dir_ / "paged.txt");
  EXPECT_NE(text.find("Listing File : inventory.pas\n"), std::string::npos) << text.substr(0, 400);
  EXPECT_NE(text.find("\u250c\u2500\u2500 BEGIN"), std::string::npos);
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace corvex
