/*
 * Runs a table of command lines through ParseCommandLine and then ResolveRunMode and checks where
 * the listing would go. Both calls work on the same CommandLine: the first fills it from the
 * arguments, the second settles it from two flags telling whether standard input and output are
 * terminals. Destination reduces the settled line to a short string, so one comparison covers
 * menu, screen, printer and named outputs. Rows that expect a fault match part of the error text
 * instead.
 */
#include "driver/run_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/command_line.h"

namespace corvex {
namespace {

// Where the listing of a settled command line goes.
std::string Destination(const CommandLine& line) {
  // Tested first because a menu run can still name an output: "menu_asked" passes -o x.lst and
  // expects "menu".
  if (!line.batch) return "menu";
  if (line.screen) return "screen";
  // With --text and no file name the output is "-", which gives "text -".
  if (line.output) return std::string(line.text ? "text " : "file ") + *line.output;
  return "printer";
}

struct ModeCase {
  const char* label;
  std::vector<std::string> args;
  bool inputIsTerminal, outputIsTerminal;
  std::string destination;  // or the part of the message that names the fault
  bool color = false;
  std::string file = "x.pas";
};

class RunModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(RunModes, FollowFromTheOptionsAndTheStandardStreams) {
  const ModeCase& c = GetParam();
  CommandLine line;
  std::string error;
  // ResolveRunMode runs only if parsing succeeded. A fault row that both calls accept goes on to
  // the comparison with Destination and fails there.
  if (!ParseCommandLine(c.args, &line, &error) ||
      !ResolveRunMode(line, {c.inputIsTerminal, c.outputIsTerminal}, &error)) {
    EXPECT_NE(error.find(c.destination), std::string::npos) << error;
    return;
  }
  EXPECT_EQ(Destination(line), c.destination);
  // Menu rows end here, so their color and file values are not checked.
  if (!line.batch) return;
  EXPECT_EQ(line.color.value_or(false), c.color);
  EXPECT_EQ(line.file.value_or(""), c.file);
}

// The label becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, RunModes,
    ::testing::Values(
        ModeCase{"terminal", {"x.pas"}, true, true, "menu"},
        ModeCase{"output_named", {"-o", "x.lst", "x.pas"}, true, true, "file x.lst"},
        ModeCase{"pdf_named", {"--pdf=x.pdf", "x.pas"}, true, true, "file x.pdf"},
        ModeCase{"html_named", {"--html=x.html", "x.pas"}, true, true, "file x.html"},
        ModeCase{"text_file", {"--text=x.txt", "x.pas"}, true, true, "text x.txt"},
        ModeCase{"text_on_the_terminal", {"--text", "x.pas"}, true, true, "text -", true},
        ModeCase{"into_a_pipe", {"x.pas"}, true, false, "screen"},
        ModeCase{"screen_into_a_pipe", {"-s", "x.pas"}, true, false, "screen"},
        ModeCase{"screen_on_the_terminal", {"-bs", "x.pas"}, true, true, "screen", true},
        ModeCase{"from_a_pipe", {"x.pas"}, false, true, "printer"},
        ModeCase{"filter", {}, false, false, "screen", false, "-"},
        ModeCase{"batch_prints", {"-b", "x.pas"}, true, true, "printer"},
        ModeCase{"print_into_a_pipe", {"-p", "x.pas"}, true, false, "printer"},
        ModeCase{"menu_asked", {"--menu", "-o", "x.lst", "x.pas"}, false, false, "menu"},
        ModeCase{"color_always", {"--color=always", "x.pas"}, true, false, "screen", true},
        ModeCase{"color_never", {"--text", "--color=never", "x.pas"}, true, true, "text -"},
        ModeCase{"batch_and_menu", {"--batch", "--menu", "x.pas"}, true, true, "'--menu'"},
        ModeCase{"print_and_output", {"-p", "-o", "x.lst", "x.pas"}, true, true, "'--print'"},
        ModeCase{"print_and_screen", {"-p", "-s", "x.pas"}, true, true, "'--screen'"},
        ModeCase{"text_and_output", {"-o", "x.lst", "--text", "x.pas"}, true, true, "'--text'"},
        ModeCase{"batch_without_file", {"--batch"}, true, true, "needs the file"}),
    [](const ::testing::TestParamInfo<ModeCase>& param) { return std::string(param.param.label); });

}  // namespace
}  // namespace corvex
