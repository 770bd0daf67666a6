/*
 * Checks how ModeledHeap counts free paragraphs and how FreeMemoryFigure turns that count into the
 * number a program sees.
 */
#include "platform/heap.h"

#include <gtest/gtest.h>

namespace corvex {
namespace {

struct FigureCase {
  std::int64_t freeParagraphs;
  std::int32_t figure;
};

class FreeMemoryFigures : public ::testing::TestWithParam<FigureCase> {};

TEST_P(FreeMemoryFigures, ReadTheFreeCountAsSixteenBits) {
  ModeledHeap heap(GetParam().freeParagraphs);
  EXPECT_EQ(FreeMemoryFigure(heap), GetParam().figure);
}

// Up to 32767 the figure equals the count. Above that it is one less: 32768 wraps to -32768, and
// adding 65535 gives 32767. Counts beyond 65535 give the same figure as 65535.
INSTANTIATE_TEST_SUITE_P(Table, FreeMemoryFigures,
                         ::testing::Values(FigureCase{0, 0}, FigureCase{800, 800},
                                           FigureCase{32767, 32767},
                                           FigureCase{32768, 32768 - 65536 + 65535},
                                           FigureCase{65534, 65533}, FigureCase{65535, 65534},
                                           FigureCase{65536, 65534},
                                           FigureCase{ModeledHeap::kDefaultParagraphs, 65534}));

TEST(ModeledHeap, GivesParagraphsOnlyWhileEnoughAreFree) {
  ModeledHeap heap(10);
  EXPECT_TRUE(heap.Allocate(3));
  EXPECT_EQ(heap.FreeParagraphs(), 7);
  // A refused request takes nothing, so the count stays at 7.
  EXPECT_FALSE(heap.Allocate(8));
  EXPECT_EQ(heap.FreeParagraphs(), 7);
  EXPECT_TRUE(heap.Allocate(7));
  EXPECT_EQ(heap.FreeParagraphs(), 0);
  heap.Release(5);
  EXPECT_EQ(heap.FreeParagraphs(), 5);
}

}  // namespace
}  // namespace corvex
