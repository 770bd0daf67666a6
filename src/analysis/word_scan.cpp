#include "analysis/word_scan.h"

#include "analysis/identifier_places.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
// Wider paths built for AVX2 and chosen at run time.
#define CORVEX_AVX2_PATHS 1
#include <immintrin.h>
#endif

namespace corvex {
namespace {

inline unsigned char UpperByte(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

inline bool IsUpperLetter(unsigned char c) { return c >= 'A' && c <= 'Z'; }

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// One high bit for each byte of the eight-byte block at `at` whose upper-case form may
// be `wanted`; every byte that is has its bit set (a set bit is only a candidate).
inline std::uint64_t MatchBits(const char* at, unsigned char wanted) {
  std::uint64_t block;
  std::memcpy(&block, at, sizeof block);
  if (IsUpperLetter(wanted)) {
    // A byte equals the letter in either case exactly when, with bit 5 set, it equals
    // the lower-case letter.
    block |= kOnes * 0x20;
    wanted = static_cast<unsigned char>(wanted | 0x20);
  }
  const std::uint64_t x = block ^ (kOnes * wanted);
  return (x - kOnes) & ~x & kHighs;
}

// The characters that can open a string or a comment.
constexpr std::array<bool, 256> kOpensText = [] {
  std::array<bool, 256> table{};
  table['\''] = true;
  table['{'] = true;
  table['('] = true;
  return table;
}();

#if defined(__SSE2__)
// One bit for each of the sixteen bytes at `at`, the lowest for the first: set where
// the byte is one of the given ones.
inline unsigned EqualBits(const char* at, char c) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(c))));
}
inline unsigned OpenerBits(const char* at) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i quotes = _mm_cmpeq_epi8(block, _mm_set1_epi8('\''));
  const __m128i braces = _mm_cmpeq_epi8(block, _mm_set1_epi8('{'));
  const __m128i parens = _mm_cmpeq_epi8(block, _mm_set1_epi8('('));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(quotes, braces), parens)));
}

// The first index from `from` on, before `size`, whose byte `bits` marks (it gives one
// bit per byte for sixteen bytes, reading none past them) or `is` accepts; `size` when
// there is none. The bytes after the last whole block are read from the sixteen that
// end with the text.
template <typename Bits, typename Is>
std::size_t FirstMarked(const char* text, std::size_t from, std::size_t size, Bits bits, Is is) {
  std::size_t i = from;
  for (; i + 16 <= size; i += 16) {
    if (const unsigned found = bits(text + i)) return i + static_cast<std::size_t>(std::countr_zero(found));
  }
  if (i >= size) return size;
  if (size >= 16) {
    const unsigned found = bits(text + size - 16) >> (i + 16 - size);
    return found != 0 ? i + static_cast<std::size_t>(std::countr_zero(found)) : size;
  }
  while (i < size && !is(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}
#endif

// The first index from `from` on, before `size`, that holds `c`, or `size`.
inline std::size_t NextByte(const char* text, std::size_t from, std::size_t size, char c) {
#if defined(__SSE2__)
  return FirstMarked(
      text, from, size, [c](const char* at) { return EqualBits(at, c); },
      [c](unsigned char byte) { return byte == static_cast<unsigned char>(c); });
#else
  const void* found = std::memchr(text + from, c, size - from);
  return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text) : size;
#endif
}

// The first index from `from` on, before `size`, that holds an apostrophe, '{' or '(',
// or `size`.
inline std::size_t NextOpener(const char* text, std::size_t from, std::size_t size) {
#if defined(__SSE2__)
  return FirstMarked(text, from, size, OpenerBits, [](unsigned char byte) { return kOpensText[byte]; });
#else
  std::size_t i = from;
  while (i < size && !kOpensText[static_cast<unsigned char>(text[i])]) ++i;
  return i;
#endif
}

// Whether the word's characters from `from` on stand, in upper case, at `at` onward.
inline bool RestMatches(std::string_view text, std::size_t at, std::string_view word,
                        std::size_t from) {
  for (std::size_t k = from; k < word.size(); ++k) {
    if (UpperByte(static_cast<unsigned char>(text[at + k])) != static_cast<unsigned char>(word[k])) {
      return false;
    }
  }
  return true;
}

// The letter number 0..25 of a letter in either case, 26 for any other byte.
constexpr std::array<std::uint8_t, 256> kLetterNumber = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[static_cast<std::size_t>(c)] = 26;
    if (c >= 'A' && c <= 'Z') table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'A');
    if (c >= 'a' && c <= 'z') table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'a');
  }
  return table;
}();

