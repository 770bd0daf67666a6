#include "xref/name_table.h"

#include <bit>
#include <utility>

namespace corvex {

namespace {

// Room for 12,288 names before the first growth: a large program does not grow the
// table, a small one pays for 256 KiB of slots.
constexpr std::size_t kFirstSlots = 16384;

}  // namespace

std::size_t NameTable::SlotOf(std::string_view name, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint32_t low = HashLow(hash);
  for (std::size_t at = Home(hash);; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.id == kNoName || (slot.hashLow == low && TextIs(slot.place, name))) return at;
  }
}

NameId NameTable::Find(std::string_view name, std::uint64_t hash) const {
  const std::size_t bit = FilterBit(hash);
  if ((filter_[bit / 64] & (std::uint64_t{1} << (bit % 64))) == 0) return kNoName;
  return slots_[SlotOf(name, hash)].id;
}

NameId NameTable::Intern(std::string_view name, std::uint64_t hash) {
  if (4 * (places_.size() + 1) > 3 * slots_.size()) Grow();
  Slot& slot = slots_[SlotOf(name, hash)];
  if (slot.id != kNoName) return slot.id;
  const Place place{static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(name.size())};
  text_.append(name);
  slot = Slot{HashLow(hash), static_cast<NameId>(places_.size()), place};
  places_.push_back(place);
  const std::size_t bit = FilterBit(hash);
  filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
  return slot.id;
}

void NameTable::Grow() {
  const std::vector<Slot> previous =
      std::exchange(slots_, std::vector<Slot>(slots_.empty() ? kFirstSlots : 2 * slots_.size()));
  shift_ = 64 - std::countr_zero(slots_.size());
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : previous) {
    if (slot.id == kNoName) continue;
    std::size_t at = Home(NameHash{}(TextAt(slot.place)));
    while (slots_[at].id != kNoName) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

}  // namespace corvex
