// The line characters of file bytes, sixteen at a time and one at a time.
#include "text/line_chars.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvex {

namespace plain {

std::size_t TakeLineChars(std::string_view raw, char* kept, std::size_t& count, std::size_t capacity) {
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const auto byte = static_cast<unsigned char>(raw[i]);
    if (EndsLineOrFile(byte)) return i;
    if (count < capacity) kept[count++] = LineChar(byte);
  }
  return raw.size();
}

}  // namespace plain

std::size_t TakeLineChars(std::string_view raw, char* kept, std::size_t& count, std::size_t capacity) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Blocks are taken whole until the one that holds the line's end; the characters
  // before its first stop belong to the line.
  const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
  for (; i + 16 <= raw.size(); i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const __m128i low = _mm_and_si128(block, _mm_set1_epi8(0x7F));
    const __m128i stops =
        _mm_or_si128(_mm_cmpeq_epi8(low, _mm_set1_epi8(10)), _mm_cmpeq_epi8(block, _mm_set1_epi8(26)));
    const __m128i dashes = _mm_cmpeq_epi8(low, _mm_set1_epi8(31));
    const __m128i chars = _mm_or_si128(_mm_andnot_si128(dashes, low), _mm_and_si128(dashes, _mm_set1_epi8('-')));
    const auto stopBits = static_cast<unsigned>(_mm_movemask_epi8(stops));
    const std::size_t taken = stopBits == 0 ? 16 : static_cast<std::size_t>(std::countr_zero(stopBits));
    if (count < capacity) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(kept + count), chars);
      count = count + taken < capacity ? count + taken : capacity;
    }
    if (stopBits != 0) return i + taken;
  }
#endif
  return i + plain::TakeLineChars(raw.substr(i), kept, count, capacity);
}

}  // namespace corvex
