// The search for the places where a text holds one of a few two-letter beginnings (the
// first two letters of some words, either letter in either case): 32 places at a time
// where the processor has AVX2 (chosen at run time), sixteen with SSE2, or one place at
// a time. Every way finds the same places. Which words they begin is for the caller.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace corvex {

// The ways of finding the places; kWidest is the widest the processor has.
enum class PairSearch { kWidest, kSixteenAtOnce, kEachPlace };

// A set of two-letter beginnings, made at compile time from the words they begin.
class LetterPairs {
 public:
  // From the first two characters of each of the words, both letters.
  template <typename Words>
  constexpr explicit LetterPairs(const Words& words) {
    for (const std::string_view word : words) Add(Lower(word[0]), Lower(word[1]));
  }

  // Whether the bytes a and b, in either case, are one of the beginnings.
  constexpr bool Has(unsigned char a, unsigned char b) const {
    const unsigned char second = Lower(b);
    return second >= 'a' && second <= 'z' && (seconds_[Lower(a)] >> (second - 'a') & 1) != 0;
  }

  // The tables of the sixteen-place and 32-place searches.
  struct Pair {
    char first;
    char second;
  };
  static constexpr std::size_t kMostPairs = 16;
  static constexpr std::size_t kGroups = 8;
  std::array<Pair, kMostPairs> pairs{};  // lower case, each once
  std::size_t pairCount = 0;
  // Each pair's letters repeated sixteen times, for the sixteen-place compares.
  std::array<std::array<char, 16>, kMostPairs> firstPattern{}, secondPattern{};
  bool fitsSixteen = true;  // no more than kMostPairs pairs
  // The pairs grouped by their second letter: for the lower-case letters of the row from
  // 0x60 (or 0x70) on, at its low four bits in each half, one bit per group the letter
  // is a first (or the second) letter of; 0 for a byte that is no letter.
  std::array<char, 32> firstsFrom60{}, firstsFrom70{}, secondsFrom60{}, secondsFrom70{};
  bool fitsGroups = true;  // no more than kGroups second letters

 private:
  static constexpr unsigned char Lower(char c) { return static_cast<unsigned char>(c) | 0x20; }
  static constexpr unsigned char Lower(unsigned char c) { return c | 0x20; }

  constexpr void Add(unsigned char a, unsigned char b) {
    if (Has(a, b)) return;
    seconds_[a] |= 1U << (b - 'a');
    if (pairCount == kMostPairs) {
      fitsSixteen = false;
    } else {
      for (std::size_t k = 0; k < 16; ++k) {
        firstPattern[pairCount][k] = static_cast<char>(a);
        secondPattern[pairCount][k] = static_cast<char>(b);
      }
      pairs[pairCount++] = Pair{static_cast<char>(a), static_cast<char>(b)};
    }
    std::size_t group = 0;
    while (group < groupSeconds_.size() && groupSeconds_[group] != 0 && groupSeconds_[group] != b) ++group;
    if (group == kGroups) {
      fitsGroups = false;
      return;
    }
    groupSeconds_[group] = b;
    const auto bit = static_cast<char>(1U << group);
    auto& firsts = a < 0x70 ? firstsFrom60 : firstsFrom70;
    firsts[a & 15] = static_cast<char>(firsts[a & 15] | bit);
    firsts[(a & 15) + 16] = firsts[a & 15];
    auto& seconds = b < 0x70 ? secondsFrom60 : secondsFrom70;
    seconds[b & 15] = static_cast<char>(seconds[b & 15] | bit);
    seconds[(b & 15) + 16] = seconds[b & 15];
  }

  // For each lower-case first byte, one bit per second letter ('a' the lowest).
  std::array<std::uint32_t, 256> seconds_{};
  std::array<unsigned char, kGroups> groupSeconds_{};
};

// Bit k set where the bytes at + k and at + k + 1 are one of the beginnings: for
// sixteen places, reading 17 bytes (SSE2), or for 32, reading 33 (AVX2, called only
// where the processor has it).
std::uint64_t PairStartsOfSixteen(const LetterPairs& pairs, const unsigned char* at);
std::uint64_t PairStartsOfThirtyTwo(const LetterPairs& pairs, const unsigned char* at);
// The ways this build and this processor have.
bool HasSixteenAtOnce();
bool HasThirtyTwoAtOnce();

namespace detail {

// Calls visit(i) for each place found by `starts`, which tests kWidth places from a
// pointer, reading kWidth + 1 bytes. The places left after the whole blocks are taken
// from one more block ending with the text, its places already visited dropped; a text
// shorter than a block is read from a copy with zero bytes after it (a zero byte is no
// letter, so it starts and ends no pair).
template <std::size_t kWidth, typename Starts, typename Visit>
void VisitPairStarts(const unsigned char* bytes, std::size_t size, Starts starts, Visit& visit) {
  const auto visitAll = [&](std::uint64_t found, std::size_t base) {
    for (; found != 0; found &= found - 1) visit(base + static_cast<std::size_t>(std::countr_zero(found)));
  };
  std::size_t i = 0;
  for (; i + kWidth + 1 <= size; i += kWidth) visitAll(starts(bytes + i), i);
  if (size >= kWidth + 1) {
    const std::size_t base = size - kWidth - 1;
    visitAll(starts(bytes + base) & (~std::uint64_t{0} << (i - base)), base);
  } else {
    unsigned char copy[2 * kWidth] = {};
    std::memcpy(copy, bytes, size);
    visitAll(starts(copy), 0);
  }
}

}  // namespace detail

// Calls visit(i), in ascending order, for each index i of `text` whose byte and the next
// are one of the beginnings.
template <typename Visit>
void ForEachLetterPairStart(const LetterPairs& pairs, std::string_view text, PairSearch way, Visit&& visit) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  if (size < 2) return;
  if (way == PairSearch::kWidest && pairs.fitsGroups && HasThirtyTwoAtOnce()) {
    const auto starts = [&pairs](const unsigned char* at) { return PairStartsOfThirtyTwo(pairs, at); };
    return detail::VisitPairStarts<32>(bytes, size, starts, visit);
  }
  if (way != PairSearch::kEachPlace && pairs.fitsSixteen && HasSixteenAtOnce()) {
    const auto starts = [&pairs](const unsigned char* at) { return PairStartsOfSixteen(pairs, at); };
    return detail::VisitPairStarts<16>(bytes, size, starts, visit);
  }
  for (std::size_t i = 0; i + 1 < size; ++i) {
    if (pairs.Has(bytes[i], bytes[i + 1])) visit(i);
  }
}

}  // namespace corvex
