// The first pass reads the lines inside routine bodies by their keywords alone. On
// skim.pas the bodies must still end where they end (REPEAT, TRY, CASE inside; a body
// closed and another routine begun on one line; conditional branches), or the routines
// after them are lost and the calls lead to the wrong page. The {.PA} on line 32 puts
// LATER's body on page 2; everything before it is on page 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "modern/modern_listing.h"

namespace corvex {
namespace {

using namespace modern_testing;

TEST(ModernFirstPass, BodiesEndWhereTheyEndAndCallsLeadToTheirPages) {
  const auto listing = List(ReadFixture("skim.pas"), {"--no-upper", "--no-structure", "--cross-index"});
  const std::string& out = listing->out;
  const auto line = [](int number, const std::string& text) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%11d", number);
    return digits + std::string("         ") + text;
  };
  EXPECT_EQ(Listed(out, 6), line(6, "function Twice(N: Integer): Integer; begin Result := 2 * N; end; procedure Early; "
                                    "begin Later" + Page(2) + "(1); end;"));
  EXPECT_EQ(Listed(out, 21), line(21, "    3: K := Twice" + Page(1) + "(K);"));
  EXPECT_EQ(Listed(out, 29), line(29, "  Later" + Page(2) + "(K);"));
  EXPECT_EQ(Listed(out, 41), line(41, "  Later" + Page(2) + "(Twice" + Page(1) + "(2));"));

  const std::vector<std::string> lines = Lines(out);
  const auto report =
      std::find(lines.begin(), lines.end(), "      " + std::string(36, ' ') + "Cross Reference List");
  ASSERT_NE(report, lines.end());
  const std::vector<std::string> rows = {
      CrossReferenceRow("COUNTED", 1, {40}),
      CrossReferenceRow("EARLY", 1, {39}),
      CrossReferenceRow("LATER", -1, {}),
      CrossReferenceRow("LATER", 2, {6, 29, 35, 41}),
      CrossReferenceRow("TWICE", 1, {21, 41}),
  };
  ASSERT_LT(report + 5 + rows.size(), lines.end());
  EXPECT_EQ(std::vector<std::string>(report + 5, report + 5 + static_cast<std::ptrdiff_t>(rows.size())), rows);
}

}  // namespace
}  // namespace corvex
