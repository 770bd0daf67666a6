// The text listing through real pipes and files: what `corvex prog.pas | less` and
// `corvex prog.pas > prog.txt` get.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "hardening/shell_run.h"

namespace corvex::testing {
namespace {

const char kProgram[] =
    "PROGRAM Tiny;\n"
    "PROCEDURE Show(n: INTEGER);\n"
    "BEGIN\n"
    "  WRITELN(n)\n"
    "END;\n"
    "BEGIN\n"
    "  Show(1)\n"
    "END.\n";

bool IsText(const std::string& bytes) {
  return bytes.find('\0') == std::string::npos && bytes.find('\r') == std::string::npos &&
         bytes.find('\x1b') == std::string::npos;
}

TEST(TextListing, ThroughAPipeAndIntoATextFileIsTheSameText) {
  const ScratchDir dir;
  dir.Write("tiny.pas", kProgram);
  const ShellResult result = RunShell(dir.path(),
                                      "\"$CORVEX\" --hilite tiny.pas | cat > piped.txt &&"
                                      "\"$CORVEX\" --hilite -s tiny.pas > redirected.txt &&"
                                      "\"$CORVEX\" --hilite --text=named.txt tiny.pas &&"
                                      "\"$CORVEX\" --hilite -o output.TXT tiny.pas &&"
                                      "\"$CORVEX\" --hilite --color=always tiny.pas | cat > bold.txt");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::string text = dir.Read("piped.txt");
  EXPECT_TRUE(IsText(text)) << text;
  for (const char* name : {"redirected.txt", "named.txt", "output.TXT"}) {
    EXPECT_EQ(dir.Read(name), text) << name;
  }
  // The page's lines, bars as box-drawing characters, the page reference, one form
  // feed at the end of the page.
  EXPECT_EQ(text.rfind("      Listing Program for Pascal Programs", 0), 0u) << text;
  EXPECT_NE(text.find("          3     \u250c\u2500\u2500 BEGIN\n"), std::string::npos) << text;
  EXPECT_NE(text.find("          7     \u2502     Show{PG  1}(1)\n"), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2) << text;  // the listing, the report
  // With --color=always the hilited words are bold and the page reference underlined.
  const std::string bold = dir.Read("bold.txt");
  EXPECT_NE(bold.find("\x1b[1mBEGIN\x1b[22m"), std::string::npos) << bold;
  EXPECT_NE(bold.find("Show\x1b[4m{PG  1}\x1b[24m(1)"), std::string::npos) << bold;
}

}  // namespace
}  // namespace corvex::testing
