// How the real program ends when its machine fails it: memory running out, the PDF
// module's loading and drawing included, is the heap overflow error with a reason
// line; a reader of standard output that goes away ends every form of the listing
// quietly.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "hardening/shell_run.h"

namespace corvex::testing {
namespace {

std::string LongSource() {
  std::string source = "program P;\r\nbegin\r\n";
  for (int i = 0; i < 20000; ++i) source += "  writeln(" + std::to_string(i) + ", 'a long listing');\r\n";
  return source + "end.\r\n";
}

// Address space limits from too little to start the program up to enough for a PDF:
// in between the module or its libraries cannot be mapped, or the pages drawn.
TEST(OutOfMemory, AtThePdfModuleLoadIsTheHeapOverflowError) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a build with AddressSanitizer cannot run under an address space limit";
#else
  const ScratchDir dir;
  dir.Write("a.pas", "program P;\r\nbegin\r\nend.\r\n");
  std::string source = LongSource();
  dir.Write("long.pas", source.substr(0, source.size() / 6) + "end.\r\n");
  dir.Write("a.pdf", "old");
  const std::regex reason("corvex: out of memory \\([0-9]+ MiB in use\\)\nRuntime error 203\n");
  int overflows = 0;
  int made = 0;
  for (int limit = 4000; limit <= 40000; limit += 1500) {
    const ShellResult result = RunShell(
        dir.path(), "ulimit -v " + std::to_string(limit) + "; exec \"$CORVEX\" -b --pdf=a.pdf " +
                        (limit % 3000 == 0 ? "a.pas" : "long.pas"));
    if (result.status == 127 || result.status == 126) continue;  // too little to start at all
    // Too little for the C++ runtime to throw even its first exception is out of
    // memory too: the run ends the same way.
    ASSERT_TRUE(result.status == 0 || result.status == 203)
        << "ulimit -v " << limit << ": status " << result.status << "\n" << result.err;
    if (result.status == 203) {
      ++overflows;
      EXPECT_TRUE(std::regex_match(result.err, reason)) << "ulimit -v " << limit << "\n" << result.err;
      EXPECT_TRUE(dir.Read("a.pdf") == "old") << "ulimit -v " << limit;
    } else {
      ++made;
    }
  }
  EXPECT_GT(overflows, 0);
  EXPECT_GT(made, 0);
  EXPECT_EQ(RunShell(dir.path(), "ls -A").out, "a.pas\na.pdf\nlong.pas\n") << "a file was left behind";
#endif
}

struct Form {
  const char* name;
  const char* option;
};

class ClosedPipe : public ::testing::TestWithParam<Form> {};

// `corvex ... | head -c 1`: the same quiet end, status 0, for every form and name of
// standard output.
TEST_P(ClosedPipe, EndsEveryFormQuietly) {
  const ScratchDir dir;
  dir.Write("big.pas", LongSource());
  const ShellResult result = RunShell(
      dir.path(), std::string("\"$CORVEX\" -b ") + GetParam().option +
                      " big.pas | head -c 1 >/dev/null; echo \"${PIPESTATUS[0]}\"", 120);
  EXPECT_EQ(result.out, "0\n");
  EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ClosedPipe,
    ::testing::Values(Form{"Screen", "--screen"}, Form{"ListingToDash", "-o -"},
                      Form{"ListingToDevStdout", "-o /dev/stdout"}, Form{"HtmlToDash", "--html=-"},
                      Form{"HtmlToDevStdout", "--html=/dev/stdout"}, Form{"PdfToDash", "--pdf=-"},
                      Form{"PdfToDevStdout", "--pdf=/dev/stdout"}),
    [](const ::testing::TestParamInfo<Form>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace corvex::testing