constexpr std::array<std::string_view, kKeywordCount> kKeywordText = {
    "BEGIN", "END",       "REPEAT",   "UNTIL",   "RECORD",   "CASE",    "CONST",
    "VAR",   "PROCEDURE", "FUNCTION", "FORWARD", "EXTERNAL", "OVERLAY",
};

// For each pair of letter numbers a and b, at (a << 5) | b, the keywords that begin with
// those two letters, one bit each.
constexpr std::array<std::uint16_t, 27 * 32> kKeywordsByFirstLetters = [] {
  std::array<std::uint16_t, 27 * 32> table{};
  for (int k = 0; k < kKeywordCount; ++k) {
    const std::string_view keyword = kKeywordText[static_cast<std::size_t>(k)];
    auto& entry = table[static_cast<std::size_t>(((keyword[0] - 'A') << 5) | (keyword[1] - 'A'))];
    entry = static_cast<std::uint16_t>(entry | (1U << k));
  }
  return table;
}();

#if defined(__SSE2__)
// The first two letters of the keywords, in lower case, each pair once.
constexpr std::array<std::array<char, 2>, 12> kKeywordPairs = {{
    {'b', 'e'}, {'e', 'n'}, {'r', 'e'}, {'u', 'n'}, {'c', 'a'}, {'c', 'o'},
    {'v', 'a'}, {'p', 'r'}, {'f', 'u'}, {'f', 'o'}, {'e', 'x'}, {'o', 'v'},
}};

// Bit k set when the bytes at + k and at + k + 1 are, in either case, the first two
// letters of a keyword; reads the 17 bytes from `at`. A byte with bit 5 set equals a
// lower-case letter exactly when the byte is that letter in either case, so the test
// is exact. Most blocks of program text hold no such pair and are passed at once.
inline std::uint64_t KeywordPairStarts(const unsigned char* at) {
  const __m128i caseBit = _mm_set1_epi8(0x20);
  const __m128i first = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), caseBit);
  const __m128i second = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)), caseBit);
  __m128i pairs = _mm_setzero_si128();
  for (const auto& [a, b] : kKeywordPairs) {
    pairs = _mm_or_si128(pairs, _mm_and_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8(a)),
                                              _mm_cmpeq_epi8(second, _mm_set1_epi8(b))));
  }
  return static_cast<unsigned>(_mm_movemask_epi8(pairs));
}
#endif

#if defined(CORVEX_AVX2_PATHS)
// The pairs of kKeywordPairs as eight groups, each every pair of one of its first
// letters with one of its second letters: a place starts a pair when its letter and the
// next share a group, one bit per group.
struct LetterPairGroup {
  std::string_view firsts;
  std::string_view seconds;
};
constexpr std::array<LetterPairGroup, 8> kPairGroups = {{
    {"br", "e"}, {"eu", "n"}, {"e", "x"}, {"cv", "a"}, {"cf", "o"}, {"p", "r"}, {"f", "u"}, {"o", "v"},
}};

constexpr bool GroupsHoldThePairs() {
  const auto grouped = [](char a, char b) {
    for (const LetterPairGroup& group : kPairGroups) {
      if (group.firsts.find(a) != std::string_view::npos && group.seconds.find(b) != std::string_view::npos) {
        return true;
      }
    }
    return false;
  };
  for (char a = 'a'; a <= 'z'; ++a) {
    for (char b = 'a'; b <= 'z'; ++b) {
      bool paired = false;
      for (const auto& [first, second] : kKeywordPairs) paired = paired || (first == a && second == b);
      if (grouped(a, b) != paired) return false;
    }
  }
  return true;
}
static_assert(GroupsHoldThePairs(), "the groups make the keyword pairs and no other");

