#include "xref/name_table.h"

namespace corvex {

namespace {

constexpr std::size_t kFirstSlots = 1024;

}  // namespace

std::size_t NameTable::SlotOf(std::string_view name, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint32_t high = HashHigh(hash);
  for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.id == kNoName || (slot.hashHigh == high && Text(slot.id) == name)) return at;
  }
}

NameId NameTable::Find(std::string_view name, std::uint64_t hash) const {
  if (slots_.empty()) return kNoName;
  return slots_[SlotOf(name, hash)].id;
}

NameId NameTable::Intern(std::string_view name, std::uint64_t hash) {
  if (2 * (names_.size() + 1) > slots_.size()) Grow();
  Slot& slot = slots_[SlotOf(name, hash)];
  if (slot.id != kNoName) return slot.id;
  slot.id = static_cast<NameId>(names_.size());
  slot.hashHigh = HashHigh(hash);
  names_.push_back(Name{hash, static_cast<std::uint32_t>(text_.size()),
                        static_cast<std::uint32_t>(name.size())});
  text_.append(name);
  return slot.id;
}

void NameTable::Grow() {
  slots_.assign(slots_.empty() ? kFirstSlots : 2 * slots_.size(), Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t id = 0; id < names_.size(); ++id) {
    const std::uint64_t hash = names_[id].hash;
    std::size_t at = static_cast<std::size_t>(hash) & mask;
    while (slots_[at].id != kNoName) at = (at + 1) & mask;
    slots_[at] = Slot{HashHigh(hash), static_cast<NameId>(id)};
  }
}

}  // namespace corvex
