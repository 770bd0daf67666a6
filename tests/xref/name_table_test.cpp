#include "xref/name_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvex {
namespace {

TEST(NameTable, GivesEachDistinctNameOneIdAndKeepsItsText) {
  NameTable table;
  EXPECT_EQ(table.Find("A"), kNoName);
  // Names that differ only past their first eight bytes, or in length, or that are empty.
  const std::vector<std::string> names = {"A", "AB", "ABCDEFGH", "ABCDEFGHI", "ABCDEFGHJ", "",
                                          std::string(35, 'Z')};
  for (std::size_t k = 0; k < names.size(); ++k) {
    EXPECT_EQ(table.Intern(names[k]), static_cast<NameId>(k)) << names[k];
  }
  for (std::size_t k = 0; k < names.size(); ++k) {
    EXPECT_EQ(table.Intern(names[k]), static_cast<NameId>(k)) << names[k];
    EXPECT_EQ(table.Find(names[k]), static_cast<NameId>(k)) << names[k];
    EXPECT_EQ(table.Text(static_cast<NameId>(k)), names[k]);
  }
  EXPECT_EQ(table.size(), names.size());
  EXPECT_EQ(table.Find("ABCDEFG"), kNoName);
}

TEST(NameTable, KeepsEveryNameWhileItGrows) {
  NameTable table;
  constexpr int kNames = 100000;  // some times the first number of slots
  for (int k = 0; k < kNames; ++k) ASSERT_EQ(table.Intern("V" + std::to_string(k)), k);
  for (int k = 0; k < kNames; ++k) {
    const std::string name = "V" + std::to_string(k);
    ASSERT_EQ(table.Find(name), k);
    ASSERT_EQ(table.Text(k), name);
  }
  EXPECT_EQ(table.Find("V" + std::to_string(kNames)), kNoName);
}

}  // namespace
}  // namespace corvex
