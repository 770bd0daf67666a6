#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/identifier_places.h"

namespace corvex {

// A hash of names, eight bytes at a time, each block mixed in by a multiplication.
struct NameHash {
  std::uint64_t operator()(std::string_view name) const {
    std::uint64_t hash = Start(name.size());
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) hash = Mix(hash, Block(name.data() + i));
    std::uint64_t tail = 0;
    if (name.size() >= 8) {
      tail = Block(name.data() + name.size() - 8);  // the last eight, again
    } else {
      for (; i < name.size(); ++i) tail = tail << 8 | static_cast<unsigned char>(name[i]);
    }
    return Finish(hash, tail);
  }

  // The steps, for callers that make the blocks themselves: Start, Mix for each whole
  // block, Finish with the tail (the last eight bytes again, or for a name of fewer than
  // eight the bytes as a number, the first the highest).
  static std::uint64_t Start(std::size_t size) { return 0x9E3779B97F4A7C15ULL ^ size; }
  static std::uint64_t Mix(std::uint64_t hash, std::uint64_t block) {
    hash = (hash ^ block) * 0xFF51AFD7ED558CCDULL;
    return hash ^ (hash >> 32);
  }
  static std::uint64_t Finish(std::uint64_t hash, std::uint64_t tail) {
    hash = (hash ^ tail) * 0xC4CEB9FE1A85EC53ULL;
    return hash ^ (hash >> 29);
  }
  static std::uint64_t Block(const char* bytes) {
    std::uint64_t block;
    std::memcpy(&block, bytes, sizeof block);
    return block;
  }
};

// The upper-case form of a run of identifier characters with its NameHash, both made
// eight bytes at a time (see MakeUpperName).
struct UpperName {
  static constexpr std::size_t kCapacity = 40;
  char text[kCapacity];
  std::size_t size = 0;
  std::uint64_t hash = 0;
  std::string_view View() const { return std::string_view(text, size); }
};

// Fills `name` with the `length` identifier characters of `text` from `start` on
// (length at most UpperName::kCapacity), in upper case, and their hash. Reads no byte
// outside the text: a short name is taken from the eight bytes of the text around it.
inline void MakeUpperName(std::string_view text, std::size_t start, std::size_t length, UpperName& name) {
  const char* word = text.data() + start;
  name.size = length;
  if constexpr (std::endian::native != std::endian::little) {
    for (std::size_t i = 0; i < length; ++i) {
      name.text[i] = static_cast<char>(UpperIdentifierBlock(static_cast<unsigned char>(word[i])));
    }
    name.hash = NameHash{}(name.View());
    return;
  }
  std::uint64_t hash = NameHash::Start(length);
  if (length >= 8) {
    for (std::size_t i = 0; i + 8 <= length; i += 8) {
      const std::uint64_t block = UpperIdentifierBlock(NameHash::Block(word + i));
      std::memcpy(name.text + i, &block, 8);
      hash = NameHash::Mix(hash, block);
    }
    const std::uint64_t tail = UpperIdentifierBlock(NameHash::Block(word + length - 8));
    std::memcpy(name.text + length - 8, &tail, 8);
    name.hash = NameHash::Finish(hash, tail);
    return;
  }
  if (length == 0) {
    name.hash = NameHash::Finish(hash, 0);
    return;
  }
  // The eight bytes that end where the name ends, or those that begin the text when the
  // name ends before them, or a copy of a text shorter than eight.
  std::uint64_t window = 0;
  std::size_t offset = start;  // of the name in the window
  if (text.size() >= 8) {
    const std::size_t from = start + length >= 8 ? start + length - 8 : 0;
    window = NameHash::Block(text.data() + from);
    offset = start - from;
  } else {
    std::memcpy(&window, text.data(), text.size());
  }
  const std::uint64_t block = UpperIdentifierBlock(window >> (8 * offset) & (~std::uint64_t{0} >> (64 - 8 * length)));
  std::memcpy(name.text, &block, 8);
  // The tail has the first character highest: the bytes reversed, moved to the bottom.
  name.hash = NameHash::Finish(hash, __builtin_bswap64(block) >> (64 - 8 * length));
}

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
  // True when the text at `place` is `name`; the lengths are compared first, then the
  // bytes in eight-byte blocks, the last block ending where the name ends.
  bool TextIs(Place place, std::string_view name) const {
    if (place.length != name.size()) return false;
    const char* text = text_.data() + place.offset;
    const std::size_t size = name.size();
    if (size < 8) return std::equal(text, text + size, name.data());
    std::uint64_t differ = NameHash::Block(text + size - 8) ^ NameHash::Block(name.data() + size - 8);
    for (std::size_t i = 0; i + 8 < size; i += 8) {
      differ |= NameHash::Block(text + i) ^ NameHash::Block(name.data() + i);
    }
    return differ == 0;
  }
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
