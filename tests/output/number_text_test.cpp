// The line numbers' text counted up in its digits against the formatted text.
#include "output/number_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvex {
namespace {

// The counted text must be the formatted text of every number, whether it follows the
// last one, repeats it or jumps.
TEST(CountedNumberText, IsTheRightAlignedTextOfEachNumber) {
  struct Run {
    int width;
    std::vector<long> values;
  };
  const Run runs[] = {
      {5, {1, 2, 3, 9, 10, 11, 99, 100, 100, 101}},
      {5, {9998, 9999, 10000, 10001, 32767, -32768, -32767, -1, 0, 1, 2}},
      {5, {99998, 99999, 100000, 100001, 7, 8}},  // wider than the field, and back
      {4, {998, 999, 1000, 1001, 9999, 10000, 3, 3, 4}},
      {4, {0, 1, 5, 6, -9, -8}},
  };
  for (const Run& run : runs) {
    CountedNumberText counted(run.width);
    for (const long value : run.values) {
      char out[CountedNumberText::kCapacity];
      const std::size_t length = counted.WriteAt(out, value);
      ASSERT_EQ(std::string(out, length), RightAligned(value, run.width))
          << "width " << run.width << ", value " << value;
      ASSERT_EQ(counted.Text(value), RightAligned(value, run.width)) << "width " << run.width;
    }
  }
}

}  // namespace
}  // namespace corvex
