// The modern dialect's WITH statements: the expressions between WITH and DO, the type
// of each (resolution.h's ModernWithType), and where the statement after DO ends. While
// it is read, a name is looked for among the members of those types first
// (ResolveModernCall).
#include "driver/run_context.h"
#include "modern/line_analysis.h"
#include "modern/resolution.h"

namespace corvex::modern_detail {
namespace {

// An expression of more pieces than this is no name of a type.
constexpr std::size_t kLongestExpression = 32;

bool OpensBlock(Word word) {
  return word == Word::kBegin || word == Word::kTry || word == Word::kCase || word == Word::kRepeat ||
         word == Word::kAsm;
}

}  // namespace

bool LineAnalysis::IsWord(const Token& token, std::string_view word) const {
  return token.kind == TokenKind::kIdentifier && token.word == Word::kNone && static_cast<std::size_t>(token.end - token.begin) == word.size() &&
         TextOf(token) == word;
}

void LineAnalysis::WithBefore(const Token& token) {
  if (m_.withHeader) {
    ReadWithHeader(token);
    return;
  }
  // A simple statement after DO ends at its ';', where the block around it goes on
  // (END, UNTIL, EXCEPT, FINALLY), or at an ELSE of an IF before the WITH; a block ends
  // with its END.
  const bool ends = IsSymbol(token, ';') || token.word == Word::kEnd || token.word == Word::kUntil ||
                    token.word == Word::kExcept || token.word == Word::kFinally;
  const bool isIf = IsWord(token, "IF");
  const bool isElse = !isIf && IsWord(token, "ELSE");
  while (!m_.withs.empty()) {
    ModernState::With& with = m_.withs.back();
    if (!with.started) {
      with.started = true;
      with.compound = token.kind == TokenKind::kIdentifier && OpensBlock(token.word);
    }
    if (with.compound || m_.blocks.size() > with.blocks) break;
    if (isIf) ++with.ifs;
    if (isElse && with.ifs > 0) {
      --with.ifs;  // the ELSE of an IF in the statement
      break;
    }
    if (!ends && !isElse) break;
    m_.withs.pop_back();
  }
  if (IsWord(token, "WITH")) {
    m_.withHeader = true;
    m_.withExpressions.assign(1, {});
    m_.withDepth = 0;
  }
}

void LineAnalysis::ReadWithHeader(const Token& token) {
  if (m_.withDepth == 0 && IsWord(token, "DO")) {
    m_.withHeader = false;
    ModernState::With with;
    with.blocks = m_.blocks.size();
    m_.withs.push_back(std::move(with));
    // Each expression is read where the ones before it are open already.
    for (const std::vector<std::string>& expression : m_.withExpressions) {
      const model::TypeId type = ModernWithType(m_, expression);
      m_.withs.back().types.push_back(type);
    }
    m_.withExpressions.clear();
    return;
  }
  std::vector<std::string>& expression = m_.withExpressions.back();
  if (token.kind == TokenKind::kSymbol) {
    if (token.symbol == '(' || token.symbol == '[') ++m_.withDepth;
    if ((token.symbol == ')' || token.symbol == ']') && m_.withDepth > 0) --m_.withDepth;
    if (token.symbol == ',' && m_.withDepth == 0) {
      m_.withExpressions.emplace_back();
      return;
    }
  }
  if (expression.size() >= kLongestExpression) return;
  if (token.kind == TokenKind::kIdentifier) {
    expression.emplace_back(TextOf(token));
  } else if (token.kind == TokenKind::kSymbol) {
    expression.emplace_back(1, token.symbol);
  } else {
    expression.emplace_back("0");  // a number
  }
}

void LineAnalysis::WithAfter() {
  while (!m_.withs.empty()) {
    const ModernState::With& with = m_.withs.back();
    const bool closed = with.started && with.compound && m_.blocks.size() <= with.blocks;
    if (!closed && m_.blocks.size() >= with.blocks) break;
    m_.withs.pop_back();
  }
}

}  // namespace corvex::modern_detail
