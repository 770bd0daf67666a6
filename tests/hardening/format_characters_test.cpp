// Bidirectional controls and other invisible format characters in a modern-dialect
// source (the "Trojan Source" display attack): every rendering of the listing shows
// them by name, and a batch run warns once for each file that holds them.
#include <gtest/gtest.h>

#include <string>

#include "hardening/shell_run.h"

namespace corvex::testing {
namespace {

const std::string kRlo = "\xE2\x80\xAE";  // U+202E
const std::string kLri = "\xE2\x81\xA6";  // U+2066
const std::string kZwsp = "\xE2\x80\x8B";  // U+200B
const std::string kBom = "\xEF\xBB\xBF";   // U+FEFF

// A main file that begins with a byte order mark and holds controls on lines 3 and 5,
// and an include file with one on its line 2.
void WriteSources(const ScratchDir& dir) {
  dir.Write("spoofed.pas", kBom + "program Spoofed;\r\n{$I part.inc}\r\n  { " + kRlo +
                               " if isAdmin then begin " + kLri + " admins only }\r\nbegin\r\n  x" +
                               kZwsp + "y := 1\r\nend.\r\n");
  dir.Write("part.inc", "var isAdmin: boolean;\r\n    x" + kZwsp + "y: integer;\r\n");
}

const char* kWarnings =
    "corvex: part.inc: invisible format character U+200B on line 2, shown as <U+200B>\n"
    "corvex: spoofed.pas: invisible format character U+202E on line 3, shown as <U+202E>\n";

TEST(FormatCharacters, AreNamedInTheHtmlPageAndWarnedOfOncePerFile) {
  const ScratchDir dir;
  WriteSources(dir);
  const ShellResult result =
      RunShell(dir.path(), "\"$CORVEX\" -b --dialect=modern --html=spoofed.html spoofed.pas");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, kWarnings);
  const std::string page = dir.Read("spoofed.html");
  const std::string mark = "<span class=\"cc\" title=\"invisible format character\">";
  EXPECT_NE(page.find("{ " + mark + "&lt;U+202E&gt;</span> if isAdmin then begin " + mark +
                      "&lt;U+2066&gt;</span> admins only }"),
            std::string::npos);
  EXPECT_NE(page.find("x" + mark + "&lt;U+200B&gt;</span>y: INTEGER;"), std::string::npos);
  for (const std::string& raw : {kRlo, kLri, kZwsp, kBom}) {
    EXPECT_EQ(page.find(raw), std::string::npos) << "a raw format character is in the page";
  }
  // The byte order mark is no text: the first line is the program heading.
  EXPECT_NE(page.find("  PROGRAM Spoofed;</span>"), std::string::npos);
}

TEST(FormatCharacters, AreNamedInThePdf) {
  const ScratchDir dir;
  WriteSources(dir);
  const ShellResult result = RunShell(
      dir.path(), "\"$CORVEX\" -b --dialect=modern --pdf=spoofed.pdf spoofed.pas && "
                  "{ command -v pdftotext >/dev/null || exit 77; } && pdftotext -layout spoofed.pdf -");
  if (result.status == 77) GTEST_SKIP() << "pdftotext is not installed (poppler-utils)";
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, kWarnings);
  EXPECT_NE(result.out.find("{ <U+202E> if isAdmin then begin <U+2066> admins only }"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("x<U+200B>y: INTEGER;"), std::string::npos) << result.out;
}

// The classic dialect reads every byte with its top bit cleared: there is nothing to
// show or warn of.
TEST(FormatCharacters, AreNoMatterForTheClassicDialect) {
  const ScratchDir dir;
  WriteSources(dir);
  const ShellResult result =
      RunShell(dir.path(), "\"$CORVEX\" -b --dialect=classic -o spoofed.lst spoofed.pas");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace corvex::testing
