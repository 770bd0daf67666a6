#include "analysis/reserved_words.h"

#include <gtest/gtest.h>

#include <string>

namespace corvex {
namespace {

using namespace std::string_literals;

struct ReservedCase {
  std::string word;
  bool reserved;
};

class IsReservedCases : public ::testing::TestWithParam<ReservedCase> {};

TEST_P(IsReservedCases, AnswersByExactUpperCaseMatch) {
  ReservedWordTable table;
  FillReservedWords(table);
  EXPECT_EQ(IsReserved(table, GetParam().word), GetParam().reserved)
      << "'" << GetParam().word << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Table, IsReservedCases,
    ::testing::Values(
        // Reserved words, standard identifiers and the dialect's extras.
        ReservedCase{"BEGIN", true}, ReservedCase{"WRITELN", true}, ReservedCase{"STRING", true},
        ReservedCase{"RMDIR", true}, ReservedCase{"ABS", true}, ReservedCase{"YCOR", true},
        ReservedCase{"FORWD", true}, ReservedCase{"BDOSHL", true}, ReservedCase{"SEEKEOLN", true},
        ReservedCase{"CLEARSCREEN", true}, ReservedCase{"OVRDRIVE", true},
        ReservedCase{"GRAPHBACKGROUND", true},  // 15 characters, the longest
        // The empty text is in the table, so an empty name is never a declaration.
        ReservedCase{"", true},
        // Case matters: callers upper-case first.
        ReservedCase{"begin", false}, ReservedCase{"Begin", false},
        // Looked for in the source, but not in the table.
        ReservedCase{"OVERLAY", false}, ReservedCase{"EXTERNAL", false},
        // Near misses.
        ReservedCase{"BEGIN ", false}, ReservedCase{" BEGIN", false}, ReservedCase{"BEGI", false},
        ReservedCase{"BEGINS", false}, ReservedCase{"UNIT", false}, ReservedCase{"USES", false},
        ReservedCase{"BEGIN\0"s, false}, ReservedCase{"GRAPHBACKGROUNDS", false},
        ReservedCase{"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", false}));

}  // namespace
}  // namespace corvex