// For the lower-case letters from `row` (0x60 or 0x70) on: at row + k, in both halves,
// the groups the letter is a first (or second) letter of; 0 for a byte that is none.
constexpr std::array<char, 32> PairGroupRow(unsigned char row, bool second) {
  std::array<char, 32> table{};
  for (std::size_t k = 0; k < 16; ++k) {
    const auto c = static_cast<char>(row + k);
    unsigned bits = 0;
    for (std::size_t g = 0; g < kPairGroups.size(); ++g) {
      const std::string_view letters = second ? kPairGroups[g].seconds : kPairGroups[g].firsts;
      if (c >= 'a' && c <= 'z' && letters.find(c) != std::string_view::npos) bits |= 1U << g;
    }
    table[k] = table[k + 16] = static_cast<char>(bits);
  }
  return table;
}
constexpr std::array<char, 32> kFirstsFrom60 = PairGroupRow(0x60, false);
constexpr std::array<char, 32> kFirstsFrom70 = PairGroupRow(0x70, false);
constexpr std::array<char, 32> kSecondsFrom60 = PairGroupRow(0x60, true);
constexpr std::array<char, 32> kSecondsFrom70 = PairGroupRow(0x70, true);

// The groups of each of 32 bytes (taken with bit 5 set) that lie in the row of the
// letters from `row` (0x60 or 0x70) on, looked up by their low four bits; 0 for the
// others, whose index saturates past 0x7F.
__attribute__((target("avx2"))) inline __m256i PairGroupsInRow(__m256i bytes, char row,
                                                              const std::array<char, 32>& table) {
  const __m256i index = _mm256_adds_epu8(_mm256_xor_si256(bytes, _mm256_set1_epi8(row)), _mm256_set1_epi8(0x70));
  return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(table.data())), index);
}

// The groups of each of the 32 bytes from `at`, taken with bit 5 set: a letter in
// either case is the lower-case one.
__attribute__((target("avx2"))) inline __m256i PairGroupsOf(const unsigned char* at,
                                                           const std::array<char, 32>& from60,
                                                           const std::array<char, 32>& from70) {
  const __m256i bytes = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)),
                                        _mm256_set1_epi8(0x20));
  return _mm256_or_si256(PairGroupsInRow(bytes, 0x60, from60), PairGroupsInRow(bytes, 0x70, from70));
}

// The same as KeywordPairStarts for 32 places, reading the 33 bytes from `at`: most
// lines are taken in one block. Built for AVX2 alone and called only where the
// processor has it.
__attribute__((target("avx2"))) std::uint64_t KeywordPairStartsWide(const unsigned char* at) {
  const __m256i shared = _mm256_and_si256(PairGroupsOf(at, kFirstsFrom60, kFirstsFrom70),
                                          PairGroupsOf(at + 1, kSecondsFrom60, kSecondsFrom70));
  const auto none = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(shared, _mm256_setzero_si256())));
  return ~none;
}

// The processor's features are read once by the runtime at start-up; this only tests
// the bit it keeps.
bool HasAvx2() { return __builtin_cpu_supports("avx2"); }
#endif

// Calls visit(i) for each index i of the text whose byte and the next are, in either
// case, the first two letters of a keyword, in ascending order. `starts` tests kWidth
// places from a pointer, reading kWidth + 1 bytes. The places left after the whole
// blocks are taken from one more block ending with the text, its places already
// visited dropped; a text shorter than a block is read from a copy with zero bytes
// after it (a zero byte is no letter, so it starts and ends no pair).
template <std::size_t kWidth, typename Starts, typename Visit>
void VisitPairStarts(const unsigned char* bytes, std::size_t size, Starts starts, Visit visit) {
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

// FindWord's tests of one occurrence of `wanted` (upper case, L characters) that begins
// in column `begin` of `text`, searched for from column `searchStart`: the boundary
// before it, the boundary after it, and the mask.
inline bool Accepted(const ScanState& scan, std::string_view text, std::size_t begin,
                     std::size_t length, bool isEnd, std::size_t searchStart, int offset) {
  const std::size_t size = text.size();
  const char* data = text.data();
  // Letters and digits are never delimiters in either case, so the boundaries can be
  // judged on the text as written. Past either end of the text counts as a boundary.
  const auto delimiterAt = [&](std::size_t column) {
    return column < 1 || column > size ||
           IsWordDelimiter(scan, static_cast<unsigned char>(data[column - 1]));
  };
  if (begin != searchStart && !delimiterAt(begin - 1)) return false;
  if (isEnd) {
    const std::size_t next = begin + 3;
    if (next <= size) {
      const char c = data[next - 1];
      if (!(c == ' ' || c == 13 || c == ';' || (c == '.' && delimiterAt(begin + 4)))) return false;
    }
  } else if (!delimiterAt(begin + length)) {
    return false;
  }
  const long maskColumn = static_cast<long>(begin) - offset;
  const std::string& mask = scan.lineMask;
  return maskColumn < 1 || maskColumn > static_cast<long>(mask.size()) ||
         mask[static_cast<std::size_t>(maskColumn - 1)] != '1';
}

}  // namespace

