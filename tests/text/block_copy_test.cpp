// Short copies of every count up to past the blocks, from and to every alignment.
#include "text/block_copy.h"

#include <gtest/gtest.h>

#include <string>

namespace corvex {
namespace {

TEST(CopyShort, EveryVersionCopiesExactlyTheBytes) {
  const std::string from = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (std::size_t count = 0; count <= 24; ++count) {
    for (std::size_t at = 0; at < 4; ++at) {
      std::string fast(40, '.');
      std::string slow(40, '.');
      CopyShort(fast.data() + at, from.data() + at, count);
      plain::CopyShort(slow.data() + at, from.data() + at, count);
      std::string expected(40, '.');
      expected.replace(at, count, from.substr(at, count));
      ASSERT_EQ(fast, expected) << count;
      ASSERT_EQ(slow, expected) << count;
    }
  }
}

}  // namespace
}  // namespace corvex
