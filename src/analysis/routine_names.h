// The index of registered routine names that the call scan asks which entries may be
// called in a line, and the set of entry numbers it answers with. The scan itself, and
// the tables the entries live in, are in procedure_headings.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/upper_name.h"

namespace corvex {

inline constexpr int kMaxProcedures = 299;

// A set of entry numbers, 1 to kMaxProcedures, visited in ascending order.
class EntrySet {
 public:
  void Insert(std::int16_t entry) {
    words_[static_cast<std::size_t>(entry) / 64] |= std::uint64_t{1} << (entry % 64);
  }
  void InsertAll(const EntrySet& other) {
    for (std::size_t i = 0; i < words_.size(); ++i) words_[i] |= other.words_[i];
  }
  // The least entry in the set above `entry`; 0 when there is none.
  std::int16_t After(std::int16_t entry) const {
    const auto from = static_cast<std::size_t>(entry) + 1;
    for (std::size_t word = from / 64; word < words_.size(); ++word) {
      std::uint64_t bits = words_[word];
      if (word == from / 64) bits &= ~std::uint64_t{0} << (from % 64);
      if (bits != 0) return static_cast<std::int16_t>(word * 64 + std::countr_zero(bits));
    }
    return 0;
  }

 private:
  std::array<std::uint64_t, (kMaxProcedures + 64) / 64> words_{};
};

// The registered names, so that a line can be tested cheaply for the entries that can
// find a call in it. A call's name is followed by no identifier character, and a
// heading's name is one character of any kind followed by identifier characters: so
// the name of a call ends where a run of identifier characters ends, unless it is a
// single character of another kind.
//
// Each distinct name is held once, with the set of entries registered under it, on a
// chain of the names that end alike: by a hash of the last four bytes for names of
// four or more, by the last byte for shorter ones. At a place where a name may end, a
// chain of a few names is compared name by name. A longer one is not walked: the
// lengths its names have are read from a table, the text before the place is hashed
// from there backwards, one byte at a time, and looked up at each of those lengths in
// a hash table of the names. So the test takes at most one step per byte of the
// longest name, however many names share an ending. Bytes are compared in upper case,
// a-z taken as A-Z.
class NameIndex {
 public:
  static constexpr std::size_t kLongName = 4;

  // Files a name of the form a heading gives under its entry.
  void Add(std::string_view name, std::int16_t entry);
  // A distinct name, with the entries registered under it.
  using Group = std::int16_t;
  static constexpr Group kNone = -1;
  // At most one name of each length ends at a place.
  static constexpr std::size_t kMostEndingAtOnePlace = 64;
  using Groups = std::array<Group, kMostEndingAtOnePlace>;

  // Adds to `found` the entries whose names stand in `text`, taken in upper case,
  // ending just before place `end`.
  void CollectEndingAt(std::string_view text, std::size_t end, EntrySet& found) const;
  // The names that stand there, written to `groups`; their number.
  std::size_t GroupsEndingAt(std::string_view text, std::size_t end, Groups& groups) const;
  std::string_view NameOf(Group group) const { return groupNames_[static_cast<std::size_t>(group)]; }
  const EntrySet& EntriesOf(Group group) const { return groups_[static_cast<std::size_t>(group)]; }
  // The name an entry was filed under, or kNone.
  Group GroupOf(std::int16_t entry) const { return groupOf_[static_cast<std::size_t>(entry)]; }
  // Every name is made of identifier characters alone.
  bool OnlyIdentifierNames() const { return onlyIdentifierNames_; }
  // Some name can end inside a page reference, whose identifier characters are the
  // "PG" of "{PG" and the page's digits: it is G, PG or made of digits alone.
  bool NameMayEndInReference() const { return nameMayEndInReference_; }
  // False when no name of kLongName or more bytes ends with the four bytes before
  // `end` (asked when `hasFour`), nor any shorter one with the byte before it; true for
  // many that do not too.
  bool MayEndAt(const char* end, bool hasFour) const {
    if (hasFour) {
      const std::size_t slot = LongSlot(end);
      if ((longSlotUsed_[slot / 64] >> (slot % 64) & 1) != 0) return true;
    }
    return firstShort_[FoldedByte(end[-1])] != kNone;
  }
  // Some name is a single character that is no identifier character.
  bool HasSymbolName() const { return hasSymbolName_; }

