// The table of names the cross references know: every distinct name stored once under a
// NameId, found by its NameHash, with the filters that rule most words out before a
// lookup. How a name is made upper case and hashed is in text/upper_name.h.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/upper_name.h"

namespace corvex {

// The number a NameTable gives a name: 0, 1, 2, ... in the order the names came.
using NameId = std::int32_t;
inline constexpr NameId kNoName = -1;

// Every distinct name stored once and known by its NameId, so that records of a name
// carry a number and names are compared as numbers. Open addressing over a power-of-two
// array of slots, each holding an id with the lower half of its hash; the texts lie one
// after another in one string. The home slot is taken from the stored half, so the
// table grows without hashing a name again. One bit per hash value range, kept for
// every name, answers most lookups of words that name nothing without reading the
// slots.
class NameTable {
 public:
  // The id of `name`, or kNoName when it has none; `hash` is NameHash of the name.
  NameId Find(std::string_view name, std::uint64_t hash) const {
    return MayHold(hash) ? slots_[SlotOf(name, hash)].id : kNoName;
  }
  // False when no name of `length` characters (at least one, and up to kEndLengths - 1,
  // which stands for that many or more) that begins with `first` and ends with `last`,
  // either of them in either case, is in the table; true for many that are not too.
  // Asked before a word is made upper case and hashed.
  bool MayHoldEnds(std::size_t length, char first, char last) const {
    return (ends_[EndsIndex(length, first)] >> CaseCode(last) & 1) != 0;
  }
  // False when no name of this hash is in the table; true for most that are not too.
  bool MayHold(std::uint64_t hash) const {
    const std::size_t bit = FilterBit(hash);
    return (filter_[bit / 64] & (std::uint64_t{1} << (bit % 64))) != 0;
  }
  NameId Find(std::string_view name) const { return Find(name, NameHash{}(name)); }
  // The id of `name`, given one when it has none.
  NameId Intern(std::string_view name, std::uint64_t hash);
  NameId Intern(std::string_view name) { return Intern(name, NameHash{}(name)); }

  std::string_view Text(NameId id) const { return TextAt(places_[static_cast<std::size_t>(id)]); }
  // The number of names, one more than the greatest id.
  std::size_t size() const { return places_.size(); }
  // The bytes the table holds; and the bytes one more name of `length` characters may
  // take besides while the table grows (the new storage, the old still held).
  std::size_t Bytes() const;
  std::size_t GrowthBytes(std::size_t length) const;
  // Room for this many names before the first growth of the slots.
  static constexpr std::size_t kFirstSlots = 32768;
  // How many more names the table takes before its array of slots grows again (the
  // first array, which the first name makes, counted as made: see SlotBytesToCome); the
  // bytes of that first array while the table has none; and the storage of the places
  // and texts, which grow by copying.
  std::size_t NamesBeforeSlotsGrow() const {
    const std::size_t room = 3 * (slots_.empty() ? kFirstSlots : slots_.size()) / 4;
    return room > places_.size() ? room - places_.size() : 0;
  }
  std::size_t SlotBytesToCome() const { return slots_.empty() ? kFirstSlots * sizeof(Slot) : 0; }
  std::size_t PlaceCapacity() const { return places_.capacity(); }
  std::size_t TextBytes() const { return text_.size(); }
  std::size_t TextCapacity() const { return text_.capacity(); }

 private:
  struct Place {
    std::uint32_t offset = 0;  // in text_
    std::uint32_t length = 0;
  };
  struct Slot {
    std::uint32_t hashLow = 0;  // the hash's lower half; compared before the text
    NameId id = kNoName;
  };
  static constexpr std::size_t kFilterWords = 1024;  // 65536 bits
  static constexpr std::size_t kEndLengths = 36;

  // The five low bits of a character with bit 5 set: a letter's in either case.
  static unsigned CaseCode(char c) { return (static_cast<unsigned>(static_cast<unsigned char>(c)) | 0x20) & 31; }
  static std::size_t EndsIndex(std::size_t length, char first) {
    return std::min(length, kEndLengths - 1) << 5 | CaseCode(first);
  }

  static std::uint32_t HashLow(std::uint64_t hash) { return static_cast<std::uint32_t>(hash); }
  // The home slot of a hash: the lowest bits of its lower half.
  std::size_t Home(std::uint32_t hashLow) const { return hashLow & (slots_.size() - 1); }
  // The filter bit of a hash: the 16 bits above its stored half.
  static std::size_t FilterBit(std::uint64_t hash) {
    return static_cast<std::size_t>(hash >> 32) % (kFilterWords * 64);
  }
  std::string_view TextAt(Place place) const {
    return std::string_view(text_.data() + place.offset, place.length);
  }
  // True when the text at `place` is `name`.
  bool TextIs(Place place, std::string_view name) const { return TextAt(place) == name; }
  // The slot holding `name`, or the empty slot where it would go.
  std::size_t SlotOf(std::string_view name, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t low = HashLow(hash);
    for (std::size_t at = Home(low);; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.id == kNoName) return at;
      if (slot.hashLow == low && TextIs(places_[static_cast<std::size_t>(slot.id)], name)) return at;
    }
  }
  void Grow();

  std::vector<Slot> slots_;  // empty, or a power of two in size and at most 3/4 full
  std::vector<Place> places_;  // by id
  std::string text_;
  std::vector<std::uint64_t> filter_ = std::vector<std::uint64_t>(kFilterWords);
  // One bit (CaseCode of the last character) at EndsIndex for each name.
  std::vector<std::uint32_t> ends_ = std::vector<std::uint32_t>(kEndLengths * 32);
};

}  // namespace corvex
