// The reserved word table compares words packed into two machine words and looks at a
// few slots without a branch between them. Every word of the table must be found that
// way, and no word that differs from one of them in a character or in its length.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "analysis/reserved_words.h"

namespace corvex {
namespace {

ReservedWordTable::Packed Pack(const std::string& word) {
  char bytes[16] = {};
  std::memcpy(bytes, word.data(), word.size());
  return PackWord(bytes, word.size());
}

TEST(ReservedWordTable, PackedLookupsFindEveryWordAndNoNeighbourOfOne) {
  ReservedWordTable table;
  FillReservedWords(table);
  int words = 0;
  for (const ReservedWordTable::Packed& slot : table.slots) {
    if (slot.low == 0 && slot.high == 0) continue;
    ++words;
    char bytes[16];
    std::memcpy(bytes, &slot.low, 8);
    std::memcpy(bytes + 8, &slot.high, 8);
    const std::size_t length = static_cast<unsigned char>(bytes[15]);
    ASSERT_GE(length, 2U);
    ASSERT_LE(length, 15U);
    const std::string word(bytes, length);
    EXPECT_TRUE(IsReservedPacked(table, Pack(word))) << word;
    EXPECT_TRUE(IsReserved(table, word)) << word;
    EXPECT_TRUE(table.MayHold(length, word.front(), static_cast<char>(word.back() | 0x20))) << word;
    // Longer, shorter, or with one character changed: not reserved, unless that is
    // itself a word of the table.
    for (const std::string& other : {word + "S", word.substr(0, length - 1), "X" + word}) {
      if (other.size() <= 15) {
        EXPECT_EQ(IsReservedPacked(table, Pack(other)), IsReserved(table, other)) << other;
      }
    }
    std::string changed = word;
    changed[length / 2] = static_cast<char>(changed[length / 2] == 'Q' ? 'J' : 'Q');
    EXPECT_EQ(IsReservedPacked(table, Pack(changed)), IsReserved(table, changed)) << changed;
    EXPECT_FALSE(IsReservedPacked(table, Pack(word + "_"))) << word;
  }
  EXPECT_EQ(words, 228);
}

}  // namespace
}  // namespace corvex
