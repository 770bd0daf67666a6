// Each way of finding where a text holds a letter pair against a direct look at every
// place, over texts shorter and longer than the blocks the ways take at once.
#include "text/letter_pairs.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_samples.h"

namespace corvex {
namespace {

constexpr std::array<std::string_view, 13> kWords = {
    "BEGIN", "END", "REPEAT", "UNTIL", "RECORD", "CASE", "CONST", "VAR", "PROCEDURE", "FUNCTION",
    "FORWARD", "EXTERNAL", "OVERLAY"};
constexpr LetterPairs kPairs(kWords);

TEST(LetterPairs, HoldTheFirstTwoLettersOfEachWordInEitherCaseAndNoOthers) {
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      bool expected = false;
      for (const std::string_view word : kWords) {
        expected = expected || ((a | 0x20) == (word[0] | 0x20) && (b | 0x20) == (word[1] | 0x20) &&
                                std::isalpha(a) && std::isalpha(b));
      }
      ASSERT_EQ(kPairs.Has(static_cast<unsigned char>(a), static_cast<unsigned char>(b)), expected) << a << " " << b;
    }
  }
  EXPECT_TRUE(kPairs.fitsSixteen);
  EXPECT_TRUE(kPairs.fitsGroups);
}

TEST(LetterPairs, EveryWayFindsThePlacesEachPlaceHolds) {
  for (const std::string& text : testing::SampleTexts()) {
    std::vector<std::size_t> expected;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      if (kPairs.Has(static_cast<unsigned char>(text[i]), static_cast<unsigned char>(text[i + 1]))) {
        expected.push_back(i);
      }
    }
    for (const PairSearch way : {PairSearch::kWidest, PairSearch::kSixteenAtOnce, PairSearch::kEachPlace}) {
      std::vector<std::size_t> found;
      ForEachLetterPairStart(kPairs, text, way, [&](std::size_t i) { found.push_back(i); });
      ASSERT_EQ(found, expected) << static_cast<int>(way) << " in " << text;
    }
  }
}

}  // namespace
}  // namespace corvex