 private:
  static constexpr int kSlotBits = 12;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  static constexpr std::size_t kNameSlots = 1024;  // for at most kMaxProcedures names
  // Chains of more names than this are not walked.
  static constexpr std::uint8_t kWalkedChain = 4;

  // A byte and its upper-case form give the same value: bit 5 set.
  static unsigned char FoldedByte(char c) { return static_cast<unsigned char>(c) | 0x20; }
  static std::size_t LongSlot(const char* end) {
    return (CaseFoldedFour(end - kLongName) * 0x9E3779B1U) >> (32 - kSlotBits);
  }
  static std::uint64_t Upper(char c) {
    const std::uint64_t byte = static_cast<unsigned char>(c);
    return byte - 'a' < 26 ? byte - 'a' + 'A' : byte;
  }
  // The hash of a name's last bytes, one more byte further back.
  static std::uint64_t HashBack(std::uint64_t hash, char c) {
    return hash * 0x100000001B3ULL + Upper(c) + 1;
  }
  static std::size_t NameSlot(std::uint64_t hash) { return (hash * 0x9E3779B97F4A7C15ULL) >> 54; }
  // Adds to `found` (`count` in it so far) the name of `length` bytes and hash `hash`
  // that ends at `end`, if there is one.
  void Probe(std::string_view text, std::size_t end, std::size_t length, std::uint64_t hash, Groups& found,
             std::size_t& count) const;
  // Adds the names on the chain from `group` that end at `end`.
  void WalkChain(std::int16_t group, std::string_view text, std::size_t end, Groups& found,
                 std::size_t& count) const;
  // Puts a new group on a chain.
  void Chain(std::int16_t group, std::int16_t& first, std::uint8_t& count);

  template <std::size_t N>
  static std::array<std::int16_t, N> Empty() {
    std::array<std::int16_t, N> chains;
    chains.fill(kNone);
    return chains;
  }

  struct NamedEntries {
    std::uint64_t hash = 0;
    std::int16_t group = kNone;  // kNone: a free slot
  };
  std::array<NamedEntries, kNameSlots> names_{};
  // By group: the name in upper case, its entries, and the next group of its chain.
  std::vector<std::string> groupNames_;
  std::vector<EntrySet> groups_;
  std::vector<std::int16_t> nextInChain_;
  // The first group of each chain and the number of groups on it (up to one past
  // kWalkedChain).
  std::array<std::int16_t, kSlots> firstLong_ = Empty<kSlots>();
  std::array<std::int16_t, 256> firstShort_ = Empty<256>();
  std::array<std::uint8_t, kSlots> longCount_{};
  std::array<std::uint8_t, 256> shortCount_{};
  // The lengths of the names, as bits: of four bytes or more (bit L - 4) by the slot of
  // their last four bytes, and of fewer (bit L) by their last byte taken by FoldedByte.
  std::array<std::uint32_t, kSlots> longLengths_{};
  std::array<std::uint8_t, 256> shortLengths_{};
  // The slots whose chains hold a name, a small table asked first.
  std::array<std::uint64_t, kSlots / 64> longSlotUsed_{};
  bool hasSymbolName_ = false;
  bool onlyIdentifierNames_ = true;
  bool nameMayEndInReference_ = false;
  std::array<Group, kMaxProcedures + 1> groupOf_ = Empty<kMaxProcedures + 1>();
};

// Adds to `found` the entries whose registered names stand in `text`, taken in upper
// case, where a call's name can end, after place `from`: at the end of a run of
// identifier characters or, for a name of one other character, anywhere. Every entry
// that can find a call ending there is among them.
void CollectEntriesThatMayBeCalled(const NameIndex& index, std::string_view text, std::size_t from,
                                   EntrySet& found);
// Files a name of the form a heading gives (one character of any kind, then identifier
// characters) under its entry.
void AddToNameIndex(NameIndex& index, const std::string& name, std::int16_t entry);

}  // namespace corvex