IdentifierBits::IdentifierBits(std::string_view text) : size_(text.size()) {
  const std::size_t words = (size_ + 64) / 64;  // one spare word past the end
  std::uint64_t* bits = fixed_.data();
  if (words > fixed_.size()) {
    bitsStore_.assign(words * sizeof(std::uint64_t), '\0');
    bits = reinterpret_cast<std::uint64_t*>(bitsStore_.data());
  }
  bits_ = bits;
  const auto* data = text.data();
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= size_; i += 8) bits[i / 64] |= IdentifierBitsOfEight(data + i) << (i % 64);
  }
  for (; i < size_; ++i) {
    if (IsIdentifierChar(static_cast<unsigned char>(data[i]))) bits[i / 64] |= std::uint64_t{1} << (i % 64);
  }
}

std::size_t IdentifierBits::Next(std::size_t from, std::uint64_t flip) const {
  if (from >= size_) return size_;
  std::size_t word = from / 64;
  std::uint64_t rest = (bits_[word] ^ flip) & (~std::uint64_t{0} << (from % 64));
  const std::size_t words = (size_ + 63) / 64;
  while (rest == 0) {
    if (++word >= words) return size_;
    rest = bits_[word] ^ flip;
  }
  const std::size_t at = word * 64 + static_cast<std::size_t>(std::countr_zero(rest));
  return at < size_ ? at : size_;
}

void BuildWordDelimiters(ScanState& scan) {
  scan.wordDelimiters.fill(false);
  for (int c = 1; c <= 122; ++c) {
    scan.wordDelimiters[static_cast<std::size_t>(c)] = !IsIdentifierChar(static_cast<unsigned char>(c));
  }
}

void UpperCaseInto(std::string_view text, std::string& upper) {
  // Eight bytes at a time, copied and changed in one step. The bytes from 'a' to 'z'
  // (their top bit clear) lose bit 5.
  const auto upperBlock = [](const char* from, char* to) {
    std::uint64_t block;
    std::memcpy(&block, from, 8);
    const std::uint64_t low = block & (kOnes * 0x7F);
    const std::uint64_t atLeastA = low + kOnes * (0x80 - 'a');
    const std::uint64_t aboveZ = low + kOnes * (0x80 - 'z' - 1);
    const std::uint64_t lower = atLeastA & ~aboveZ & ~block & kHighs;
    block ^= lower >> 2;
    std::memcpy(to, &block, 8);
  };
  const std::size_t size = text.size();
  upper.resize(size);
  const char* from = text.data();
  char* to = upper.data();
  if (size < 8) {
    for (std::size_t i = 0; i < size; ++i) {
      to[i] = from[i] >= 'a' && from[i] <= 'z' ? static_cast<char>(from[i] - 'a' + 'A') : from[i];
    }
    return;
  }
  for (std::size_t i = 0; i + 8 <= size; i += 8) upperBlock(from + i, to + i);
  // The last eight bytes once more: the text's own bytes, so those done already come
  // out the same.
  upperBlock(from + size - 8, to + size - 8);
}

