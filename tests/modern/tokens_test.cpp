// The modern dialect's tokens: keywords told by their upper-case text, and a UTF-8
// name as one identifier.
#include "modern/tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "text/upper_case.h"

namespace corvex {
namespace {

// A line in upper case, its comment mask and its tokens.
struct ScannedLine {
  std::string upper;
  std::string mask;
  std::vector<Token> tokens;
};

// The comments open at the end of the line are carried in `state`.
ScannedLine Scan(const std::string& line, CommentState& state) {
  ScannedLine scanned;
  UpperCaseInto(line, scanned.upper);
  ModernCommentMaskInto(line, state, scanned.mask);
  ModernTokens(scanned.upper, scanned.mask, scanned.tokens);
  return scanned;
}

TEST(ModernTokens, KeywordsAreToldAndNearMissesAreNames) {
  const struct {
    const char* text;
    Word word;
  } cases[] = {
      {"BEGIN", Word::kBegin},         {"END", Word::kEnd},       {"TO", Word::kTo},
      {"OF", Word::kOf},               {"IMPLEMENTATION", Word::kImplementation},
      {"RESOURCESTRING", Word::kResourcestring}, {"CONSTREF", Word::kConstref},
      {"REFERENCE", Word::kReference}, {"ASM", Word::kAsm},      {"BEGINS", Word::kNone},
      {"BEGIX", Word::kNone},          {"ENDX", Word::kNone},     {"E", Word::kNone},
      {"", Word::kNone},               {"T0", Word::kNone},       {"UNITS", Word::kNone},
      {"IMPLEMENTATIONS", Word::kNone}, {"_END", Word::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(ModernWordOf(c.text), c.word) << c.text;
}

TEST(ModernTokens, AUtf8NameIsOneIdentifier) {
  const std::string line = "Gr\xC3\xB6\xC3\x9F" "e:=x\xC3\xA9" "end; // \xC3\xA9t\xC3\xA9";
  CommentState state;
  const std::vector<Token> tokens = Scan(line, state).tokens;
  ASSERT_EQ(tokens.size(), 5U);
  EXPECT_EQ(tokens[0].kind, TokenKind::kIdentifier);
  EXPECT_EQ(line.substr(tokens[0].begin, tokens[0].end - tokens[0].begin), "Gr\xC3\xB6\xC3\x9F" "e");
  EXPECT_EQ(tokens[1].symbol, ':');
  EXPECT_EQ(tokens[2].symbol, '=');
  // "xéend" is one name, not the keyword END.
  EXPECT_EQ(line.substr(tokens[3].begin, tokens[3].end - tokens[3].begin), "x\xC3\xA9" "end");
  EXPECT_EQ(tokens[3].word, Word::kNone);
  EXPECT_EQ(tokens[4].symbol, ';');
}

// The tokens of lines with every kind of token, comment and string, and of lines longer
// than the 64 places the tokens are found by, with names across each 64th place.
TEST(ModernTokens, EveryKindOfTokenInItsPlace) {
  const std::string line = "  x1:=$FF+%101-#13*&17;&begin{$IFDEF A}{ c }//e";
  CommentState state;
  const std::vector<Token> tokens = Scan(line, state).tokens;
  std::string seen;
  for (const Token& token : tokens) {
    seen += "INSD"[static_cast<int>(token.kind)];
    seen += ':' + line.substr(token.begin, token.end - token.begin) + ' ';
  }
  EXPECT_EQ(seen, "I:x1 S:: S:= N:$FF S:+ N:%101 S:- N:#13 S:* N:&17 S:; I:begin D:{$IFDEF ");
  EXPECT_EQ(tokens[0].word, Word::kNone);
  EXPECT_EQ(tokens.back().symbol, 'I');
  // "&begin" is a name, not the keyword.
  EXPECT_EQ(tokens[tokens.size() - 2].word, Word::kNone);
}

// The ")" that closes a "(*" comment is in program text by the comment mask, but no
// token: only the symbols of the program are. Each case's lines are read in turn, the
// comments open at the end of one carried to the next.
TEST(ModernTokens, TheCloseOfAParenStarCommentIsNoSymbol) {
  const struct {
    std::vector<std::string> lines;
    const char* symbols;  // the symbols of all the lines, in their order
  } cases[] = {
      {{"procedure X(a: Integer (* note *); b: Integer);"}, "(:;:);"},
      {{"x := f(a) (* a *) + (b);"}, ":=()+();"},
      {{"x := 1; (* to the end of the line *)", "y := (2);"}, ":=;:=();"},
      {{"x := (* open", "still open *) 3;"}, ":=;"},
      {{"x := (*)(1);"}, ":=();"},  // "(*)" is a whole comment by the mask
      {{"x := (**)(1)*(2);"}, ":=()*();"},
      {{"x := '*)' + {*})"}, ":=+)"},  // after a string or a brace comment ')' is a symbol
      {{"x := (y*);"}, ":=(*);"},        // a '*' of program text before ')'
  };
  for (const auto& c : cases) {
    CommentState state;
    std::string seen;
    for (const std::string& line : c.lines) {
      for (const Token& token : Scan(line, state).tokens) {
        if (token.kind == TokenKind::kSymbol) seen += token.symbol;
      }
    }
    EXPECT_EQ(seen, c.symbols) << c.lines.front();
  }
}

TEST(ModernTokens, TheKeywordsAloneAreThoseAmongAllTheTokens) {
  const std::vector<std::string> lines = {
      "begin end; repeat until x; case k of 1: ; end",
      "  'begin' {end} (* try *) // finally",
      "  $END + &end + #begin + 1end + end_ + Begin2 + \xC3\xA9" "end",
      std::string(60, ' ') + "begin" + std::string(57, ' ') + "end " + std::string(61, 'x') + " try",
      std::string(62, ' ') + "repeat x until y; " + std::string(120, '.') + "finally",
  };
  CommentState state;
  for (const std::string& line : lines) {
    const ScannedLine scanned = Scan(line, state);
    std::vector<std::pair<std::uint16_t, Word>> expected;
    for (const Token& token : scanned.tokens) {
      if (token.kind == TokenKind::kIdentifier && token.word != Word::kNone) expected.emplace_back(token.begin, token.word);
    }
    std::vector<Token> keywords;
    ModernKeywordTokens(scanned.upper, scanned.mask, keywords);
    std::vector<std::pair<std::uint16_t, Word>> found;
    for (const Token& token : keywords) found.emplace_back(token.begin, token.word);
    EXPECT_EQ(found, expected) << line;
    if (&line == &lines.front()) {
      EXPECT_EQ(found.size(), 7U);
    }
  }
}

}  // namespace
}  // namespace corvex
