// An HTML page of half a million lines takes little more memory than the plain listing
// of them: the page is written as the bytes come, and the facts of the lines are
// dropped once written.
#include <gtest/gtest.h>

#include "hardening/shell_run.h"
#include "output/peak_memory.h"

namespace corvex::testing {
namespace {

TEST(HtmlMemory, HalfAMillionLinesTakeAtMostTwiceThePlainListingAndAFewMiB) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' own memory hides the program's";
#endif
  const ScratchDir dir;
  dir.Write("big.pas", ManyCallsProgram(500000));
  const long plain = PeakResidentKib(dir.path(), {"--batch", "--variables", "-o", "big.lst", "big.pas"});
  const long html = PeakResidentKib(dir.path(), {"--batch", "--variables", "--html=big.html", "big.pas"});
  ASSERT_GT(plain, 0);
  ASSERT_GT(html, 0);
  EXPECT_LE(html, 2 * plain + 4 * 1024) << "plain " << plain << " KiB, HTML " << html << " KiB";
}

}  // namespace
}  // namespace corvex::testing
