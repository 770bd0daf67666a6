// The PDF output's libraries are the module's, which the program opens only for a PDF:
// the program itself starts without them, and without the module a PDF run fails with
// a message that names it and keeps the old file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "hardening/shell_run.h"

namespace corvex::testing {
namespace {

TEST(PdfModule, TheProgramDoesNotNeedTheFontLibraries) {
  const ScratchDir dir;
  const ShellResult result = RunShell(dir.path(), "readelf -d \"$CORVEX\"");
  if (result.status == 127) GTEST_SKIP() << "readelf is not installed";
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("(NEEDED)"), std::string::npos);
  for (const char* library : {"fontconfig", "harfbuzz", "deflate", "cairo"}) {
    EXPECT_EQ(result.out.find(library), std::string::npos) << result.out;
  }
}

TEST(PdfModule, WithoutItAPdfRunFailsNamingItAndKeepsTheOldFile) {
  const ScratchDir dir;
  dir.Write("a.pas", "program P;\r\nbegin\r\nend.\r\n");
  dir.Write("a.pdf", "old");
  // A copy of the program in a folder without the module (and no installed module).
  const ShellResult result =
      RunShell(dir.path(), "cp \"$CORVEX\" ./corvex && ./corvex --batch --pdf=a.pdf a.pas");
  if (result.status == 0) GTEST_SKIP() << "an installed PDF module was found";
  // Its own status (69, a service unavailable), no disk error; nothing is begun: no
  // file made, no printer command started.
  EXPECT_EQ(result.status, 69) << result.err;
  EXPECT_EQ(result.err.rfind("corvex: cannot load the PDF module corvex-pdf.so: ", 0), 0u) << result.err;
  EXPECT_NE(result.err.find("No such file or directory\n"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("Runtime error"), std::string::npos) << result.err;
  EXPECT_TRUE(dir.Read("a.pdf") == "old");
  const ShellResult printed = RunShell(
      dir.path(), "CORVEX_PRINTER='cat >printed' ./corvex --batch --print --print-as=pdf a.pas");
  EXPECT_EQ(printed.status, 69) << printed.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "printed"));
  // A listing that writes no PDF runs as ever without the module.
  EXPECT_EQ(RunShell(dir.path(), "./corvex --batch -o a.lst a.pas").status, 0);
  EXPECT_FALSE(dir.Read("a.lst").empty());
}

}  // namespace
}  // namespace corvex::testing
