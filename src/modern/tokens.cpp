#include "modern/tokens.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "text/byte_search.h"
#include "text/identifier_runs.h"

namespace corvex {

void ModernCommentMaskInto(std::string_view line, CommentState& state, std::string& mask) {
  MaskCommentsInto<true>(line, state, mask);
}

namespace {

struct NamedWord {
  std::string_view text;
  Word word;
};

constexpr std::array kWords = std::to_array<NamedWord>({
    {"ABSOLUTE", Word::kAbsolute}, {"ASM", Word::kAsm}, {"AUTOMATED", Word::kAutomated},
    {"BEGIN", Word::kBegin}, {"CASE", Word::kCase}, {"CLASS", Word::kClass},
    {"CONST", Word::kConst}, {"CONSTREF", Word::kConstref}, {"CONSTRUCTOR", Word::kConstructor},
    {"DESTRUCTOR", Word::kDestructor}, {"DISPINTERFACE", Word::kDispinterface},
    {"END", Word::kEnd}, {"EXCEPT", Word::kExcept}, {"EXPORTS", Word::kExports},
    {"EXTERNAL", Word::kExternal}, {"FINALIZATION", Word::kFinalization},
    {"FINALLY", Word::kFinally}, {"FORWARD", Word::kForward}, {"FUNCTION", Word::kFunction},
    {"GENERIC", Word::kGeneric}, {"IMPLEMENTATION", Word::kImplementation},
    {"INHERITED", Word::kInherited}, {"INITIALIZATION", Word::kInitialization}, {"INTERFACE", Word::kInterface},
    {"LABEL", Word::kLabel}, {"LIBRARY", Word::kLibrary}, {"OBJECT", Word::kObject},
    {"OF", Word::kOf}, {"OPERATOR", Word::kOperator}, {"OUT", Word::kOut},
    {"PACKED", Word::kPacked}, {"PRIVATE", Word::kPrivate}, {"PROCEDURE", Word::kProcedure},
    {"PROGRAM", Word::kProgram}, {"PROPERTY", Word::kProperty}, {"PROTECTED", Word::kProtected},
    {"PUBLIC", Word::kPublic}, {"PUBLISHED", Word::kPublished}, {"RECORD", Word::kRecord},
    {"REFERENCE", Word::kReference}, {"REPEAT", Word::kRepeat},
    {"RESOURCESTRING", Word::kResourcestring}, {"STRICT", Word::kStrict},
    {"THREADVAR", Word::kThreadvar}, {"TO", Word::kTo}, {"TRY", Word::kTry},
    {"TYPE", Word::kType}, {"UNIT", Word::kUnit}, {"UNTIL", Word::kUntil},
    {"USES", Word::kUses}, {"VAR", Word::kVar},
});

}  // namespace

namespace {

// The table's words by length and first letter: the range of kWords, in alphabetical
// order, from the first to the last of them.
struct WordRange {
  std::uint8_t first = 0;  // the first and one past the last word of the range
  std::uint8_t end = 0;
};
constexpr std::size_t kLongestWord = 14;

constexpr std::array<std::array<WordRange, 26>, kLongestWord + 1> kWordRanges = [] {
  std::array<std::array<WordRange, 26>, kLongestWord + 1> ranges{};
  for (std::size_t k = 0; k < kWords.size(); ++k) {
    WordRange& range = ranges[kWords[k].text.size()][static_cast<std::size_t>(kWords[k].text[0] - 'A')];
    if (range.end == 0) range.first = static_cast<std::uint8_t>(k);
    range.end = static_cast<std::uint8_t>(k + 1);
  }
  return ranges;
}();

// For each length and first letter, one bit for the last letter of each keyword: most
// names are ruled out by it before any compare.
constexpr std::array<std::array<std::uint32_t, 26>, kLongestWord + 1> kLastLetters = [] {
  std::array<std::array<std::uint32_t, 26>, kLongestWord + 1> bits{};
  for (const NamedWord& word : kWords) {
    bits[word.text.size()][static_cast<std::size_t>(word.text[0] - 'A')] |= 1U << (word.text.back() - 'A');
  }
  return bits;
}();

}  // namespace

Word ModernWordOf(std::string_view upper) {
  if (upper.size() < 2 || upper.size() > kLongestWord || upper[0] < 'A' || upper[0] > 'Z') return Word::kNone;
  const auto last = static_cast<unsigned>(static_cast<unsigned char>(upper.back()) - 'A');
  if (last >= 26 || (kLastLetters[upper.size()][static_cast<std::size_t>(upper[0] - 'A')] >> last & 1) == 0) {
    return Word::kNone;
  }
  const WordRange range = kWordRanges[upper.size()][static_cast<std::size_t>(upper[0] - 'A')];
  // The range may hold words of other lengths between its own.
  for (std::size_t k = range.first; k < range.end; ++k) {
    if (kWords[k].text.size() == upper.size() && kWords[k].text == upper) return kWords[k].word;
  }
  return Word::kNone;
}

namespace {

enum ByteClass : std::uint8_t { kSkip, kLetter, kNumberStart, kSymbolByte, kSpecial };

// What a byte of program text (in upper case) may begin.
constexpr std::array<std::uint8_t, 256> kByteClass = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 33; c < 127; ++c) table[static_cast<std::size_t>(c)] = kSymbolByte;
  for (int c = 'A'; c <= 'Z'; ++c) table[static_cast<std::size_t>(c)] = kLetter;
  table['_'] = kLetter;
  for (int c = '0'; c <= '9'; ++c) table[static_cast<std::size_t>(c)] = kNumberStart;
  table['$'] = table['%'] = table['#'] = kNumberStart;
  table['\''] = kSkip;  // the closing apostrophe of a string
  table['{'] = table['('] = table['/'] = table['&'] = kSpecial;
  return table;
}();

}  // namespace

