/*
 * Turns bytes into valid UTF-8 and measures the result in characters. Conversion walks the input
 * once: ASCII runs and valid longer sequences are copied as they stand, and a byte that starts no
 * valid sequence is looked up in a table of encoded Windows-1252 characters built at compile time.
 * Counting and cutting look just for bytes that do not continue a character, so they rely on text
 * that is already valid.
 */
#include "text/utf8_text.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvex {
namespace {

// Windows-1252 codes 0x80 to 0x9F; the codes above them are those of Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

struct Encoded {
  char bytes[3];
  unsigned char length;
};

// Three bytes are enough because a char16_t stops at 0xFFFF. For example 0x20AC gives E2 82 AC:
// the top 4 bits, then 6, then 6.
constexpr Encoded Encode(char16_t code) {
  Encoded e{};
  if (code < 0x80) {
    e.bytes[0] = static_cast<char>(code);
    e.length = 1;
  } else if (code < 0x800) {
    e.bytes[0] = static_cast<char>(0xC0 | (code >> 6));
    e.bytes[1] = static_cast<char>(0x80 | (code & 0x3F));
    e.length = 2;
  } else {
    e.bytes[0] = static_cast<char>(0xE0 | (code >> 12));
    e.bytes[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    e.bytes[2] = static_cast<char>(0x80 | (code & 0x3F));
    e.length = 3;
  }
  return e;
}

constexpr std::array<Encoded, 256> kWindows1252 = [] {
  std::array<Encoded, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const char16_t code = c >= 0x80 && c < 0xA0 ? kHighControls[static_cast<std::size_t>(c - 0x80)]
                                                 : static_cast<char16_t>(c);
    table[static_cast<std::size_t>(c)] = Encode(code);
  }
  return table;
}();

bool Continues(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::string_view Windows1252AsUtf8(unsigned char byte) {
  // The view points into the constant table, so it stays valid after the call.
  const Encoded& e = kWindows1252[byte];
  return {e.bytes, e.length};
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  // A position past the end reads as 0, which is no continuation byte, so a sequence cut short by
  // the end of the text fails the same tests as a malformed one.
  const auto byte = [&](std::size_t k) {
    return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0;
  };
  const unsigned char first = byte(0);
  if (at >= text.size()) return 0;
  if (first < 0x80) return 1;
  // The shortest forms only, no surrogates, nothing above U+10FFFF.
  if (first >= 0xC2 && first <= 0xDF) return Continues(byte(1)) ? 2 : 0;
  if (first >= 0xE0 && first <= 0xEF) {
    const unsigned char second = byte(1);
    if (!Continues(second) || !Continues(byte(2))) return 0;
    // E0 with a second byte below A0 would encode a code under 0x800, which has a shorter form; ED
    // with A0 or more would reach the surrogates from 0xD800.
    if (first == 0xE0 && second < 0xA0) return 0;
    if (first == 0xED && second >= 0xA0) return 0;
    return 3;
  }
  if (first >= 0xF0 && first <= 0xF4) {
    const unsigned char second = byte(1);
    if (!Continues(second) || !Continues(byte(2)) || !Continues(byte(3))) return 0;
    // The same limits for four bytes: F0 90 begins at U+10000, and F4 90 would be U+110000.
    if (first == 0xF0 && second < 0x90) return 0;
    if (first == 0xF4 && second >= 0x90) return 0;
    return 4;
  }
  return 0;
}

bool IsAscii(std::string_view text) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time, their top bits gathered; the last few from the sixteen
  // that end the text.
  if (text.size() >= 16) {
    const char* data = text.data();
    __m128i any = _mm_setzero_si128();
    for (; i + 16 <= text.size(); i += 16) any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)));
    // The last load may overlap bytes already seen, which an OR does not mind. With 35 bytes the
    // loop covers 0 to 31 and this load covers 19 to 34.
    if (i < text.size()) any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + text.size() - 16)));
    return _mm_movemask_epi8(any) == 0;
  }
#endif
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t block;
    std::memcpy(&block, text.data() + i, 8);
    if ((block & 0x8080808080808080ULL) != 0) return false;
  }
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  }
  return true;
}

void AppendAsUtf8(std::string_view bytes, std::string& out) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Runs of ASCII go whole.
    std::size_t run = i;
    while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80) ++run;
    out.append(bytes.data() + i, run - i);
    i = run;
    if (i >= bytes.size()) break;
    const std::size_t length = Utf8SequenceLength(bytes, i);
    if (length != 0) {
      out.append(bytes.data() + i, length);
      i += length;
    } else {
      out.append(Windows1252AsUtf8(static_cast<unsigned char>(bytes[i])));
      // Just one byte is consumed, so the next one is tested afresh. E2 82 41 gives the characters
      // for E2 and for 82, then a plain A.
      ++i;
    }
  }
}

std::size_t Utf8CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += Continues(static_cast<unsigned char>(c)) ? 0 : 1;
  return count;
}

std::size_t Utf8ByteIndexOfCharacter(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Continues(static_cast<unsigned char>(text[i]))) continue;
    if (seen == count) return i;
    ++seen;
  }
  return text.size();
}

void CutToCharacters(std::string& text, std::size_t count) {
  // A character takes at least one byte, so such a text cannot hold more than `count` of them.
  if (text.size() <= count) return;  // no more bytes than characters allowed
  const std::size_t at = Utf8ByteIndexOfCharacter(text, count);
  if (at < text.size()) text.resize(at);
}

}  // namespace corvex
