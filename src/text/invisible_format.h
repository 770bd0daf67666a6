// The invisible format characters that can make a text display other than it reads:
// the bidirectional embeddings, overrides and isolates (U+202A to U+202E, U+2066 to
// U+2069), the zero-width characters and marks (U+200B to U+200F), the line and
// paragraph separators (U+2028, U+2029) and the zero-width no-break space (U+FEFF),
// found in UTF-8 text, and the name "<U+202E>" each is shown by. Every one of them is
// three bytes long in UTF-8, beginning with E2 or EF. What a writer does with them is
// its own business.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/byte_search.h"

namespace corvex {

inline constexpr std::size_t kInvisibleFormatBytes = 3;

constexpr bool IsInvisibleFormat(char32_t c) {
  return (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
         c == 0xFEFF;
}

// The character whose UTF-8 form stands at `at` when it is one of them, else 0.
inline char32_t InvisibleFormatAt(std::string_view text, std::size_t at) {
  if (text.size() < kInvisibleFormatBytes || at > text.size() - kInvisibleFormatBytes) return 0;
  const auto b0 = static_cast<unsigned char>(text[at]);
  const auto b1 = static_cast<unsigned char>(text[at + 1]);
  const auto b2 = static_cast<unsigned char>(text[at + 2]);
  if ((b0 != 0xE2 && b0 != 0xEF) || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) return 0;
  const char32_t c = (char32_t{b0 & 0x0Fu} << 12) | (char32_t{b1 & 0x3Fu} << 6) | (b2 & 0x3Fu);
  return IsInvisibleFormat(c) ? c : 0;
}

// The index of the first of them in `text` from `from` on, or the text's size.
// Each of them begins with byte E2 or EF, which the byte search finds sixteen at a time.
inline std::size_t FindInvisibleFormat(std::string_view text, std::size_t from = 0) {
  for (std::size_t i = FindFirstOf<'\xE2', '\xEF'>(text, from); i < text.size();
       i = FindFirstOf<'\xE2', '\xEF'>(text, i + 1)) {
    if (InvisibleFormatAt(text, i) != 0) return i;
  }
  return text.size();
}

// Appends the name a character is shown by: "<U+" and four or more upper-case hex
// digits, then ">".
inline void AppendCodeName(std::string& out, char32_t c) {
  char digits[8];
  int count = 0;
  do {
    digits[count++] = "0123456789ABCDEF"[c & 15];
    c >>= 4;
  } while (c != 0 || count < 4);
  out += "<U+";
  while (count > 0) out.push_back(digits[--count]);
  out.push_back('>');
}

}  // namespace corvex
