// The NameTable's interning and growth (see name_table.h).
#include "xref/name_table.h"

#include <algorithm>
#include <utility>

namespace corvex {

namespace {

// kFirstSlots: room for 24,576 names before the first growth, so that a large program
// does not grow the table, and a small one pays for 256 KiB of slots.
constexpr std::size_t kFirstSlots = NameTable::kFirstSlots;
// The places and texts of as many names, at 16 characters a name, have room from the
// start: memory is only touched as names come, and is not copied at each growth.
constexpr std::size_t kFirstNames = kFirstSlots / 4 * 3;
constexpr std::size_t kFirstText = 16 * kFirstNames;

}  // namespace

NameId NameTable::Intern(std::string_view name, std::uint64_t hash) {
  if (4 * (places_.size() + 1) > 3 * slots_.size()) Grow();
  Slot& slot = slots_[SlotOf(name, hash)];
  if (slot.id != kNoName) return slot.id;
  const Place place{static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(name.size())};
  text_.append(name);
  slot = Slot{HashLow(hash), static_cast<NameId>(places_.size())};
  places_.push_back(place);
  const std::size_t bit = FilterBit(hash);
  filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
  if (!name.empty()) ends_[EndsIndex(name.size(), name.front())] |= 1U << CaseCode(name.back());
  return slot.id;
}

// The bytes written: every slot is (a new array of slots is cleared as it is made), the
// places and the texts as far as they are filled.
std::size_t NameTable::Bytes() const {
  return slots_.size() * sizeof(Slot) + places_.size() * sizeof(Place) + text_.size() +
         filter_.size() * sizeof(std::uint64_t) + ends_.size() * sizeof(std::uint32_t);
}

// One after another: a growth of the slots clears the new array while the old is held,
// then gives the old back; a full array of places or texts is copied into new storage
// before the old is given back.
std::size_t NameTable::GrowthBytes(std::size_t length) const {
  std::size_t slotsMade = 0;
  std::size_t slotsKept = 0;
  if (4 * (places_.size() + 1) > 3 * slots_.size()) {
    slotsMade = (slots_.empty() ? kFirstSlots : 2 * slots_.size()) * sizeof(Slot);
    slotsKept = slotsMade - slots_.size() * sizeof(Slot);
  }
  const std::size_t placesCopied = places_.size() == places_.capacity() ? places_.size() * sizeof(Place) : 0;
  const std::size_t textCopied = text_.size() + length > text_.capacity() ? text_.size() : 0;
  return std::max(slotsMade, slotsKept + std::max(placesCopied, textCopied)) + sizeof(Place) + length;
}

void NameTable::Grow() {
  if (slots_.empty()) {
    places_.reserve(kFirstNames);
    text_.reserve(kFirstText);
  }
  const std::vector<Slot> previous =
      std::exchange(slots_, std::vector<Slot>(slots_.empty() ? kFirstSlots : 2 * slots_.size()));
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : previous) {
    if (slot.id == kNoName) continue;
    std::size_t at = Home(slot.hashLow);
    while (slots_[at].id != kNoName) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

}  // namespace corvex
