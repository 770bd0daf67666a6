// The rules of the word scan: the comment mask, FindWord's judgement of an occurrence
// (its boundaries and the mask), the one-pass search of all keywords and the keyword
// memo of the analysed line. The byte searches they use are in text/.
#include "analysis/word_scan.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

namespace corvex {
namespace {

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

// The places where a keyword may begin: its first two letters, in either case.
constexpr LetterPairs kKeywordBeginnings(kKeywordText);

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

void BuildWordDelimiters(ScanState& scan) {
  scan.wordDelimiters.fill(false);
  for (int c = 1; c <= 122; ++c) {
    scan.wordDelimiters[static_cast<std::size_t>(c)] = !IsIdentifierChar(static_cast<unsigned char>(c));
  }
}

template <bool kLineComments>
void MaskCommentsInto(std::string_view line, CommentState& state, std::string& mask) {
  const std::size_t size = line.size();
  mask.assign(size, '0');
  const char* text = line.data();
  bool inQuote = false;
  std::size_t i = 0;
  while (i < size) {
    if (state.inBraceComment) {
      // Everything up to and including the closing '}' lies in the comment.
      const std::size_t end = FindByte(line, i, '}');
      std::memset(mask.data() + i, '1', (end < size ? end + 1 : size) - i);
      if (end >= size) return;
      state.inBraceComment = false;
      i = end + 1;
    } else if (state.inParenStarComment) {
      // Up to and including the '*' of the closing "*)"; the ')' is program text.
      std::size_t end = FindByte(line, i, '*');
      while (end < size && !(end + 1 < size && text[end + 1] == ')')) end = FindByte(line, end + 1, '*');
      std::memset(mask.data() + i, '1', (end < size ? end + 1 : size) - i);
      if (end >= size) return;
      state.inParenStarComment = false;
      i = end + 1;
    } else if (inQuote) {
      // Up to the closing apostrophe, which is program text again.
      const std::size_t end = FindByte(line, i, '\'');
      std::memset(mask.data() + i, '1', end - i);
      if (end >= size) return;
      inQuote = false;
      i = end + 1;
    } else {
      // Program text: an apostrophe, '{' and '(' change the state, and '/' where "//"
      // opens a comment.
      if constexpr (kLineComments) {
        i = FindFirstOf<'\'', '{', '(', '/'>(line, i);
      } else {
        i = FindFirstOf<'\'', '{', '('>(line, i);
      }
      if (i >= size) return;
      const char c = text[i];
      if (c == '\'') {
        inQuote = true;
        mask[i] = '1';
      } else if (c == '{') {
        state.inBraceComment = true;
      } else if (c == '(' && i + 1 < size && text[i + 1] == '*') {
        state.inParenStarComment = true;
      } else if (kLineComments && c == '/' && i + 1 < size && text[i + 1] == '/') {
        // The first '/' is program text, as the '{' of a brace comment is; the rest of
        // the line is comment.
        std::memset(mask.data() + i + 1, '1', size - i - 1);
        return;
      }
      ++i;
    }
  }
}

template void MaskCommentsInto<false>(std::string_view, CommentState&, std::string&);
template void MaskCommentsInto<true>(std::string_view, CommentState&, std::string&);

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
                            unsigned wanted, PairSearch starts) {
  KeywordColumns found;
  FindKeywordsInto(scan, text, offset, wanted, found, starts);
  return found;
}

void FindKeywordsInto(const ScanState& scan, std::string_view text, int offset, unsigned wanted,
                      KeywordColumns& found, PairSearch starts) {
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
      if (i + keyword.size() > size || !HoldsUpperAt(text, i, keyword, 2)) continue;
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
  ForEachLetterPairStart(kKeywordBeginnings, text, starts, visit);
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

void CheckLineRuns(const ScanState& scan, std::string_view line) {
#ifndef NDEBUG
  assert(scan.lineRuns.line == line && "the analysed line changed without AnalysedLineChanged");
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
