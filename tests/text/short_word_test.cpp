// Short words read sixteen bytes at a time from within a text against the plain ones:
// every length from 2 to 15 at every place of texts of many lengths, so that the word
// lies at the start, inside and at the end, with fewer than sixteen bytes after it.
#include "text/short_word.h"

#include <gtest/gtest.h>

#include <string>

namespace corvex {
namespace {

TEST(ShortWord, EveryVersionPacksCopiesAndUpperCasesTheWord) {
  const std::string letters = "aZ_9bYcXdWeVfUgThSiRjQkPlOmNnMoLpKqJrIsHtGu";
  for (std::size_t size = 2; size <= 40; ++size) {
    const std::string text = letters.substr(0, size);
    for (std::size_t length = 2; length <= 15 && length <= size; ++length) {
      for (std::size_t start = 0; start + length <= size; ++start) {
        std::string fastText = text;
        std::string slowText = text;
        ShortWord fast(fastText.data(), size, start, length);
        plain::ShortWord slow(slowText.data(), size, start, length);
        ASSERT_EQ(fast.PackedUpper(), slow.PackedUpper()) << start << "+" << length << " of " << text;
        for (const bool upper : {false, true}) {
          char fastOut[16];
          char slowOut[16];
          fast.CopyInto(fastOut, upper);
          slow.CopyInto(slowOut, upper);
          ASSERT_EQ(std::string(fastOut, length), std::string(slowOut, length));
        }
        fast.UpperInPlace();
        slow.UpperInPlace();
        ASSERT_EQ(fastText, slowText) << start << "+" << length << " of " << text;
      }
    }
  }
}

}  // namespace
}  // namespace corvex
