#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "analysis/word_scan.h"

namespace corvex {

// One bit for each of the eight bytes from `bytes`, the lowest for the first: set where
// the byte is an identifier character.
inline std::uint64_t IdentifierBitsOfEight(const char* bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  std::uint64_t block;
  std::memcpy(&block, bytes, sizeof block);
  // Seven-bit bytes that are digits, letters of either case, or '_' get their high bit.
  const std::uint64_t low = block & (kOnes * 0x7F);
  const auto inRange = [](std::uint64_t bytes7, unsigned char first, unsigned char last) {
    return (bytes7 + kOnes * (0x80 - first)) & ~(bytes7 + kOnes * (0x80 - last - 1));
  };
  const std::uint64_t flags = (inRange(low, '0', '9') | inRange(low | kOnes * 0x20, 'a', 'z') |
                               inRange(low, '_', '_')) &
                              ~block & (kOnes * 0x80);
  // The high bit of byte k becomes bit k.
  return ((flags >> 7) * 0x0102040810204080ULL) >> 56;
}

// Among identifier characters (letters, digits, '_') only 'a'..'z' have both bit 6 and
// bit 5 set: in eight of them, those lose bit 5.
inline std::uint64_t UpperIdentifierBlock(std::uint64_t block) {
  return block ^ ((block >> 1) & block & 0x2020202020202020ULL);
}

#if defined(__SSE2__)
// The same for sixteen bytes.
inline std::uint64_t IdentifierBitsOfSixteen(const char* bytes) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  // Signed compares: the bytes from 128 up are below every range.
  const auto inRange = [](__m128i values, char first, char last) {
    return _mm_and_si128(_mm_cmpgt_epi8(values, _mm_set1_epi8(static_cast<char>(first - 1))),
                         _mm_cmplt_epi8(values, _mm_set1_epi8(static_cast<char>(last + 1))));
  };
  const __m128i folded = _mm_or_si128(block, _mm_set1_epi8(0x20));
  const __m128i identifiers = _mm_or_si128(_mm_or_si128(inRange(block, '0', '9'), inRange(folded, 'a', 'z')),
                                           _mm_cmpeq_epi8(block, _mm_set1_epi8('_')));
  return static_cast<std::uint64_t>(_mm_movemask_epi8(identifiers));
}
#endif

// The identifier characters among the 64 places of `text` from `chunk` on (fewer at
// its end): bit k is set where place chunk + k holds one. Reads no byte outside the
// text.
inline std::uint64_t IdentifierPlaces(std::string_view text, std::size_t chunk) {
  const std::size_t length = std::min<std::size_t>(text.size() - chunk, 64);
  const char* bytes = text.data() + chunk;
  std::uint64_t identifiers = 0;
  std::size_t at = 0;
#if defined(__SSE2__)
  for (; at + 16 <= length; at += 16) identifiers |= IdentifierBitsOfSixteen(bytes + at) << at;
  if (at < length && text.size() >= 16) {
    // The last few places: from the sixteen bytes that end where the chunk ends.
    const std::size_t overlap = at + 16 - length;
    identifiers |= IdentifierBitsOfSixteen(bytes + length - 16) >> overlap << at;
    at = length;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; at + 8 <= length; at += 8) identifiers |= IdentifierBitsOfEight(bytes + at) << at;
    if (at < length && text.size() >= 8) {
      // The last few places: from the eight bytes that end where the chunk ends.
      const std::size_t overlap = at + 8 - length;
      identifiers |= IdentifierBitsOfEight(bytes + length - 8) >> overlap << at;
      at = length;
    }
  }
  for (; at < length; ++at) {
    identifiers |= std::uint64_t{IsIdentifierChar(static_cast<unsigned char>(bytes[at]))} << at;
  }
  return identifiers;
}

// Calls run(start, end) for each run of identifier characters text[start...end - 1]
// from index `from` on (a run that begins before `from` counts from there), in order,
// until a call returns false. False when a call stopped the walk. The runs are found
// from the places where the text changes between identifier characters and others, 64
// places at a time.
template <typename Run>
bool ForEachIdentifierRun(std::string_view text, std::size_t from, Run&& run) {
  const std::size_t size = text.size();
  std::uint64_t before = 0;  // 1 when the place before the 64 is an identifier character
  std::size_t start = 0;
  for (std::size_t at = from; at < size; at += 64) {
    const std::uint64_t places = IdentifierPlaces(text, at);
    for (std::uint64_t changes = places ^ (places << 1 | before); changes != 0; changes &= changes - 1) {
      const auto k = static_cast<std::size_t>(std::countr_zero(changes));
      if ((places >> k & 1) != 0) {
        start = at + k;
      } else if (!run(start, at + k)) {
        return false;
      }
    }
    before = places >> 63;
  }
  // A run that reaches the end of the text after 64 places ends there.
  if (before != 0 && (size - from) % 64 == 0) return run(start, size);
  return true;
}

}  // namespace corvex
