#include "analysis/word_scan.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace corvex {
namespace {

inline unsigned char UpperByte(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

inline bool IsUpperLetter(unsigned char c) { return c >= 'A' && c <= 'Z'; }

// The characters that can open a string or a comment.
constexpr std::array<bool, 256> kOpensText = [] {
  std::array<bool, 256> table{};
  table['\''] = true;
  table['{'] = true;
  table['('] = true;
  return table;
}();

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// Bytes of `text` from `from` on that may begin `word` (upper case, not empty): their
// upper-case form equals the word's first character. Sets one high bit per byte of the
// eight-byte block at `at` that may match; a set bit is only a candidate, every true
// candidate is set.
inline std::uint64_t CandidateBits(const char* at, unsigned char first) {
  std::uint64_t block;
  std::memcpy(&block, at, sizeof block);
  if (IsUpperLetter(first)) {
    // A byte equals the letter in either case exactly when, with bit 5 set, it equals
    // the lower-case letter.
    block |= kOnes * 0x20;
    first = static_cast<unsigned char>(first | 0x20);
  }
  const std::uint64_t x = block ^ (kOnes * first);
  return (x - kOnes) & ~x & kHighs;
}

// One high bit for each byte of the block at `at` that may be an apostrophe, '{' or
// '('; the lowest set bit is always such a byte.
inline std::uint64_t OpenerBits(const char* at) {
  std::uint64_t block;
  std::memcpy(&block, at, sizeof block);
  const auto zeros = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
  return zeros(block ^ (kOnes * '\'')) | zeros(block ^ (kOnes * '{')) | zeros(block ^ (kOnes * '('));
}

inline bool RestMatches(std::string_view text, std::size_t at, std::string_view word) {
  for (std::size_t k = 1; k < word.size(); ++k) {
    if (UpperByte(static_cast<unsigned char>(text[at + k])) != static_cast<unsigned char>(word[k])) {
      return false;
    }
  }
  return true;
}

}  // namespace

void BuildWordDelimiters(ScanState& scan) {
  scan.wordDelimiters.fill(false);
  for (int c = 1; c <= 122; ++c) {
    scan.wordDelimiters[static_cast<std::size_t>(c)] = !IsIdentifierChar(static_cast<unsigned char>(c));
  }
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::size_t FindUpper(std::string_view text, std::size_t from, std::string_view word) {
  if (word.empty()) return from <= text.size() ? from : std::string_view::npos;
  if (word.size() > text.size()) return std::string_view::npos;
  const std::size_t last = text.size() - word.size();  // the last index a match can begin at
  const auto first = static_cast<unsigned char>(word[0]);
  std::size_t i = from;
  if constexpr (std::endian::native == std::endian::little) {
    while (i + 8 <= text.size() && i <= last) {
      std::uint64_t bits = CandidateBits(text.data() + i, first);
      while (bits != 0) {
        const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(bits)) / 8;
        if (at > last) return std::string_view::npos;
        if (UpperByte(static_cast<unsigned char>(text[at])) == first && RestMatches(text, at, word)) {
          return at;
        }
        bits &= bits - 1;
      }
      i += 8;
    }
  }
  for (; i <= last; ++i) {
    if (UpperByte(static_cast<unsigned char>(text[i])) == first && RestMatches(text, i, word)) {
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
      const void* close = std::memchr(text + i, '}', size - i);
      const std::size_t end = close ? static_cast<std::size_t>(static_cast<const char*>(close) - text) : size;
      std::memset(mask.data() + i, '1', (end < size ? end + 1 : size) - i);
      if (end >= size) return;
      state.inBraceComment = false;
      i = end + 1;
    } else if (state.inParenStarComment) {
      // Up to and including the '*' of the closing "*)"; the ')' is program text.
      std::size_t end = i;
      while (end < size && !(text[end] == '*' && end + 1 < size && text[end + 1] == ')')) {
        const void* star = std::memchr(text + end + 1, '*', size - end - 1);
        end = star ? static_cast<std::size_t>(static_cast<const char*>(star) - text) : size;
      }
      std::memset(mask.data() + i, '1', (end < size ? end + 1 : size) - i);
      if (end >= size) return;
      state.inParenStarComment = false;
      i = end + 1;
    } else if (inQuote) {
      // Up to the closing apostrophe, which is program text again.
      const void* close = std::memchr(text + i, '\'', size - i);
      const std::size_t end = close ? static_cast<std::size_t>(static_cast<const char*>(close) - text) : size;
      std::memset(mask.data() + i, '1', end - i);
      if (end >= size) return;
      inQuote = false;
      i = end + 1;
    } else {
      // Program text: only an apostrophe, '{' and '(' can change the state.
      if constexpr (std::endian::native == std::endian::little) {
        while (i + 8 <= size) {
          const std::uint64_t bits = OpenerBits(text + i);
          if (bits != 0) {
            i += static_cast<std::size_t>(std::countr_zero(bits)) / 8;
            break;
          }
          i += 8;
        }
      }
      while (i < size && !kOpensText[static_cast<unsigned char>(text[i])]) ++i;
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
  const bool isEnd = wanted == "END";
  const std::size_t length = wanted.size();
  const std::size_t size = text.size();
  // Letters and digits are never delimiters in either case, so the boundaries can be
  // judged on the text as written.
  auto delimiterAt = [&](std::size_t column) {
    return column < 1 || column > size ||
           IsWordDelimiter(scan, static_cast<unsigned char>(text[column - 1]));
  };

  std::size_t p = position < 1 ? 1 : static_cast<std::size_t>(position);
  for (;;) {
    if (p > size) return false;
    const std::size_t found = FindUpper(text, p - 1, wanted);
    if (found == std::string_view::npos) return false;
    const std::size_t begin = found + 1;  // column of the occurrence in the text
    const bool before = begin == p || delimiterAt(begin - 1);
    bool after;
    if (isEnd) {
      const std::size_t next = begin + 3;
      if (next > size) {
        after = true;
      } else {
        const char c = text[next - 1];
        after = c == ' ' || c == 13 || c == ';' || (c == '.' && delimiterAt(begin + 4));
      }
    } else {
      after = delimiterAt(begin + length);
    }
    const long maskColumn = static_cast<long>(begin) - offset;
    const bool inProgramText =
        maskColumn < 1 || maskColumn > static_cast<long>(scan.lineMask.size()) ||
        scan.lineMask[static_cast<std::size_t>(maskColumn - 1)] != '1';
    if (before && after && inProgramText) {
      position = static_cast<int>(begin);
      return true;
    }
    p = begin + length;
    position = static_cast<int>(p);
  }
}

}  // namespace corvex
