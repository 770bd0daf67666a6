#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace corvex {

// A hash of names, eight bytes at a time, each block mixed in by a multiplication.
struct NameHash {
  std::uint64_t operator()(std::string_view name) const {
    std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ name.size();
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
      std::uint64_t block;
      std::memcpy(&block, name.data() + i, 8);
      hash = (hash ^ block) * 0xFF51AFD7ED558CCDULL;
      hash ^= hash >> 32;
    }
    std::uint64_t tail = 0;
    if (name.size() >= 8) {
      std::memcpy(&tail, name.data() + name.size() - 8, 8);  // the last eight, again
    } else {
      for (; i < name.size(); ++i) tail = tail << 8 | static_cast<unsigned char>(name[i]);
    }
    hash = (hash ^ tail) * 0xC4CEB9FE1A85EC53ULL;
    return hash ^ (hash >> 29);
  }
};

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
    const std::size_t bit = FilterBit(hash);
    if ((filter_[bit / 64] & (std::uint64_t{1} << (bit % 64))) == 0) return kNoName;
    return slots_[SlotOf(name, hash)].id;
  }
  NameId Find(std::string_view name) const { return Find(name, NameHash{}(name)); }
  // The id of `name`, given one when it has none.
  NameId Intern(std::string_view name, std::uint64_t hash);
  NameId Intern(std::string_view name) { return Intern(name, NameHash{}(name)); }

  std::string_view Text(NameId id) const { return TextAt(places_[static_cast<std::size_t>(id)]); }
  // The number of names, one more than the greatest id.
  std::size_t size() const { return places_.size(); }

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
  // True when the text at `place` is `name`; the lengths are compared first.
  bool TextIs(Place place, std::string_view name) const {
    return place.length == name.size() &&
           std::memcmp(text_.data() + place.offset, name.data(), name.size()) == 0;
  }
  // The slot holding `name`, or the empty slot where it would go.
  std::size_t SlotOf(std::string_view name, std::uint64_t hash) const;
  void Grow();

  std::vector<Slot> slots_;  // empty, or a power of two in size and at most 3/4 full
  std::vector<Place> places_;  // by id
  std::string text_;
  std::vector<std::uint64_t> filter_ = std::vector<std::uint64_t>(kFilterWords);
};

}  // namespace corvex
