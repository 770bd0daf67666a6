#include "modern/tokens.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "text/identifier_runs.h"
#include "text/token_places.h"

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

namespace {

// Whether a name may be a keyword by its length, first and last letter.
inline bool MayBeKeyword(std::string_view upper) {
  if (upper.size() < 2 || upper.size() > kLongestWord || upper[0] < 'A' || upper[0] > 'Z') return false;
  const auto last = static_cast<unsigned>(static_cast<unsigned char>(upper.back()) - 'A');
  return last < 26 && (kLastLetters[upper.size()][static_cast<std::size_t>(upper[0] - 'A')] >> last & 1) != 0;
}

// ModernWordOf for a name that MayBeKeyword.
Word ModernKeywordOf(std::string_view upper) {
  const WordRange range = kWordRanges[upper.size()][static_cast<std::size_t>(upper[0] - 'A')];
  // The range may hold words of other lengths between its own.
  for (std::size_t k = range.first; k < range.end; ++k) {
    if (kWords[k].text.size() == upper.size() && kWords[k].text == upper) return kWords[k].word;
  }
  return Word::kNone;
}

}  // namespace

Word ModernWordOf(std::string_view upper) { return MayBeKeyword(upper) ? ModernKeywordOf(upper) : Word::kNone; }

namespace {

// What a byte of program text (in upper case) is to the tokens.
enum ByteClass : std::uint8_t {
  kSkip,        // a blank, a control character, the closing apostrophe of a string
  kName,        // a letter, '_', a byte from 128 up (of a UTF-8 letter)
  kDigit,       // a digit: a run that begins with one is a number
  kSign,        // '$', '%', '#', '&': the sign of the run after it, or a symbol
  kOpen,        // '(' and '/': a comment may begin
  kBrace,       // '{': a comment, or a conditional directive
  kClose,       // ')': the last character of a "(*" comment, or a symbol
  kSymbolByte,  // any other printable character
};

constexpr std::array<std::uint8_t, 256> kByteClass = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 33; c < 127; ++c) table[static_cast<std::size_t>(c)] = kSymbolByte;
  for (int c = 'A'; c <= 'Z'; ++c) table[static_cast<std::size_t>(c)] = kName;
  for (int c = 'a'; c <= 'z'; ++c) table[static_cast<std::size_t>(c)] = kName;
  for (int c = 128; c < 256; ++c) table[static_cast<std::size_t>(c)] = kName;
  table['_'] = kName;
  for (int c = '0'; c <= '9'; ++c) table[static_cast<std::size_t>(c)] = kDigit;
  table['$'] = table['%'] = table['#'] = table['&'] = kSign;
  table['\''] = kSkip;
  table['('] = table['/'] = kOpen;
  table['{'] = kBrace;
  table[')'] = kClose;
  return table;
}();

inline bool IsRunByte(std::uint8_t kind) { return kind == kName || kind == kDigit; }

// A conditional directive's symbol (see TokenKind::kDirective) by its name, or '\0'.
char DirectiveOf(std::string_view name) {
  if (name == "IF" || name == "IFDEF" || name == "IFNDEF" || name == "IFOPT") return 'I';
  if (name == "ELSE" || name == "ELSEIF") return 'E';
  if (name == "ENDIF" || name == "IFEND") return 'N';
  return '\0';
}

}  // namespace

