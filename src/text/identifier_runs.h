// Identifier characters (letters, digits, '_') and the runs of them in a text: a test of
// one byte, a bitmap of 64 places, the ends of runs, and a walk over the runs.
// Sixteen bytes at a time where the processor has SSE2, each with a plain version.
// What a run means (a word, a name, a reserved word) is for the callers.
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

namespace corvex {

inline bool IsIdentifierChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// kWithNonAscii: the bytes from 128 on count as identifier characters too, as the
// bytes of a UTF-8 letter in a name do.
template <bool kWithNonAscii>
inline bool IsIdentifierByte(unsigned char c) {
  return IsIdentifierChar(c) || (kWithNonAscii && c >= 128);
}

namespace plain {

// IdentifierPlaces, one byte at a time.
template <bool kWithNonAscii = false>
inline std::uint64_t IdentifierPlaces(std::string_view text, std::size_t chunk) {
  const std::size_t length = std::min<std::size_t>(text.size() - chunk, 64);
  std::uint64_t identifiers = 0;
  for (std::size_t at = 0; at < length; ++at) {
    identifiers |= std::uint64_t{IsIdentifierByte<kWithNonAscii>(static_cast<unsigned char>(text[chunk + at]))} << at;
  }
  return identifiers;
}

}  // namespace plain

#if defined(__SSE2__)
// One bit for each of the sixteen bytes of `block`, the lowest for the first: set where
// the byte is an identifier character.
template <bool kWithNonAscii = false>
inline std::uint64_t IdentifierBitsOf(__m128i block) {
  // Signed compares: the bytes from 128 up are below every range.
  const auto inRange = [](__m128i values, char first, char last) {
    return _mm_and_si128(_mm_cmpgt_epi8(values, _mm_set1_epi8(static_cast<char>(first - 1))),
                         _mm_cmplt_epi8(values, _mm_set1_epi8(static_cast<char>(last + 1))));
  };
  const __m128i folded = _mm_or_si128(block, _mm_set1_epi8(0x20));
  const __m128i identifiers = _mm_or_si128(_mm_or_si128(inRange(block, '0', '9'), inRange(folded, 'a', 'z')),
                                           _mm_cmpeq_epi8(block, _mm_set1_epi8('_')));
  // The top bit of a byte from 128 up is its sign.
  const __m128i kept = kWithNonAscii ? _mm_or_si128(identifiers, block) : identifiers;
  return static_cast<std::uint64_t>(_mm_movemask_epi8(kept));
}

// The same for the sixteen bytes from `bytes`.
template <bool kWithNonAscii = false>
inline std::uint64_t IdentifierBitsOfSixteen(const char* bytes) {
  return IdentifierBitsOf<kWithNonAscii>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

// The same for the 4 to 15 bytes from `bytes`, read as two numbers that overlap; the
// places after them hold zero bytes, which are no identifier characters.
template <bool kWithNonAscii = false>
inline std::uint64_t IdentifierBitsOfFew(const char* bytes, std::size_t length) {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  if (length >= 8) {
    std::memcpy(&low, bytes, 8);
    if (length > 8) {
      std::memcpy(&high, bytes + length - 8, 8);
      high >>= 8 * (16 - length);
    }
  } else {
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, bytes, 4);
    std::memcpy(&last, bytes + length - 4, 4);
    low = std::uint64_t{first} | std::uint64_t{last} << (8 * (length - 4));
  }
  return IdentifierBitsOf<kWithNonAscii>(_mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low)));
}
#endif

// The identifier characters among the 64 places of `text` from `chunk` on (fewer at
// its end): bit k is set where place chunk + k holds one. Reads no byte outside the
// text.
template <bool kWithNonAscii = false>
inline std::uint64_t IdentifierPlaces(std::string_view text, std::size_t chunk) {
#if defined(__SSE2__)
  const std::size_t length = std::min<std::size_t>(text.size() - chunk, 64);
  if (text.size() < 16) {
    if (length < 4 || std::endian::native != std::endian::little) return plain::IdentifierPlaces<kWithNonAscii>(text, chunk);
    return IdentifierBitsOfFew<kWithNonAscii>(text.data() + chunk, length);
  }
  const char* bytes = text.data() + chunk;
  std::uint64_t identifiers = 0;
  std::size_t at = 0;
  for (; at + 16 <= length; at += 16) identifiers |= IdentifierBitsOfSixteen<kWithNonAscii>(bytes + at) << at;
  if (at < length) {
    // The last few places: from the sixteen bytes that end where the chunk ends.
    const std::size_t overlap = at + 16 - length;
    identifiers |= IdentifierBitsOfSixteen<kWithNonAscii>(bytes + length - 16) >> overlap << at;
  }
  return identifiers;
#else
  return plain::IdentifierPlaces<kWithNonAscii>(text, chunk);
#endif
}

// The ends of the runs of identifier characters among the 64 places of `text` from
// `chunk` on: bit k is set where a run ends with place chunk + k.
inline std::uint64_t IdentifierRunEnds(std::string_view text, std::size_t chunk) {
  const std::size_t length = std::min<std::size_t>(text.size() - chunk, 64);
  const std::uint64_t identifiers = IdentifierPlaces(text, chunk);
  const bool runGoesOn =
      length == 64 && chunk + 64 < text.size() && IsIdentifierChar(static_cast<unsigned char>(text[chunk + 64]));
  return identifiers & ~((identifiers >> 1) | (std::uint64_t{runGoesOn} << 63));
}

// Calls visit(place) for each place of `text` from `from` on where a run of identifier
// characters ends (the place of its last character), in order.
template <typename Visit>
void ForEachIdentifierRunEnd(std::string_view text, std::size_t from, Visit&& visit) {
  for (std::size_t chunk = from / 64 * 64; chunk < text.size(); chunk += 64) {
    std::uint64_t ends = IdentifierRunEnds(text, chunk);
    if (chunk < from) ends &= ~std::uint64_t{0} << (from - chunk);
    for (; ends != 0; ends &= ends - 1) visit(chunk + static_cast<std::size_t>(std::countr_zero(ends)));
  }
}

// Calls run(start, end) for each run of identifier characters text[start...end - 1]
// from index `from` on (a run that begins before `from` counts from there), in order,
// until a call returns false. False when a call stopped the walk. The runs are found
// from the places where the text changes between identifier characters and others, 64
// places at a time.
template <bool kWithNonAscii = false, typename Run>
bool ForEachIdentifierRun(std::string_view text, std::size_t from, Run&& run) {
  const std::size_t size = text.size();
  std::uint64_t before = 0;  // 1 when the place before the 64 is an identifier character
  std::size_t start = 0;
  for (std::size_t at = from; at < size; at += 64) {
    const std::uint64_t places = IdentifierPlaces<kWithNonAscii>(text, at);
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

namespace plain {

// ForEachIdentifierRun, one byte at a time.
template <bool kWithNonAscii = false, typename Run>
bool ForEachIdentifierRun(std::string_view text, std::size_t from, Run&& run) {
  std::size_t at = from;
  while (at < text.size()) {
    while (at < text.size() && !IsIdentifierByte<kWithNonAscii>(static_cast<unsigned char>(text[at]))) ++at;
    if (at >= text.size()) break;
    const std::size_t start = at;
    while (at < text.size() && IsIdentifierByte<kWithNonAscii>(static_cast<unsigned char>(text[at]))) ++at;
    if (!run(start, at)) return false;
  }
  return true;
}

}  // namespace plain

}  // namespace corvex