void ModernTokens(std::string_view upper, std::string_view mask, std::vector<Token>& tokens) {
  tokens.clear();
  const std::size_t size = std::min(upper.size(), mask.size());
  const std::string_view text = upper.substr(0, size);
  const char* bytes = text.data();
  const auto masked = [&](std::size_t k) { return k < size && mask[k] == '1'; };
  // The bytes between two runs of identifier characters: symbols, blanks, comments,
  // strings and the signs of numbers. A run is wholly in program text or wholly in a
  // comment or string, since every comment and string begins and ends with a byte that
  // is no identifier character.
  const auto gap = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      // Most of the bytes between runs are blanks, which are no token wherever they stand.
      if (bytes[i] == ' ') continue;
      if (mask[i] != '0') {
        const void* next = std::memchr(mask.data() + i, '0', to - i);
        if (next == nullptr) return;
        i = static_cast<std::size_t>(static_cast<const char*>(next) - mask.data()) - 1;
        continue;
      }
      const auto c = static_cast<unsigned char>(bytes[i]);
      const auto at = static_cast<std::uint16_t>(i);
      const std::uint8_t kind = kByteClass[c];
      if (kind == kSkip) continue;
      if (i + 1 == to && to < size && (c == '$' || c == '%' || c == '#' || c == '&')) continue;  // the run's sign
      if (c == '{') {
        // A comment; a conditional directive is a token of its own.
        if (i + 1 < size && bytes[i + 1] == '$') {
          std::size_t end = i + 2;
          while (end < size && bytes[end] >= 'A' && bytes[end] <= 'Z') ++end;
          const std::string_view name = text.substr(i + 2, end - i - 2);
          char directive = '\0';
          if (name == "IF" || name == "IFDEF" || name == "IFNDEF" || name == "IFOPT") directive = 'I';
          if (name == "ELSE" || name == "ELSEIF") directive = 'E';
          if (name == "ENDIF" || name == "IFEND") directive = 'N';
          if (directive != '\0') {
            tokens.push_back(Token{at, static_cast<std::uint16_t>(end), TokenKind::kDirective, Word::kNone, directive});
          }
        }
        continue;
      }
      // The first character of a "(*" or "//" comment is no token.
      if ((c == '(' || c == '/') && masked(i + 1) && (bytes[i + 1] == '*' || bytes[i + 1] == '/')) continue;
      tokens.push_back(Token{at, static_cast<std::uint16_t>(i + 1), TokenKind::kSymbol, Word::kNone,
                             static_cast<char>(c)});
    }
  };
  std::size_t gapFrom = 0;
  ForEachIdentifierRun<true>(text, 0, [&](std::size_t start, std::size_t end) {
    gap(gapFrom, start);
    gapFrom = end;
    if (mask[start] != '0') return true;
    const auto first = static_cast<unsigned char>(bytes[start]);
    const char sign = start > 0 && mask[start - 1] == '0' ? bytes[start - 1] : '\0';
    if (sign == '&' && !(first >= '0' && first <= '9')) {
      // "&name": a name that may be spelt as a keyword.
      tokens.push_back(Token{static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end),
                             TokenKind::kIdentifier, Word::kNone, '\0'});
    } else if (sign == '$' || sign == '%' || sign == '#' || sign == '&' || (first >= '0' && first <= '9')) {
      const std::size_t from = sign == '\0' || (first >= '0' && first <= '9' && sign != '$' && sign != '%' &&
                                                  sign != '#' && sign != '&')
                                   ? start
                                   : start - 1;
      tokens.push_back(Token{static_cast<std::uint16_t>(from), static_cast<std::uint16_t>(end), TokenKind::kNumber,
                             Word::kNone, '\0'});
    } else {
      tokens.push_back(Token{static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end),
                             TokenKind::kIdentifier, ModernWordOf(text.substr(start, end - start)), '\0'});
    }
    return true;
  });
  gap(gapFrom, size);
}

}  // namespace corvex
