// The search for the first byte of a text that HTML cannot take as it stands: a control
// code, 127 and above, or one of < > & "; sixteen bytes at a time, with a plain
// version beside it. What each such byte becomes is the HTML writer's business.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/byte_search.h"

namespace corvex {

// Whether HTML text takes the byte as it stands.
constexpr bool IsPlainMarkupByte(unsigned char c) {
  return c >= 0x20 && c < 0x7f && c != '<' && c != '>' && c != '&' && c != '"';
}

namespace plain {

inline std::size_t FindMarkupByte(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (!IsPlainMarkupByte(static_cast<unsigned char>(text[i]))) return i;
  }
  return text.size();
}

}  // namespace plain

// The first index of `text` from `from` on whose byte HTML cannot take as it stands, or
// the text's size.
inline std::size_t FindMarkupByte(std::string_view text, std::size_t from) {
#if defined(__SSE2__)
  const auto bits = [](const char* at) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    // As signed bytes, the codes below 32 and those from 128 on are all below 32.
    __m128i any = _mm_cmplt_epi8(block, _mm_set1_epi8(0x20));
    for (const char c : {'\x7f', '<', '>', '&', '"'}) {
      any = _mm_or_si128(any, _mm_cmpeq_epi8(block, _mm_set1_epi8(c)));
    }
    return static_cast<unsigned>(_mm_movemask_epi8(any));
  };
  return FirstMarked(text, from, bits, plain::FindMarkupByte);
#else
  return plain::FindMarkupByte(text, from);
#endif
}

}  // namespace corvex