std::string UpperCase(std::string_view text) {
  std::string upper;
  UpperCaseInto(text, upper);
  return upper;
}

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
        if (RestMatches(text, at, word, 0)) return at;
        bits &= bits - 1;
      }
      i += 8;
    }
  }
  for (; i <= last; ++i) {
    if (UpperByte(static_cast<unsigned char>(text[i])) == first && RestMatches(text, i, word, 1)) {
      return i;
    }
  }
  return std::string_view::npos;
}

void CommentMaskInto(std::string_view line, CommentState& state, std::string& mask) {
  const std::size_t size = line.size();
  mask.assign(size, '0');
  const char* text = line.data();
  bool inQuote = false;
  std::size_t i = 0;
  while (i < size) {
    if (state.inBraceComment) {
      // Everything up to and including the closing '}' lies in the comment.
      const std::size_t end = NextByte(text, i, size, '}');
      std::memset(mask.data() + i, '1', (end < size ? end + 1 : size) - i);
      if (end >= size) return;
      state.inBraceComment = false;
      i = end + 1;
    } else if (state.inParenStarComment) {
      // Up to and including the '*' of the closing "*)"; the ')' is program text.
      std::size_t end = NextByte(text, i, size, '*');
      while (end < size && !(end + 1 < size && text[end + 1] == ')')) end = NextByte(text, end + 1, size, '*');
      std::memset(mask.data() + i, '1', (end < size ? end + 1 : size) - i);
      if (end >= size) return;
      state.inParenStarComment = false;
      i = end + 1;
    } else if (inQuote) {
      // Up to the closing apostrophe, which is program text again.
      const std::size_t end = NextByte(text, i, size, '\'');
      std::memset(mask.data() + i, '1', end - i);
      if (end >= size) return;
      inQuote = false;
      i = end + 1;
    } else {
      // Program text: only an apostrophe, '{' and '(' can change the state.
      i = NextOpener(text, i, size);
      if (i >= size) return;
      const char c = text[i];
      if (c == '\'') {
        inQuote = true;
        mask[i] = '1';
      } else if (c == '{') {
        state.inBraceComment = true;
      } else if (c == '(' && i + 1 < size && text[i + 1] == '*') {
        state.inParenStarComment = true;
      }
      ++i;
    }
  }
}

std::string CommentMask(std::string_view line, CommentState& state) {
  std::string mask;
  CommentMaskInto(line, state, mask);
  return mask;
}

bool FindWord(const ScanState& scan, std::string_view word, std::string_view text, int& position,
              int offset) {
  if (word.empty()) return false;
  std::string upperWord;
  std::string_view wanted = word;
  for (const char c : word) {
    if (c >= 'a' && c <= 'z') {
      upperWord = UpperCase(word);
      wanted = upperWord;
      break;
    }
  }
  const std::size_t length = wanted.size();
  const bool isEnd = wanted == "END";
  const std::size_t size = text.size();

  std::size_t p = position < 1 ? 1 : static_cast<std::size_t>(position);
  for (;;) {
    if (p > size) return false;
    const std::size_t found = FindUpper(text, p - 1, wanted);
    if (found == std::string_view::npos) return false;
    const std::size_t begin = found + 1;  // column of the occurrence in the text
    if (Accepted(scan, text, begin, length, isEnd, p, offset)) {
      position = static_cast<int>(begin);
      return true;
    }
    p = begin + length;
    position = static_cast<int>(p);
  }
}

KeywordColumns FindKeywords(const ScanState& scan, std::string_view text, int offset,
                            unsigned wanted, KeywordStarts starts) {
  KeywordColumns found;
  FindKeywordsInto(scan, text, offset, wanted, found, starts);
  return found;
}

