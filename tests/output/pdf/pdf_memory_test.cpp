// A PDF of half a million lines takes little more memory than the plain listing of
// them: each sheet is written out as it ends, and the facts of the lines are dropped
// once written.
#include <gtest/gtest.h>

#include "hardening/shell_run.h"
#include "output/peak_memory.h"

namespace corvex::testing {
namespace {

TEST(PdfMemory, HalfAMillionLinesTakeAtMostTwiceThePlainListingAndAFewMiB) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' own memory hides the program's";
#endif
  const ScratchDir dir;
  dir.Write("big.pas", ManyCallsProgram(500000));
  const long plain = PeakResidentKib(dir.path(), {"--batch", "-o", "big.lst", "big.pas"});
  const long pdf = PeakResidentKib(dir.path(), {"--batch", "--pdf=big.pdf", "big.pas"});
  ASSERT_GT(plain, 0);
  ASSERT_GT(pdf, 0);
  // The fonts, fontconfig's cache and the module are the few MiB.
  EXPECT_LE(pdf, 2 * plain + 8 * 1024) << "plain " << plain << " KiB, PDF " << pdf << " KiB";
}

}  // namespace
}  // namespace corvex::testing
