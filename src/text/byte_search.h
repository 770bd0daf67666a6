// Searches of a text for a byte (libc's memchr), for one of a few bytes (sixteen at a
// time, a plain version beside it), and for an upper-case word in either case.
// The searches know nothing of comments, strings or words: the rules that use them do.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvex {

namespace plain {

// FindFirstOf, one byte at a time.
template <char... kWanted>
std::size_t FindFirstOf(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (((text[i] == kWanted) || ...)) return i;
  }
  return text.size();
}

// FindByte, one byte at a time.
inline std::size_t FindByte(std::string_view text, std::size_t from, char wanted) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == wanted) return i;
  }
  return text.size();
}

// FindControlByteExcept, one byte at a time.
template <char... kAllowed>
std::size_t FindControlByteExcept(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) < 32 && ((text[i] != kAllowed) && ...)) return i;
  }
  return text.size();
}

}  // namespace plain

#if defined(__SSE2__)
// The first index from `from` on, before the text's end, whose byte `bits` marks (it
// gives one bit per byte for sixteen bytes); the text's size when there is none. The
// bytes after the last whole block are read from the sixteen that end with the text; a
// text shorter than sixteen is searched by `plainSearch`.
template <typename Bits, typename PlainSearch>
std::size_t FirstMarked(std::string_view text, std::size_t from, Bits bits, PlainSearch plainSearch) {
  const char* data = text.data();
  const std::size_t size = text.size();
  std::size_t i = from;
  for (; i + 16 <= size; i += 16) {
    if (const unsigned found = bits(data + i)) return i + static_cast<std::size_t>(std::countr_zero(found));
  }
  if (i >= size) return size;
  if (size < 16) return plainSearch(text, i);
  const unsigned found = bits(data + size - 16) >> (i + 16 - size);
  return found != 0 ? i + static_cast<std::size_t>(std::countr_zero(found)) : size;
}
#endif

// The first index of `text` from `from` on that holds one of kWanted, or the text's
// size.
template <char... kWanted>
std::size_t FindFirstOf(std::string_view text, std::size_t from) {
#if defined(__SSE2__)
  const auto bits = [](const char* at) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i any = _mm_setzero_si128();
    ((any = _mm_or_si128(any, _mm_cmpeq_epi8(block, _mm_set1_epi8(kWanted)))), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(any));
  };
  return FirstMarked(text, from, bits, plain::FindFirstOf<kWanted...>);
#else
  return plain::FindFirstOf<kWanted...>(text, from);
#endif
}

// The first index of `text` from `from` on that holds a control code (a byte below 32)
// other than kAllowed, or the text's size.
template <char... kAllowed>
std::size_t FindControlByteExcept(std::string_view text, std::size_t from) {
#if defined(__SSE2__)
  const auto bits = [](const char* at) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    // Unsigned: a byte is below 32 when the smaller of it and 31 is itself.
    __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(31)), block);
    ((control = _mm_andnot_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(kAllowed)), control)), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(control));
  };
  return FirstMarked(text, from, bits, plain::FindControlByteExcept<kAllowed...>);
#else
  return plain::FindControlByteExcept<kAllowed...>(text, from);
#endif
}

// The first index of `text` from `from` on that holds `wanted`, or the text's size.
inline std::size_t FindByte(std::string_view text, std::size_t from, char wanted) {
  if (from >= text.size()) return text.size();
  const void* found = std::memchr(text.data() + from, wanted, text.size() - from);
  return found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : text.size();
}

// Whether the characters of `word` (upper case) from `from` on stand, in upper case, in
// `text` from at + from on; the text holds at + word.size() characters.
inline bool HoldsUpperAt(std::string_view text, std::size_t at, std::string_view word, std::size_t from = 0) {
  for (std::size_t k = from; k < word.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[at + k]);
    const unsigned char upper = c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
    if (upper != static_cast<unsigned char>(word[k])) return false;
  }
  return true;
}

// The index of the first occurrence of `word` (upper case) in the upper-case form of
// `text` at or after index `from`, or npos; the text is not copied.
std::size_t FindUpper(std::string_view text, std::size_t from, std::string_view word);

// Whether one of the first five bytes of `text` is one of kWanted.
template <char... kWanted>
bool FirstFiveHoldOneOf(std::string_view text) {
  for (std::size_t i = 0; i < 5 && i < text.size(); ++i) {
    if (((text[i] == kWanted) || ...)) return true;
  }
  return false;
}

}  // namespace corvex