void FindKeywordsInto(const ScanState& scan, std::string_view text, int offset, unsigned wanted,
                      KeywordColumns& found, KeywordStarts starts) {
  // FindWord's search for each keyword, all in one pass: the occurrences of every
  // keyword are met in the order of their columns, and each keyword's search goes on
  // from just past an occurrence that failed, as FindWord's does.
  // The lists are read no further than their counts, so only the columns and the
  // counts are cleared: the lists take most of the record's bytes.
  found.column.fill(0);
  found.occurrenceCount.fill(0);
  // Where each keyword's search goes on. A search from column 0 judges an occurrence
  // in column 1 as one from column 1 does: before the text counts as a boundary.
  std::array<std::uint32_t, kKeywordCount> searchStart{};
  wanted &= (1U << kKeywordCount) - 1;
  unsigned pending = wanted;
  const std::size_t size = text.size();
  if (size < 2 || pending == 0) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  // The keywords that begin at index i: each is matched, listed, and judged as
  // FindWord would judge it.
  const auto visit = [&](std::size_t i) {
    unsigned candidates =
        kKeywordsByFirstLetters[(kLetterNumber[bytes[i]] << 5) | kLetterNumber[bytes[i + 1]]] & wanted;
    while (candidates != 0) {
      const int k = std::countr_zero(candidates);
      const auto slot = static_cast<std::size_t>(k);
      candidates &= candidates - 1;
      const std::string_view keyword = kKeywordText[slot];
      if (i + keyword.size() > size || !RestMatches(text, i, keyword, 2)) continue;
      const std::size_t begin = i + 1;
      std::uint8_t& count = found.occurrenceCount[slot];
      if (count < KeywordColumns::kListed) found.occurrences[slot][count] = static_cast<std::int16_t>(begin);
      if (count <= KeywordColumns::kListed) ++count;
      if ((pending & (1U << k)) == 0 || begin < searchStart[slot]) continue;
      if (Accepted(scan, text, begin, keyword.size(), k == kEnd, searchStart[slot], offset)) {
        found.column[slot] = static_cast<std::int16_t>(begin);
        pending &= ~(1U << k);
      } else {
        searchStart[slot] = static_cast<std::uint32_t>(begin + keyword.size());
      }
    }
  };
#if defined(CORVEX_AVX2_PATHS)
  if (starts == KeywordStarts::kWidest && HasAvx2()) {
    return VisitPairStarts<32>(bytes, size, KeywordPairStartsWide, visit);
  }
#endif
#if defined(__SSE2__)
  if (starts != KeywordStarts::kEachPlace) return VisitPairStarts<16>(bytes, size, KeywordPairStarts, visit);
#endif
  for (std::size_t i = 0; i + 1 < size; ++i) visit(i);
}

bool FindListedKeyword(const ScanState& scan, Keyword keyword, const KeywordColumns& listed,
                       std::size_t shift, std::string_view text, int offset, bool& complete) {
  const auto slot = static_cast<std::size_t>(keyword);
  const std::size_t count = listed.occurrenceCount[slot];
  complete = count <= KeywordColumns::kListed;
  if (!complete) return false;
  const std::size_t length = kKeywordText[slot].size();
  // FindWord's loop, with the listed occurrences in place of the searches.
  std::size_t p = 1;
  for (std::size_t n = 0; n < count; ++n) {
    const std::size_t begin = static_cast<std::size_t>(listed.occurrences[slot][n]) + shift;
    if (begin + length - 1 > text.size()) break;  // cut off with the text's end
    if (begin < p) continue;
    if (Accepted(scan, text, begin, length, keyword == kEnd, p, offset)) return true;
    p = begin + length;
  }
  return false;
}

std::string_view KeywordText(Keyword keyword) { return kKeywordText[static_cast<std::size_t>(keyword)]; }

Keyword KeywordOf(std::string_view word) {
  for (int k = 0; k < kKeywordCount; ++k) {
    if (kKeywordText[static_cast<std::size_t>(k)] == word) return static_cast<Keyword>(k);
  }
  return kKeywordCount;
}

void CheckKeywordMemo(const ScanState& scan, std::string_view line) {
#ifndef NDEBUG
  const KeywordMemo& memo = scan.lineKeywords;
  assert(memo.line == line && memo.mask == scan.lineMask &&
         "the analysed line or its mask changed without AnalysedLineChanged");
#endif
  (void)scan;
  (void)line;
}

const KeywordColumns& FillLineKeywords(ScanState& scan, std::string_view line) {
  KeywordMemo& memo = scan.lineKeywords;
  FindKeywordsInto(scan, line, 0, ~0U, memo.columns);
  memo.lineVersion = scan.lineVersion;
  memo.filled = true;
#ifndef NDEBUG
  memo.line.assign(line);
  memo.mask = scan.lineMask;
#endif
  return memo.columns;
}

}  // namespace corvex
