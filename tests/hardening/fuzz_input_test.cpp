// The fuzzer's reading of its option bytes (fuzz/fuzz_input.h): every destination and
// every form of the listing, in both dialects, is among its choices.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "../../fuzz/fuzz_input.h"

namespace corvex::testing {
namespace {

std::vector<std::string> ArgsOf(std::uint8_t third, std::uint8_t fifth) {
  const std::uint8_t data[] = {0, 0, third, 0, fifth, 'x'};
  return fuzzing::Decode(data, sizeof data).args;
}

bool Has(const std::vector<std::string>& args, const std::string& arg) {
  return std::find(args.begin(), args.end(), arg) != args.end();
}

struct FormCase {
  std::uint8_t third;  // bits 20 and 21 of the options: 0 disk, 1 screen, 2 printer, 3 both
  std::uint8_t fifth;  // dialect and forms
  std::vector<std::string> given;
  std::vector<std::string> absent;
};

TEST(FuzzInput, ChoosesEveryFormOfDiskFileAndPrinterInBothDialects) {
  const FormCase cases[] = {
      {0x00, 0x00, {"--output=A.LST", "--dialect=classic"}, {"--print-as=pdf"}},
      {0x00, 0x02, {"--html=A.LST", "--dialect=classic"}, {"--print-as=pdf"}},
      {0x00, 0x03, {"--html=A.LST", "--dialect=modern"}, {"--print-as=pdf"}},
      {0x00, 0x04, {"--pdf=A.LST", "--print-as=pdf", "--dialect=classic"}, {}},
      {0x00, 0x05, {"--pdf=A.LST", "--dialect=modern"}, {}},
      {0x20, 0x04, {"--print-as=pdf", "--dialect=classic"}, {"--pdf=A.LST", "--output=A.LST"}},
      {0x20, 0x07, {"--print-as=pdf", "--dialect=modern"}, {"--html=A.LST", "--output=A.LST"}},
      {0x20, 0x00, {"--dialect=classic"}, {"--print-as=pdf", "--output=A.LST"}},
      {0x30, 0x06, {"--html=A.LST", "--screen", "--print-as=pdf"}, {}},
  };
  for (const FormCase& c : cases) {
    const std::vector<std::string> args = ArgsOf(c.third, c.fifth);
    for (const std::string& arg : c.given) EXPECT_TRUE(Has(args, arg)) << int{c.fifth} << ": no " << arg;
    for (const std::string& arg : c.absent) EXPECT_FALSE(Has(args, arg)) << int{c.fifth} << ": " << arg;
  }
}

}  // namespace
}  // namespace corvex::testing
