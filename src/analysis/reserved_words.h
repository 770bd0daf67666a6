#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace corvex {

// The reserved words and standard identifiers of the listed dialect, in upper case,
// and the empty text: an open-addressing hash table, filled at start-up.
struct ReservedWordTable {
  static constexpr std::size_t kSlots = 1024;  // over four times the words
  std::array<std::string_view, kSlots> slots{};
  std::array<bool, kSlots> used{};

  // Where the search for a word (1 to 15 characters) starts.
  static std::size_t Slot(std::string_view word) {
    const auto at = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(word[i])); };
    return (word.size() * 977 + at(0) * 31 + at(word.size() - 1) * 7 + at(word.size() / 2) * 131 +
            at((word.size() - 1) / 3) * 17) % kSlots;
  }
};

void FillReservedWords(ReservedWordTable& table);
// Exact, case-sensitive: callers upper-case the word first.
bool IsReserved(const ReservedWordTable& table, std::string_view word);

}  // namespace corvex
