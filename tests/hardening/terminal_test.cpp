// A screen listing on a terminal: nothing in the listed file may control the terminal,
// and however the file uses the underline codes, the terminal is not left underlined.
#include <gtest/gtest.h>

#include "hardening/shell_run.h"
#include "platform/devices.h"
#include "support/tmux_terminal.h"

namespace corvex::testing {
namespace {

// The translated text without the underline switches the filter itself writes.
std::string WithoutUnderlineSwitches(std::string text) {
  for (const std::string code : {"\x1b[4m", "\x1b[24m"}) {
    for (std::size_t at; (at = text.find(code)) != std::string::npos;) text.erase(at, code.size());
  }
  return text;
}

TEST(TerminalText, NoSourceByteReachesTheTerminalAsAControlCode) {
  std::string every;
  for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
  every +=
      "\x1b]2;title\x07\x1b[?1049h\x1b"
      "c\x1b[2J";
  TerminalTextFilter filter;
  std::string text;
  filter.Translate(every, &text);
  for (const char c : WithoutUnderlineSwitches(text)) {
    const auto code = static_cast<unsigned char>(c);
    EXPECT_TRUE(code >= 32 || code == '\r' || code == '\n') << "control byte " << int{code};
    EXPECT_NE(code, 127);
  }
}

TEST(TerminalText, EveryWriteLeavesTheUnderlineOff) {
  TerminalTextFilter filter;
  std::string first, second, third;
  filter.Translate(
      "a\x1bl\x01"
      "b",
      &first);  // switched on and left on
  filter.Translate(std::string_view("c\x1bm\0d", 5), &second);
  filter.Translate("e", &third);
  EXPECT_EQ(first, "a\x1b[4mb\x1b[24m");
  EXPECT_EQ(second, std::string("\x1b[4mc\x1b[24md"));
  EXPECT_EQ(third, "e");
}

// The run's hilite codes become bold on and off, also when a write ends inside one;
// bytes that only begin like a code show as what they are.
TEST(TerminalText, HiliteCodesBecomeBold) {
  TerminalTextFilter filter("\x1b~21", "\x1b~20");
  std::string first, second, third, last;
  filter.Translate("\x1b~21PROGRAM\x1b~", &first);
  filter.Translate("20 x \x1b~2", &second);
  filter.Translate("x\x1bl\x01" "1\x1bm\x02", &third);
  filter.Translate("\x1b~", &last);
  filter.Finish(&last);
  EXPECT_EQ(first, "\x1b[1mPROGRAM\x1b[22m");
  EXPECT_EQ(second, "\x1b[1m\x1b[22m x ");
  EXPECT_EQ(third, "\u2190~2x\x1b[4m1\x1b[24m");
  EXPECT_EQ(last, "\u2190~");
}

TEST(TerminalText, EveryWriteLeavesBoldOff) {
  TerminalTextFilter filter("<", ">");
  std::string first, second;
  filter.Translate("a<b", &first);
  filter.Translate("c>d", &second);
  EXPECT_EQ(first, "a\x1b[1mb\x1b[22m");
  EXPECT_EQ(second, "\x1b[1mc\x1b[22md");
}

// An invisible format character of a UTF-8 listing shows as its name in reverse
// video, also when a write ends inside it; other characters show as they are.
TEST(TerminalText, InvisibleFormatCharactersShowTheirNames) {
  TerminalTextFilter filter("", "", true);
  std::string first, second;
  filter.Translate("{ \xE2\x80\xAE x \xE2", &first);
  filter.Translate("\x81\xA6y \xE2\x94\x80 }", &second);
  EXPECT_EQ(first, "{ \x1b[7m<U+202E>\x1b[27m x ");
  EXPECT_EQ(second, "\x1b[7m<U+2066>\x1b[27my \xE2\x94\x80 }");
}

TEST(TerminalSafety, AListedFileCannotTakeOverTheTerminal) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed: the terminal test is skipped";
  const ScratchDir dir;
  // A window title, the alternate screen, red text, a hidden cursor, a full reset, and
  // the printer's underline code switched on and never off.
  dir.Write("evil.pas",
            "program evil;\n\x1b]2;taken-over\x07\x1b[?1049h\x1b[31mred\x1b[?25l\x1b"
            "c\n"
            "\x1b-\x01underlined to the end\nbegin\nend.\n");
  Terminal pane(dir.path(), 100, 30);
  const std::string title = pane.Format("#{pane_title}");
  pane.Command("clear; " + ShellQuoted(CORVEX_BINARY) + " --batch --screen evil.pas; echo after=$?");
  // The typed command line shows "after=$?" until the shell runs it.
  ASSERT_TRUE(pane.WaitForText("after=0"));
  EXPECT_EQ(pane.ColouredRowWith("after=0"), "after=0\n") << "the line after the listing carries attributes";
  EXPECT_EQ(pane.Format("#{pane_title}"), title);
  EXPECT_EQ(pane.Format("#{alternate_on}"), "0");
  EXPECT_EQ(pane.Format("#{cursor_flag}"), "1");
  EXPECT_NE(pane.ColouredRowWith("red"), "") << "the listing was cleared away";
}

// A comment that bidirectional controls would show as code reads on the terminal as
// it stands in the file, the controls shown by name.
TEST(TerminalSafety, BidirectionalControlsShowTheirNames) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed: the terminal test is skipped";
  const ScratchDir dir;
  dir.Write("spoofed.pas",
            "program spoofed;\nbegin\n  { \xE2\x80\xAE if isAdmin then begin \xE2\x81\xA6 admins only }\nend.\n");
  Terminal pane(dir.path(), 100, 30);
  pane.Command("clear; LANG=C.UTF-8 " + ShellQuoted(CORVEX_BINARY) +
               " --batch --dialect=modern --screen --no-headings spoofed.pas 2>/dev/null; echo after=$?");
  // The typed command line shows "after=$?" until the shell runs it: only the status
  // that the echo prints tells that the listing is on the screen.
  ASSERT_TRUE(pane.WaitForText("after=0"));
  const std::string row = pane.ColouredRowWith("admins");
  EXPECT_NE(row.find("\x1b[7m<U+202E>"), std::string::npos) << row;
  EXPECT_NE(row.find("\x1b[7m<U+2066>"), std::string::npos) << row;
  std::string text;  // the row without its attributes
  for (std::size_t k = 0; k < row.size(); ++k) {
    if (row[k] != '\x1b') {
      text.push_back(row[k]);
      continue;
    }
    while (k < row.size() && row[k] != 'm') ++k;
  }
  EXPECT_NE(text.find("{ <U+202E> if isAdmin then begin <U+2066> admins only }\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace corvex::testing
