// The line characters of file bytes, sixteen at a time and one at a time: the same
// characters kept and the same end found, for every sample text taken whole, from
// several places, and with room for fewer characters than it holds.
#include "text/line_chars.h"

#include <gtest/gtest.h>

#include <string>

#include "text/text_samples.h"

namespace corvex {
namespace {

TEST(TakeLineChars, EveryVersionKeepsTheSameCharactersAndFindsTheSameEnd) {
  for (const std::string& text : testing::SampleTexts()) {
    for (const std::size_t capacity : {std::size_t{0}, std::size_t{5}, std::size_t{40}, std::size_t{255}}) {
      for (const std::size_t already : {std::size_t{0}, std::size_t{3}}) {
        if (already > capacity) continue;
        char fast[255 + 16] = {};
        char slow[255 + 16] = {};
        std::size_t fastCount = already;
        std::size_t slowCount = already;
        const std::size_t fastStop = TakeLineChars(text, fast, fastCount, capacity);
        const std::size_t slowStop = plain::TakeLineChars(text, slow, slowCount, capacity);
        ASSERT_EQ(fastStop, slowStop) << text;
        ASSERT_EQ(fastCount, slowCount) << text;
        ASSERT_EQ(std::string(fast + already, fastCount - already), std::string(slow + already, slowCount - already));
        // The rule: the end is the first byte that reads as a line feed, or the byte 26.
        std::size_t end = 0;
        while (end < text.size() && (text[end] & 127) != 10 && text[end] != 26) ++end;
        ASSERT_EQ(slowStop, end);
        for (std::size_t k = already; k < slowCount; ++k) {
          ASSERT_EQ(slow[k], LineChar(static_cast<unsigned char>(text[k - already])));
        }
      }
    }
  }
}

}  // namespace
}  // namespace corvex