// A run of identifier characters (letters, digits, '_' and the bytes of UTF-8 letters)
// is wholly in program text or wholly in a comment or string, since every comment and
// string begins and ends with a byte that is none: a run is judged by its first byte's
// mask. Between runs each byte of program text but a blank is a symbol, except the
// opening characters of comments, the ')' that closes a "(*" comment, the closing
// apostrophe of a string and the sign of a number ("$FF", "%101", "#13", "&17") or of
// a name that may be spelt as a keyword ("&begin"). The places of runs and of other bytes are found 64 at a time.
void ModernTokens(std::string_view upper, std::string_view mask, std::vector<Token>& tokens) {
  tokens.clear();
  const std::size_t size = std::min(upper.size(), mask.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(upper.data());
  const char* marks = mask.data();
  const auto push = [&](std::size_t begin, std::size_t end, TokenKind kind, Word word, char symbol) {
    tokens.push_back(Token{static_cast<std::uint16_t>(begin), static_cast<std::uint16_t>(end), kind, word, symbol});
  };
  const auto run = [&](std::size_t start, std::size_t end) {
    const std::uint8_t kind = kByteClass[bytes[start]];
    const unsigned char sign =
        start > 0 && kByteClass[bytes[start - 1]] == kSign && marks[start - 1] == '0' ? bytes[start - 1] : '\0';
    const bool signed_ = sign != '\0';
    if (kind == kDigit || signed_) {
      if (sign == '&' && kind != kDigit) {
        push(start, end, TokenKind::kIdentifier, Word::kNone, '\0');  // "&name"
      } else {
        push(signed_ ? start - 1 : start, end, TokenKind::kNumber, Word::kNone, '\0');
      }
    } else {
      const std::string_view name(upper.data() + start, end - start);
      push(start, end, TokenKind::kIdentifier, MayBeKeyword(name) ? ModernKeywordOf(name) : Word::kNone, '\0');
    }
  };
  const auto other = [&](std::size_t i) {
    const unsigned char c = bytes[i];
    switch (kByteClass[c]) {
      case kSkip:
        return;
      case kSign:
        // The sign of the run that follows is part of its token.
        if (!(i + 1 < size && IsRunByte(kByteClass[bytes[i + 1]]))) {
          push(i, i + 1, TokenKind::kSymbol, Word::kNone, static_cast<char>(c));
        }
        return;
      case kOpen:
        // The first character of a "(*" or "//" comment is no token.
        if (!(i + 1 < size && marks[i + 1] == '1' && (bytes[i + 1] == '*' || bytes[i + 1] == '/'))) {
          push(i, i + 1, TokenKind::kSymbol, Word::kNone, static_cast<char>(c));
        }
        return;
      case kClose:
        // The mask leaves the ')' of a closing "*)" in program text: after a '*' of a
        // comment it is no token. (After a string or a brace comment the byte before
        // it is an apostrophe or a '}'.)
        if (!(i > 0 && bytes[i - 1] == '*' && marks[i - 1] == '1')) {
          push(i, i + 1, TokenKind::kSymbol, Word::kNone, ')');
        }
        return;
      case kBrace:
        // A comment; a conditional directive is a token of its own.
        if (i + 1 < size && bytes[i + 1] == '$') {
          std::size_t end = i + 2;
          while (end < size && bytes[end] >= 'A' && bytes[end] <= 'Z') ++end;
          if (const char directive = DirectiveOf(upper.substr(i + 2, end - i - 2)); directive != '\0') {
            push(i, end, TokenKind::kDirective, Word::kNone, directive);
          }
        }
        return;
      default:
        push(i, i + 1, TokenKind::kSymbol, Word::kNone, static_cast<char>(c));
        return;
    }
  };
  const std::string_view text = upper.substr(0, size);
  const std::string_view textMask = mask.substr(0, size);
  std::uint64_t before = 0;  // 1 when the place before the 64 holds an identifier character
  for (std::size_t chunk = 0; chunk < size; chunk += 64) {
    const TokenPlaces places = TokenPlacesAt(text, textMask, chunk);
    const std::uint64_t starts = places.names & ~(places.names << 1 | before);
    before = places.names >> 63;
    for (std::uint64_t events = starts | (places.text & ~places.names & ~places.blanks); events != 0;
         events &= events - 1) {
      const auto k = static_cast<std::size_t>(std::countr_zero(events));
      if ((starts >> k & 1) == 0) {
        other(chunk + k);
        continue;
      }
      if ((places.text >> k & 1) == 0) continue;  // in a comment or a string
      std::size_t end = chunk + k + static_cast<std::size_t>(std::countr_one(places.names >> k));
      while (end < size && IsRunByte(kByteClass[bytes[end]])) ++end;  // a run past the 64
      run(chunk + k, end);
    }
  }
}

void ModernKeywordTokens(std::string_view upper, std::string_view mask, std::vector<Token>& tokens) {
  tokens.clear();
  const std::size_t size = std::min(upper.size(), mask.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(upper.data());
  const std::string_view text = upper.substr(0, size);
  std::uint64_t before = 0;
  for (std::size_t chunk = 0; chunk < size; chunk += 64) {
    const std::uint64_t names = IdentifierPlaces<true>(text, chunk);
    std::uint64_t starts = names & ~(names << 1 | before);
    before = names >> 63;
    for (; starts != 0; starts &= starts - 1) {
      const auto k = static_cast<std::size_t>(std::countr_zero(starts));
      const std::size_t start = chunk + k;
      std::size_t end = start + static_cast<std::size_t>(std::countr_one(names >> k));
      while (end < size && IsRunByte(kByteClass[bytes[end]])) ++end;
      // Most names are no keyword by their length and end letters; a keyword stands in
      // program text with no sign before it.
      const std::string_view name(upper.data() + start, end - start);
      if (!MayBeKeyword(name) || mask[start] != '0' ||
          (start > 0 && mask[start - 1] == '0' && kByteClass[bytes[start - 1]] == kSign)) {
        continue;
      }
      if (const Word word = ModernKeywordOf(name); word != Word::kNone) {
        tokens.push_back(Token{static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end), TokenKind::kIdentifier,
                               word, '\0'});
      }
    }
  }
}

}  // namespace corvex
