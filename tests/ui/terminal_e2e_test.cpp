// The real program driven in a real terminal (see ui/terminal_run.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/terminal_run.h"
#include "version.h"

namespace corvex {
namespace {

using namespace corvex::testing;

TEST_F(TerminalRun, FormHelpEditingAndAListingToDisk) {
  Terminal terminal(dir_, 80, 25);
  terminal.Command(RunLine("tiny.pas"));
  ASSERT_TRUE(terminal.WaitForRow(23, "            Command >"));
  EXPECT_EQ(terminal.Format("#{alternate_on}"), "1");
  const std::vector<std::string> form = terminal.Screen();
  EXPECT_EQ(form[0], std::string("              Pascal Program Corvex   Version ") + corvex::kVersion);
  EXPECT_EQ(form[3], "  File to list <tiny.pas                 >");
  EXPECT_EQ(form[6], "  include Headings ?     (Yes)");
  EXPECT_EQ(form[13], "  Char Per Inch<10,12,17>: 17         as upper case  (Yes)");
  EXPECT_EQ(form[15], "  Printer type :     ProPrinter   Show Structure?    (Yes)");
  EXPECT_EQ(form[19], " Options:   Edit      Print      Alt-Help");
  EXPECT_EQ(form[20], "            Quit      Dir");
  // The title band is on brown (ANSI yellow, 43), the values on light grey (47).
  EXPECT_NE(terminal.ColouredRow(1).find("43m"), std::string::npos);
  EXPECT_NE(terminal.ColouredRow(4).find("47mtiny.pas"), std::string::npos);

  // The main menu help, closed by any key.
  terminal.Keys("M-h");
  ASSERT_TRUE(terminal.WaitForRow(15, "Main menu options:"));
  EXPECT_EQ(terminal.Row(25), "        Press any key to continue ...");
  terminal.Keys("x");
  ASSERT_TRUE(terminal.WaitForRow(15, "  hilite reserved words"));

  // Edit: field 1 kept, help on field 2, paged to the disk page, closed with Esc.
  terminal.Keys("e Enter M-h");
  ASSERT_TRUE(terminal.WaitForRow(4, "         Help        ( headings )"));
  terminal.Keys("PgDn");
  ASSERT_TRUE(terminal.WaitForRow(4, "         Help        ( List to disk )"));
  terminal.Keys("Escape");
  ASSERT_TRUE(terminal.WaitForRow(4, "  File to list <tiny.pas"));
  // Headings off, list to disk on, a file name, ^A, then Print.
  terminal.Keys("n y");
  terminal.Tmux("send-keys -t s -l out.lst");
  terminal.Keys("C-a");
  ASSERT_TRUE(terminal.WaitForRow(20, " Options:   Edit"));
  EXPECT_EQ(terminal.Row(7), "  include Headings ?     (No )");
  // The disk file name keeps its brackets after it was edited.
  EXPECT_EQ(terminal.Row(8), "  list to disk ?         (Yes)  <out.lst                  >");
  terminal.Keys("p");
  ASSERT_TRUE(terminal.WaitForText("exit=0"));
  ExpectRestored(terminal);

  // The disk file holds what a batch run with the same options writes.
  ASSERT_EQ(RunBatch("--batch --no-headings -o batch.lst tiny.pas").status, 0);
  const std::string listing = ReadFileBytes(dir_ / "out.lst");
  EXPECT_NE(listing.find("PROGRAM Tiny;"), std::string::npos);
  EXPECT_EQ(listing, ReadFileBytes(dir_ / "batch.lst"));
}

TEST_F(TerminalRun, ScreenListingPausedAndEndedWithCtrlC) {
  {
    std::ofstream long_program(dir_ / "long.pas", std::ios::binary);
    long_program << "PROGRAM Long;\nBEGIN\n";
    for (int i = 0; i < 5000; ++i) long_program << "  WRITELN(" << i << ");\n";
    long_program << "END.\n";
  }
  Terminal terminal(dir_, 80, 25);
  terminal.Command(RunLine("--screen long.pas"));
  ASSERT_TRUE(terminal.WaitForRow(23, "Command >"));
  EXPECT_EQ(terminal.Row(9), "  List to screen ?       (Yes)");
  terminal.Keys("p x");  // the second key pauses the listing after its first line
  ASSERT_TRUE(terminal.WaitForText("PROGRAM Long;"));
  terminal.Keys("C-c");
  ASSERT_TRUE(terminal.WaitForText("exit=0"));
  ExpectRestored(terminal);
}

TEST_F(TerminalRun, TheTerminalIsRestoredWhenTheRunIsKilledOrCrashes) {
  Terminal terminal(dir_, 80, 25);
  // Signals sent to the program end it with that signal.
  for (const auto& [signal, status] : {std::pair<std::string, std::string>{"TERM", "exit=143"},
                                       {"HUP", "exit=129"}}) {
    fs::remove(dir_ / "after.txt");
    terminal.Command("clear; " + RunLine("tiny.pas"));
    ASSERT_TRUE(terminal.WaitForRow(23, "Command >"));
    const std::string program = terminal.ShellChild();
    ASSERT_FALSE(program.empty());
    RunCommand("kill -" + signal + " " + program);
    ASSERT_TRUE(terminal.WaitForText(status)) << signal;
    ExpectRestored(terminal);
  }
  // After SIGINT the shell drops the rest of its command line, as after a Ctrl-C.
  fs::remove(dir_ / "after.txt");
  terminal.Command("clear; " + RunLine("tiny.pas"));
  ASSERT_TRUE(terminal.WaitForRow(23, "Command >"));
  RunCommand("kill -INT " + terminal.ShellChild());
  ASSERT_TRUE(terminal.WaitFor([&](const std::vector<std::string>&) {
    return terminal.Format("#{alternate_on}") == "0";
  }));
  terminal.Command("stty -g > after.txt");
  ExpectRestored(terminal);

  fs::remove(dir_ / "after.txt");
  terminal.Command("clear; " + RunLine("tiny.pas"));
  ASSERT_TRUE(terminal.WaitForRow(23, "Command >"));
  // The process that runs the menu, under the one that watches the terminal, crashes.
  const std::string menu = Terminal::Child(terminal.ShellChild());
  ASSERT_FALSE(menu.empty());
  RunCommand("kill -SEGV " + menu);
  // 139 (a sanitizer build reports the fault itself and exits otherwise).
  ASSERT_TRUE(terminal.WaitForText("exit="));
  EXPECT_EQ(terminal.Dump().find("exit=0"), std::string::npos);
  ExpectRestored(terminal);
}

TEST_F(TerminalRun, ARuntimeErrorIsShownAfterTheTerminalIsBack) {
  Terminal terminal(dir_, 80, 25);
  // A directory cannot be listed to: access denied.
  terminal.Command(RunLine("--menu -o . tiny.pas"));
  ASSERT_TRUE(terminal.WaitForRow(23, "Command >"));
  terminal.Keys("p");
  ASSERT_TRUE(terminal.WaitForText("exit=5"));
  EXPECT_TRUE(terminal.WaitForText("Runtime error 5"));
  ExpectRestored(terminal);
}

// With standard output redirected the menu is drawn on the controlling terminal, and
// the screen listing goes into the file: the bytes a batch run writes, no prompt.
TEST_F(TerminalRun, MenuWithRedirectedOutputListsIntoTheFile) {
  Terminal terminal(dir_, 80, 25);
  terminal.Command(RunLine("--menu --screen tiny.pas > listing.txt"));
  ASSERT_TRUE(terminal.WaitForRow(23, "            Command >"));
  EXPECT_EQ(terminal.Row(4), "  File to list <tiny.pas                 >");
  EXPECT_EQ(terminal.Row(9), "  List to screen ?       (Yes)");
  terminal.Keys("p");
  ASSERT_TRUE(terminal.WaitForText("exit=0"));
  ExpectRestored(terminal);
  const CommandResult batch = RunBatch("--batch --screen tiny.pas");
  ASSERT_EQ(batch.status, 0);
  EXPECT_NE(batch.output.find("PROGRAM Tiny;"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(dir_ / "listing.txt"), batch.output);
}

// The directory list keeps five cells of fifteen columns, also with long names and in
// a terminal wider than the form.
TEST_F(TerminalRun, DirectoryGridStaysWithin80Columns) {
  for (const std::string& name : {std::string(32, 'a') + ".pas", std::string(24, 'b') + ".inc",
                                  std::string(20, 'c'), std::string("short.pas"),
                                  std::string(30, 'd') + ".txt"}) {
    std::ofstream(dir_ / name) << "x\n";
  }
  Terminal terminal(dir_, 100, 30);
  terminal.Command(RunLine("tiny.pas"));
  ASSERT_TRUE(terminal.WaitForRow(23, "Command >"));
  terminal.Keys("d");
  ASSERT_TRUE(terminal.WaitForText("Press any key to continue"));
  const std::vector<std::string> rows = terminal.Screen();
  EXPECT_EQ(rows[0], "directory list");
  int cut = 0;
  for (const std::string& row : rows) {
    EXPECT_LE(row.size(), 75u) << "\n" << terminal.Dump();
    for (const char c : row) cut += c == '~' ? 1 : 0;
  }
  EXPECT_EQ(cut, 4) << terminal.Dump();  // every long name is marked as cut
  EXPECT_NE(terminal.Dump().find("aaaaaaaaa~"), std::string::npos);
  terminal.Keys("Q");
  ASSERT_TRUE(terminal.WaitForText("exit=0"));
  ExpectRestored(terminal);
}

// A screen listing with hilited reserved words shows them bold on the terminal, as
// the page references are shown underlined; none of the code bytes shows.
TEST_F(TerminalRun, HiliteShowsAsBoldOnTheTerminal) {
  Terminal terminal(dir_, 100, 30);
  terminal.Command("clear; " + ShellQuoted(kBinary) + " -bs --hilite --no-headings tiny.pas");
  ASSERT_TRUE(terminal.WaitForText("PROGRAM Tiny;"));
  const std::string plain = terminal.Dump();
  EXPECT_EQ(plain.find("~21"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("~20"), std::string::npos) << plain;
  const std::string coloured = terminal.Tmux("capture-pane -p -e -t s");
  EXPECT_NE(coloured.find("\x1b[1mPROGRAM"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("\x1b[1mPROCEDURE"), std::string::npos) << coloured;
  // Show's page reference is underlined.
  EXPECT_NE(coloured.find("\x1b[4m{PG"), std::string::npos) << coloured;
}

// "-" lists standard input; when that is the terminal the menu reads, it is refused
// before anything is drawn.
TEST_F(TerminalRun, StandardInputThatIsTheTerminalIsNoFileToList) {
  Terminal terminal(dir_, 100, 25);
  terminal.Command(RunLine("-"));
  ASSERT_TRUE(terminal.WaitForText("exit=64"));
  EXPECT_TRUE(terminal.WaitForText("corvex: the menu reads the terminal"));
  EXPECT_EQ(ReadFileBytes(dir_ / "before.txt"), ReadFileBytes(dir_ / "after.txt"));
}

TEST_F(TerminalRun, ATerminalSmallerThanTheFormIsRefused) {
  Terminal terminal(dir_, 70, 20);
  terminal.Command(RunLine("tiny.pas"));
  ASSERT_TRUE(terminal.WaitForText("exit=64"));
  EXPECT_TRUE(terminal.WaitForText("at least 80 columns and 24 rows"));
  EXPECT_EQ(ReadFileBytes(dir_ / "before.txt"), ReadFileBytes(dir_ / "after.txt"));
}

// Redirected standard input and output alone are no reason to refuse (the menu then
// uses the controlling terminal); a process without any terminal is refused.
TEST(Interactive, WithoutATerminalTheMenuIsRefused) {
  if (!HaveCommand("setsid")) GTEST_SKIP() << "setsid is not installed";
  const std::string text =
      RunCommand("setsid -w " + ShellQuoted(kBinary) + " --menu tiny.pas </dev/null 2>&1 | cat").output;
  EXPECT_EQ(text, "corvex: the menu needs a terminal; use --batch\n");
  EXPECT_EQ(RunCommand("setsid -w " + ShellQuoted(kBinary) + " --menu tiny.pas </dev/null >/dev/null 2>&1").status,
            64);
}

}  // namespace
}  // namespace corvex
