/*
 * Turns a line of Object Pascal into tokens in two steps. A mask first marks each place as program
 * text ('0') or as comment or string ('1'). The tokenizer then walks the upper-cased line, starts
 * tokens only at '0' places and looks each plain identifier up in a sorted keyword table. Comments
 * left open carry over in the comment state, so lines must be masked in source order.
 */
#include "analysis/modern_tokens.h"

#include <algorithm>
#include <array>
#include <utility>

namespace corvex {

void ModernCommentMaskInto(std::string_view line, CommentState& state, std::string& mask) {
  mask.resize(line.size());
  // Starts afresh on each call: an unclosed string ends with its line, while an open comment lives
  // on in `state`.
  bool quoted = false;
  const std::size_t size = line.size();
  for (std::size_t i = 0; i < size; ++i) {
    const char c = line[i];
    const char n = i + 1 < size ? line[i + 1] : '\0';
    const bool inComment = state.inBraceComment || state.inParenStarComment;
    // Toggling before the mask is written gives the opening apostrophe '1' and the closing one
    // '0': 'ab' is masked 1110.
    if (!inComment && c == '\'') quoted = !quoted;
    if (!inComment && !quoted && c == '/' && n == '/') {
      // The first '/' is program text, as the '{' of a brace comment is; the rest of
      // the line is comment.
      mask[i] = '0';
      std::fill(mask.begin() + static_cast<std::ptrdiff_t>(i) + 1, mask.end(), '1');
      // Leaving here keeps `state` untouched, so a '{' after "//" opens no comment that would
      // swallow the next lines.
      return;
    }
    // `inComment` was taken before the state changes below, so an opening '{' is still '0' and its
    // closing '}' is '1'.
    mask[i] = (inComment || quoted) ? '1' : '0';
    // The two comment kinds do not nest: a brace inside "(* *)" is plain comment text, and so is
    // "(*" inside braces.
    if (!quoted && !state.inParenStarComment) {
      if (c == '{') state.inBraceComment = true;
      if (c == '}') state.inBraceComment = false;
    }
    if (!quoted && !state.inBraceComment) {
      if (c == '(' && n == '*') state.inParenStarComment = true;
      if (c == '*' && n == ')') state.inParenStarComment = false;
    }
  }
}

namespace {

struct NamedWord {
  std::string_view text;
  Word word;
};

// Keep this in byte order, for the lookup is a binary search. The length limits in ModernWordOf
// must also cover each entry, now 2 (OF, TO) to 14 (INITIALIZATION).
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

Word ModernWordOf(std::string_view upper) {
  if (upper.size() < 2 || upper.size() > 14) return Word::kNone;
  // The table is in alphabetical order.
  const auto* found = std::lower_bound(kWords.begin(), kWords.end(), upper,
                                       [](const NamedWord& a, std::string_view b) { return a.text < b; });
  // The search gives the first entry not below `upper`, which need not be equal: CLASSES lands on
  // CONST and yields kNone.
  return found != kWords.end() && found->text == upper ? found->word : Word::kNone;
}

void ModernTokens(std::string_view upper, std::string_view mask, std::vector<Token>& tokens) {
  tokens.clear();
  const std::size_t size = std::min(upper.size(), mask.size());
  std::size_t i = 0;
  while (i < size) {
    if (mask[i] != '0') {
      ++i;
      continue;
    }
    const auto c = static_cast<unsigned char>(upper[i]);
    const auto at = static_cast<std::uint16_t>(i);
    // Only the '{' is unmasked, so the directive's name is read from the text regardless of the
    // mask. {$IFDEF X} gives a token from place 0 to 7 of kind 'I'; directives that are not
    // conditionals give none. Stepping one place on is enough, as the masked rest is then skipped.
    if (c == '{' && i + 1 < upper.size() && upper[i + 1] == '$') {
      std::size_t end = i + 2;
      while (end < upper.size() && upper[end] >= 'A' && upper[end] <= 'Z') ++end;
      const std::string_view name = upper.substr(i + 2, end - i - 2);
      char kind = '\0';
      if (name == "IF" || name == "IFDEF" || name == "IFNDEF" || name == "IFOPT") kind = 'I';
      if (name == "ELSE" || name == "ELSEIF") kind = 'E';
      if (name == "ENDIF" || name == "IFEND") kind = 'N';
      if (kind != '\0') tokens.push_back(Token{at, static_cast<std::uint16_t>(end), TokenKind::kDirective, Word::kNone, kind});
      ++i;
      continue;
    }
    const auto within = [&](std::size_t k) { return k < size && mask[k] == '0'; };
    if ((c >= 'A' && c <= 'Z') || c == '_' || (c == '&' && i + 1 < size && IsIdentifierChar(static_cast<unsigned char>(upper[i + 1])) && !(upper[i + 1] >= '0' && upper[i + 1] <= '9'))) {
      // An identifier; "&name" is a name that may be spelt as a keyword.
      const std::size_t start = c == '&' ? i + 1 : i;
      std::size_t end = start;
      while (within(end) && IsIdentifierChar(static_cast<unsigned char>(upper[end]))) ++end;
      // For "&BEGIN" the token covers BEGIN without the '&' and carries no keyword, so it cannot
      // open a block. An '&' before a digit falls to the number branch instead.
      const Word word = c == '&' ? Word::kNone : ModernWordOf(upper.substr(start, end - start));
      tokens.push_back(Token{static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end),
                             TokenKind::kIdentifier, word, '\0'});
      i = end;
    } else if ((c >= '0' && c <= '9') || c == '$' || c == '%' || c == '&' || c == '#') {
      // Takes only identifier characters after the first, so "1..10" becomes 1, two '.' symbols
      // and 10, and "#13#10" becomes two tokens.
      std::size_t end = i + 1;
      while (within(end) && (IsIdentifierChar(static_cast<unsigned char>(upper[end])))) ++end;
      tokens.push_back(Token{at, static_cast<std::uint16_t>(end), TokenKind::kNumber, Word::kNone, '\0'});
      i = end;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\'' || c >= 0x80 || c < 32 || c == '{' ||
               (i + 1 < size && mask[i + 1] == '1' &&
                ((c == '(' && upper[i + 1] == '*') || (c == '/' && upper[i + 1] == '/')))) {
      // Blanks, the closing apostrophe of a string, and the first character of a
      // comment are no tokens.
      ++i;
    } else {
      // Symbols are one character each: ":=" arrives as ':' followed by '='.
      tokens.push_back(Token{at, static_cast<std::uint16_t>(i + 1), TokenKind::kSymbol, Word::kNone,
                             static_cast<char>(c)});
      ++i;
    }
  }
}

}  // namespace corvex
