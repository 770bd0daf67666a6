// Names made upper case with their hash, eight bytes at a time and one at a time,
// wherever the name lies in its text; and the heads names are sorted by.
#include "text/upper_name.h"

#include <gtest/gtest.h>

#include <string>

namespace corvex {
namespace {

// Every length up to the capacity, the word at the start, inside and at the end of texts
// long and shorter than eight bytes: the text and hash are those of the word upper-cased.
TEST(MakeUpperName, EveryVersionGivesTheUpperCaseWordAndItsNameHashWhereverItLies) {
  const std::string letters = "aZ_9bYcXdWeVfUgThSiRjQkPlOmNnMoLpKqJrIsH";
  ASSERT_EQ(letters.size(), UpperName::kCapacity);
  for (std::size_t length = 0; length <= UpperName::kCapacity; ++length) {
    const std::string word = letters.substr(0, length);
    for (const std::string& before : {std::string(), std::string("x."), std::string(9, ' ')}) {
      for (const std::string& after : {std::string(), std::string(";"), std::string(" z := 1;")}) {
        const std::string text = before + word + after;
        const std::string upper = UpperCase(word);
        UpperName fast;
        MakeUpperName(text, before.size(), length, fast);
        UpperName slow;
        plain::MakeUpperName(text, before.size(), length, slow);
        for (const UpperName& name : {fast, slow}) {
          ASSERT_EQ(name.View(), upper) << '"' << text << '"';
          ASSERT_EQ(name.hash, NameHash{}(upper)) << '"' << text << '"';
        }
      }
    }
  }
}

TEST(NameHead, OrdersNamesAsTheirTextsAre) {
  const std::string names[] = {"", "A", "AB", "ABCDEFGH", "ABCDEFGHI", "ABCDEFGI", "B", "Z9_"};
  for (const std::string& a : names) {
    for (const std::string& b : names) {
      const auto head = [](const std::string& name) { return std::pair(NameHead(name, 0), NameHead(name, 8)); };
      EXPECT_EQ(head(a) < head(b), a < b) << a << " " << b;
    }
  }
}

}  // namespace
}  // namespace corvex
