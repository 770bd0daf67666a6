// The search for bytes HTML cannot take as they stand, in every version, at every
// place of texts shorter and longer than a block.
#include "text/markup_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace corvex {
namespace {

TEST(FindMarkupByte, EveryVersionFindsTheFirstSuchByte) {
  for (int byte = 0; byte < 256; ++byte) {
    const auto c = static_cast<char>(byte);
    const bool plainByte = IsPlainMarkupByte(static_cast<unsigned char>(byte));
    for (std::size_t size : {1, 7, 16, 17, 40}) {
      for (std::size_t at = 0; at < size; ++at) {
        std::string text(size, 'a');
        text[at] = c;
        for (std::size_t from : {std::size_t{0}, at, at + 1}) {
          const std::size_t expected = plainByte || from > at ? size : at;
          ASSERT_EQ(FindMarkupByte(text, from), expected) << byte << " " << size << " " << at;
          ASSERT_EQ(plain::FindMarkupByte(text, from), expected) << byte << " " << size << " " << at;
        }
      }
    }
  }
}

}  // namespace
}  // namespace corvex
