// The modern dialect's tokens: keywords told by their upper-case text, and a UTF-8
// name as one identifier.
#include "modern/tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/upper_case.h"

namespace corvex {
namespace {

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
  std::string upper;
  UpperCaseInto(line, upper);
  std::string mask;
  CommentState state;
  ModernCommentMaskInto(line, state, mask);
  std::vector<Token> tokens;
  ModernTokens(upper, mask, tokens);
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

}  // namespace
}  // namespace corvex
