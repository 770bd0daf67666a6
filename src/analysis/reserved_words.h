// The reserved words of the listed dialect and the table that tells whether a word is
// one. How a word of a line is packed for the table is in text/short_word.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/short_word.h"

namespace corvex {

// The reserved words and standard identifiers of the listed dialect, in upper case,
// and the empty text: an open-addressing hash table, filled at start-up. Each word of
// 1 to 15 characters is kept in 16 bytes: its characters, zero bytes after them, and
// its length in the last byte; an empty slot is all zero.
struct ReservedWordTable {
  static constexpr std::size_t kSlots = 1024;  // over four times the words
  using Packed = PackedWord;
  std::array<Packed, kSlots> slots{};
  // The farthest any word lies from the slot its search starts at.
  std::size_t farthest = 0;
  // A filter on a word's length and its first and last characters, taken in either
  // case: at (length << 5) | (first & 31), one bit (last & 31) for each word of the
  // table, where first and last are the characters with bit 5 set.
  std::array<std::uint32_t, 16 * 32> ends{};

  // False when no word of `length` (below 16) identifier characters that begins with
  // `first` and ends with `last` can be in the table. A digit shares its five low bits
  // with a letter, so a word with one at an end may pass.
  bool MayHold(std::size_t length, char first, char last) const {
    const auto code = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c) | 0x20) & 31; };
    return (ends[length << 5 | code(first)] >> code(last) & 1) != 0;
  }

  static_assert((kSlots & (kSlots - 1)) == 0, "slots are counted in a power of two");
  static std::size_t Slot(const Packed& word) {
    return static_cast<std::size_t>((word.low * 0x9E3779B97F4A7C15ULL ^ word.high * 0xC2B2AE3D27D4EB4FULL) >> 54) %
           kSlots;
  }
};

void FillReservedWords(ReservedWordTable& table);
// Adds one upper-case word of 1 to 15 characters, unless the table holds it already.
void AddReservedWord(ReservedWordTable& table, std::string_view word);
// Exact, case-sensitive: callers upper-case the word first.
bool IsReserved(const ReservedWordTable& table, std::string_view word);
// The same for a packed word.
inline bool IsReservedPacked(const ReservedWordTable& table, const ReservedWordTable::Packed& word) {
  constexpr std::size_t kLast = ReservedWordTable::kSlots - 1;
  const std::size_t home = ReservedWordTable::Slot(word);
  if (table.farthest <= 3) {
    // Every word lies in one of the four slots from its start: they are compared without
    // a branch between them.
    const auto same = [&](std::size_t k) {
      const ReservedWordTable::Packed& held = table.slots[(home + k) & kLast];
      return static_cast<unsigned>(((held.low ^ word.low) | (held.high ^ word.high)) == 0);
    };
    return (same(0) | same(1) | same(2) | same(3)) != 0;
  }
  for (std::size_t slot = home;; slot = (slot + 1) & kLast) {
    const ReservedWordTable::Packed& held = table.slots[slot];
    if (held == word) return true;
    if (held.low == 0 && held.high == 0) return false;
  }
}

}  // namespace corvex
