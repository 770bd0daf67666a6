// The real memory of the tables stays within the heap's real limit, whatever the
// model would still allow: the records stop as when the modeled heap is full.
#include "xref/table_memory.h"

#include <gtest/gtest.h>

#include <string>

#include "hardening/memory_run.h"

namespace corvex {
namespace {

// Many distinct global names, each used once: each costs more real bytes than the
// model charges for it.
std::string ManyNames(int count) {
  std::string source = "program Big;\r\nvar\r\n";
  for (int i = 0; i < count; i += 10) {
    source += " ";
    for (int k = i; k < i + 10; ++k) source += " v" + std::to_string(1000000 + k) + (k + 1 < i + 10 ? "," : ": integer;\r\n");
  }
  source += "begin\r\n";
  for (int i = 0; i < count; i += 10) {
    source += " ";
    for (int k = i; k < i + 10; ++k) source += " v" + std::to_string(1000000 + k) + " := 0;";
    source += "\r\n";
  }
  return source + "end.\r\n";
}

TEST(TableMemory, StaysWithinTheRealLimit) {
  constexpr std::int64_t kParagraphs = 262144;  // 4 MiB
  testing::TestWorld world;
  world.heap = ModeledHeap(kParagraphs, 0);
  const testing::MemoryRun run = ListInMemory(world, ManyNames(120000), {"--variables"});
  ASSERT_EQ(run.status, 0);
  EXPECT_LE(TableBytes(*run.ctx), world.heap.RealLimit());
  EXPECT_GT(run.ctx->declarations.records.size(), 20000u);
  // The limit stopped the records before the model did.
  EXPECT_GT(world.heap.FreeParagraphs(), 800);
}

// The real limit leaves 4 MiB beyond the heap, as the listings have always had: at a
// heap of 8 MiB the tables of 140,000 names still grow to hold the first 65,536 of
// them, which the variable index lists; with less room they stop before and the run
// has no index at all.
TEST(TableMemory, TheRealLimitLeavesFourMiBBeyondTheHeap) {
  testing::TestWorld world;
  world.heap = ModeledHeap(524288);
  const testing::MemoryRun run = ListInMemory(world, ManyNames(140000), {"--variables"});
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.listing.find("\r\nV1000000 "), std::string::npos);
  EXPECT_NE(run.listing.find("\r\nV1065535 "), std::string::npos);
  EXPECT_EQ(run.listing.find("\r\nV1065536 "), std::string::npos);
  EXPECT_LE(TableBytes(*run.ctx), world.heap.RealLimit());
}

}  // namespace
}  // namespace corvex
