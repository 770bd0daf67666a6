// The search for an upper-case word in a text of either case: eight starting places at
// a time tested on the word's first character, and one place at a time.
#include "text/byte_search.h"

#include <cstdint>

#include "text/upper_case.h"

namespace corvex {
namespace {

// One high bit for each byte of the eight-byte block at `at` whose upper-case form may
// be `wanted`; every byte that is has its bit set (a set bit is only a candidate).
std::uint64_t MatchBits(const char* at, unsigned char wanted) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  std::uint64_t block;
  std::memcpy(&block, at, sizeof block);
  if (wanted >= 'A' && wanted <= 'Z') {
    // A byte equals the letter in either case exactly when, with bit 5 set, it equals
    // the lower-case letter.
    block |= kOnes * 0x20;
    wanted = static_cast<unsigned char>(wanted | 0x20);
  }
  const std::uint64_t x = block ^ (kOnes * wanted);
  return (x - kOnes) & ~x & (kOnes * 0x80);
}

}  // namespace

namespace plain {

std::size_t FindUpper(std::string_view text, std::size_t from, std::string_view word) {
  if (word.size() > text.size() || from > text.size() - word.size()) {
    return word.empty() && from <= text.size() ? from : std::string_view::npos;
  }
  for (std::size_t i = from; i + word.size() <= text.size(); ++i) {
    if (HoldsUpperAt(text, i, word, 0)) return i;
  }
  return std::string_view::npos;
}

}  // namespace plain

std::size_t FindUpper(std::string_view text, std::size_t from, std::string_view word) {
  const std::size_t length = word.size();
  if (length == 0) return from <= text.size() ? from : std::string_view::npos;
  if (length > text.size() || from > text.size() - length) return std::string_view::npos;
  const std::size_t last = text.size() - length;  // the last index a match can begin at
  const auto first = static_cast<unsigned char>(word[0]);
  std::size_t i = from;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight starting places at a time, tested on the word's first character.
    while (i + 8 <= text.size() && i <= last) {
      std::uint64_t bits = MatchBits(text.data() + i, first);
      while (bits != 0) {
        const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(bits)) / 8;
        if (at > last) return std::string_view::npos;
        if (HoldsUpperAt(text, at, word, 0)) return at;
        bits &= bits - 1;
      }
      i += 8;
    }
  }
  for (; i <= last; ++i) {
    if (UpperByte(static_cast<unsigned char>(text[i])) == first && HoldsUpperAt(text, i, word, 1)) {
      return i;
    }
  }
  return std::string_view::npos;
}

}  // namespace corvex
