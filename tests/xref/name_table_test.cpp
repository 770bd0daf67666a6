#include "xref/name_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/word_scan.h"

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

TEST(NameTable, TellsByLengthAndEndsWhichWordsMayBeNames) {
  NameTable table;
  for (const std::string& name : std::vector<std::string>{"K", "COUNT", "MAX_9", std::string(40, 'Z')}) {
    table.Intern(name);
  }
  // Either case passes; another length or end does not.
  EXPECT_TRUE(table.MayHoldEnds(1, 'k', 'k'));
  EXPECT_TRUE(table.MayHoldEnds(5, 'c', 'T'));
  EXPECT_TRUE(table.MayHoldEnds(5, 'M', '9'));
  EXPECT_FALSE(table.MayHoldEnds(4, 'c', 't'));
  EXPECT_FALSE(table.MayHoldEnds(5, 'c', 's'));
  EXPECT_FALSE(table.MayHoldEnds(1, 'j', 'j'));
  // Lengths from 35 on share their bits.
  EXPECT_TRUE(table.MayHoldEnds(35, 'z', 'z'));
  EXPECT_TRUE(table.MayHoldEnds(50, 'z', 'z'));
}

}  // namespace
}  // namespace corvex
