// A word packed eight bytes at a time is the word PackWord packs in upper case, wherever
// it stands in a text: well inside it, in its last sixteen bytes, or in a text shorter
// than sixteen.
#include "text/short_word.h"

#include <gtest/gtest.h>

#include <string>

namespace corvex {
namespace {

TEST(ShortWord, PackedEightBytesAtATimeAsByteByByte) {
  const std::string characters = "azAZmM09_qQ";
  for (const std::size_t size : {std::size_t{2}, std::size_t{15}, std::size_t{16}, std::size_t{17}, std::size_t{40}}) {
    std::string text;
    for (std::size_t k = 0; k < size; ++k) text += characters[(k * 7 + size) % characters.size()];
    for (std::size_t start = 0; start < size; ++start) {
      for (std::size_t length = 1; length <= 15 && start + length <= size; ++length) {
        ASSERT_EQ(PackIdentifierUpper(text, start, length), PackWord(text.data() + start, length, true))
            << text << " from " << start << ", " << length;
      }
    }
  }
}

}  // namespace
}  // namespace corvex
