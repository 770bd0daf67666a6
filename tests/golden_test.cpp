// Whole listings compared byte for byte with expected files written from the rules.
//
// Each case is a folder under tests/golden/ holding input.pas (and any include files
// it names), `args` with the extra command-line options, and expected.lst, the exact
// bytes of the disk file. The run is `corvex --batch <args> -o out.lst input.pas` on
// an in-memory machine whose clock stands at 1 January 1970, 00:00:00.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver/run_listing.h"
#include "support/golden_cases.h"
#include "support/test_world.h"

namespace corvex {
namespace {


// Where two byte strings first differ, with a little context, for the failure text.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  auto around = [&](const std::string& bytes) {
    const std::size_t from = at < 40 ? 0 : at - 40;
    std::string shown;
    for (std::size_t i = from; i < bytes.size() && i < at + 40; ++i) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c >= 32 && c < 127) {
        shown.push_back(static_cast<char>(c));
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "<%02X>", c);
        shown += hex;
      }
    }
    return shown;
  };
  return "first difference at byte " + std::to_string(at) + "\n  expected: " + around(expected) +
         "\n  actual:   " + around(actual);
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, ListingMatchesExpectedBytes) {
  testing::TestWorld world;
  world.clock = FixedClock(CalendarFromEpoch(0));
  std::vector<std::string> args;
  testing::LoadGoldenCase(world, GetParam(), args);
  for (const char* fixed : {"--batch", "-o", "out.lst", "input.pas"}) args.emplace_back(fixed);

  auto ctx = world.NewRun();
  std::string error;
  ASSERT_TRUE(ParseCommandLine(args, &ctx->commandLine, &error)) << error;
  EXPECT_EQ(RunListing(*ctx), 0);
  const std::string expected = testing::ReadFileBytes(testing::GoldenFolder(GetParam()) / "expected.lst");
  const std::string& actual = world.files.files["out.lst"];
  EXPECT_TRUE(expected == actual) << FirstDifference(expected, actual);
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(testing::GoldenCases()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Golden);

}  // namespace
}  // namespace corvex
