// Where the tokens of a line may be, 64 places at a time: the identifier characters
// (with the bytes from 128 on, as those of a UTF-8 letter), the blanks, and the places
// of program text by the line's comment mask ('0'). Sixteen bytes at a time where the
// processor has SSE2, with a plain version beside it. What a token is stays with the
// tokenizer (modern/tokens.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/identifier_runs.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvex {

struct TokenPlaces {
  std::uint64_t names = 0;   // identifier characters
  std::uint64_t blanks = 0;  // ' '
  std::uint64_t text = 0;    // program text: the mask holds '0'
};

namespace plain {

// TokenPlacesAt, one byte at a time.
inline TokenPlaces TokenPlacesAt(std::string_view bytes, std::string_view mask, std::size_t chunk) {
  TokenPlaces places;
  const std::size_t length = std::min<std::size_t>(std::min(bytes.size(), mask.size()) - chunk, 64);
  for (std::size_t k = 0; k < length; ++k) {
    const auto c = static_cast<unsigned char>(bytes[chunk + k]);
    places.names |= std::uint64_t{IsIdentifierByte<true>(c)} << k;
    places.blanks |= std::uint64_t{c == ' '} << k;
    places.text |= std::uint64_t{mask[chunk + k] == '0'} << k;
  }
  return places;
}

}  // namespace plain

// The places of the 64 bytes of `bytes` from `chunk` on (fewer at the end: the size is
// the shorter of the two texts); bit k stands for place chunk + k. Reads no byte
// outside the texts.
inline TokenPlaces TokenPlacesAt(std::string_view bytes, std::string_view mask, std::size_t chunk) {
#if defined(__SSE2__)
  const std::size_t size = std::min(bytes.size(), mask.size());
  const std::size_t length = std::min<std::size_t>(size - chunk, 64);
  TokenPlaces places;
  // The sixteen places from `from`, of which those from `skip` on are taken, at `at`.
  const auto add = [&](const char* text, const char* marks, unsigned skip, std::size_t at) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const __m128i marked = _mm_loadu_si128(reinterpret_cast<const __m128i*>(marks));
    const auto bits = [&](unsigned set) { return std::uint64_t{set >> skip} << at; };
    places.names |= bits(static_cast<unsigned>(IdentifierBitsOfSixteen<true>(text)));
    places.blanks |= bits(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(' ')))));
    places.text |= bits(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(marked, _mm_set1_epi8('0')))));
  };
  std::size_t at = 0;
  for (; at + 16 <= length; at += 16) add(bytes.data() + chunk + at, mask.data() + chunk + at, 0, at);
  if (at < length) {
    const auto rest = static_cast<unsigned>(length - at);
    if (size >= 16) {
      // The last few places, from the sixteen bytes that end with them.
      add(bytes.data() + chunk + length - 16, mask.data() + chunk + length - 16, 16 - rest, at);
    } else {
      // A short text, from a copy with room to read sixteen.
      char text[16] = {};
      char marks[16] = {};
      std::memcpy(text, bytes.data() + chunk + at, rest);
      std::memcpy(marks, mask.data() + chunk + at, rest);
      add(text, marks, 0, at);
    }
  }
  return places;
#else
  return plain::TokenPlacesAt(bytes, mask, chunk);
#endif
}

}  // namespace corvex
