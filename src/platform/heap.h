#pragma once

// The modeled heap that the cross-reference tables are charged to, in 16-byte
// paragraphs, with the real limit of their memory. What the tables really take is
// counted in xref/table_memory.

#include <cstddef>
#include <cstdint>

namespace corvex {

// The dynamic memory that heap records are taken from, counted in 16-byte paragraphs.
// Records are made only while enough of it is free, so a run's tables are bounded by
// its size, not by the machine. What the records really take is bounded as well: by
// RealLimit, the heap's size in bytes and a fixed slack (see xref/table_memory.h).
class ModeledHeap {
 public:
  static constexpr std::int64_t kDefaultParagraphs = 4'194'304;  // 64 MiB
  // Room beyond the heap's size for the tables' first storage and their growth.
  static constexpr std::size_t kRealSlack = std::size_t{4} << 20;

  explicit ModeledHeap(std::int64_t paragraphs = kDefaultParagraphs,
                       std::size_t realSlack = kRealSlack)
      : free_(paragraphs),
        realLimit_(static_cast<std::size_t>(paragraphs > 0 ? paragraphs : 0) * 16 + realSlack) {}

  // The bytes the records may really take.
  std::size_t RealLimit() const { return realLimit_; }

  std::int64_t FreeParagraphs() const { return free_; }
  // Takes the paragraphs when that many are free.
  bool Allocate(std::int64_t paragraphs) {
    if (paragraphs > free_) return false;
    free_ -= paragraphs;
    return true;
  }
  void Release(std::int64_t paragraphs) { free_ += paragraphs; }

 private:
  std::int64_t free_;
  std::size_t realLimit_;
};

// The free-memory figure that the tables compare with their reserve and show on the
// screen: the free paragraphs (at most 65535) read as a signed 16-bit count, with
// 65535 added when that count is negative.
inline std::int32_t FreeMemoryFigure(const ModeledHeap& heap) {
  const std::int64_t capped = heap.FreeParagraphs() < 65535 ? heap.FreeParagraphs() : 65535;
  const auto asSigned = static_cast<std::int16_t>(static_cast<std::uint16_t>(capped));
  return asSigned < 0 ? asSigned + 65535 : asSigned;
}

// Makes the memory a table gives back as it grows (its old storage) leave the process,
// so that what the process holds is what the tables hold (RealLimit bounds that) and
// not their whole history. Called once at the start of a run of the program.
void GiveFreedTableMemoryBack();

// Heap records are made only while the figure is above this reserve.
inline constexpr std::int32_t kMemoryReserve = 800;

// What each kind of record costs on the heap, in paragraphs.
namespace record_cost {
inline constexpr std::int64_t kGlobalDeclaration = 3;
inline constexpr std::int64_t kLocalDeclaration = 5;
inline constexpr std::int64_t kUsageNode = 1;
inline constexpr std::int64_t kFlowRecord = 1;
inline constexpr std::int64_t kModelRoutine = 16;  // a routine of the modern dialect's program model
inline constexpr std::int64_t kScreenCopy = 250;  // 4000 bytes
}  // namespace record_cost

}  // namespace corvex
