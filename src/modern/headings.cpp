// The modern dialect's type bodies and routine headings: what follows CLASS, OBJECT,
// INTERFACE and RECORD in a type declaration, and a heading's name, parameters and
// directives. The rest of the line analysis is in modern_analysis.cpp.
#include "modern/line_analysis.h"
#include "modern/routines.h"
#include "driver/run_context.h"

namespace corvex::modern_detail {

void LineAnalysis::PendingType(ModernState::Declarations& d, bool isRecord) {
  m_.mode = Mode::kTypePending;
  m_.pendingOwner = d.section == Section::kType ? d.firstName : std::string();
  m_.pendingIsRecord = isRecord;
  m_.pendingHeritageDone = false;
}

void LineAnalysis::TypePending(const Token& token) {
  if (IsSymbol(token, ';') || token.word == Word::kOf) {
    m_.mode = Mode::kNormal;  // a forward declaration, or CLASS OF
    if (token.word != Word::kOf) Take(token);
    return;
  }
  // CLASS EXTERNAL 'package' NAME 'Name' (the strings are no tokens) comes before the
  // heritage or the body, or is a forward declaration.
  if (token.word == Word::kExternal || (token.kind == TokenKind::kIdentifier && TextOf(token) == "NAME")) return;
  if (IsSymbol(token, '(') && !m_.pendingHeritageDone) {
    m_.mode = Mode::kHeritage;
    m_.heritageDepth = 1;
    return;
  }
  m_.mode = Mode::kNormal;
  OpenTypeBody(m_.pendingOwner, m_.pendingIsRecord);
  Take(token);
}

void LineAnalysis::Heritage(const Token& token) {
  if (m_.heritageDepth == 1 && token.kind == TokenKind::kIdentifier && !m_.pendingOwner.empty()) {
    m_.parentOf.try_emplace(m_.pendingOwner, TextOf(token));
  }
  if (IsSymbol(token, '(')) ++m_.heritageDepth;
  if (IsSymbol(token, ')') && --m_.heritageDepth == 0) {
    m_.mode = Mode::kTypePending;
    m_.pendingHeritageDone = true;
  }
}

void LineAnalysis::StartHeading(bool isOperator) {
  m_.mode = Mode::kHeadingName;
  m_.headingName.clear();
  m_.headingExpectPart = true;
  m_.headingIsOperator = isOperator;
  m_.headingPrototype = InTypeBody() || (m_.unitInterface && m_.routines.empty());
  m_.headingDepth = 0;
  m_.headingGeneric = 0;
  m_.headingExpectNames = false;
  m_.headingNames.clear();
}

void LineAnalysis::HeadingName(const Token& token) {
  if (token.kind == TokenKind::kIdentifier || (m_.headingIsOperator && token.kind == TokenKind::kSymbol && token.symbol != '(')) {
    m_.headingName.assign(TextOf(token));
    m_.headingExpectPart = false;
    m_.mode = Mode::kHeadingMore;
    return;
  }
  m_.mode = Mode::kNormal;  // no name: a routine type after all
  Take(token);
}

void LineAnalysis::HeadingMore(const Token& token) {
  if (m_.headingGeneric > 0) {
    if (IsSymbol(token, '<')) ++m_.headingGeneric;
    if (IsSymbol(token, '>')) --m_.headingGeneric;
    return;
  }
  if (IsSymbol(token, '<')) {
    ++m_.headingGeneric;
    return;
  }
  if (IsSymbol(token, '.')) {
    m_.headingExpectPart = true;
    return;
  }
  if (m_.headingExpectPart && token.kind == TokenKind::kIdentifier) {
    m_.headingName += '.';
    m_.headingName += TextOf(token);
    m_.headingExpectPart = false;
    return;
  }
  if (m_.headingIsOperator && token.kind == TokenKind::kSymbol && token.symbol != '(' && !m_.headingExpectPart) {
    m_.headingName += token.symbol;  // ":=", "<=", "**"
    return;
  }
  FinishHeadingName();
  HeadingRest(token);
}

void LineAnalysis::FinishHeadingName() {
  m_.mode = Mode::kHeadingRest;
  // A prototype in a type body is a method of that type.
  if (InTypeBody() && !m_.blocks.back().owner.empty() && m_.headingName.find('.') == std::string::npos) {
    m_.headingName.insert(0, m_.blocks.back().owner + ".");
  }
  StartRoutine(ctx_, m_.headingName, m_.headingPrototype, wanted_.headings, wanted_.declarations);
}

void LineAnalysis::HeadingRest(const Token& token) {
  if (m_.headingDepth == 0) {
    if (IsSymbol(token, '(')) {
      m_.headingDepth = 1;
      m_.headingExpectNames = true;
      m_.headingNames.clear();
    } else if (IsSymbol(token, ';')) {
      m_.mode = Mode::kDirectives;
    } else if (token.kind == TokenKind::kIdentifier && token.word == Word::kNone) {
      Use(token);  // the result type
    }
    return;
  }
  // The parameter list.
  if (token.kind == TokenKind::kSymbol) {
    switch (token.symbol) {
      case '(':
      case '[':
        ++m_.headingDepth;
        return;
      case ')':
      case ']':
        if (--m_.headingDepth == 0) DeclareParameters();
        return;
      case ':':
      case '=':
        if (m_.headingDepth == 1) {
          DeclareParameters();
          m_.headingExpectNames = false;
        }
        return;
      case ';':
        if (m_.headingDepth == 1) {
          DeclareParameters();
          m_.headingExpectNames = true;
        }
        return;
      default:
        return;
    }
  }
  if (token.kind != TokenKind::kIdentifier) return;
  if (m_.headingExpectNames && m_.headingDepth == 1) {
    const Word word = token.word;
    if (word == Word::kVar || word == Word::kConst || word == Word::kOut || word == Word::kConstref) return;
    m_.headingNames.emplace_back(TextOf(token));
    return;
  }
  if (token.word == Word::kNone) Use(token);
}

void LineAnalysis::DeclareParameters() {
  if (wanted_.declarations && !m_.routines.empty() && m_.routines.back().scopesPushed > 0) {
    for (const std::string& name : m_.headingNames) AddDeclaredName(ctx_, name);
  }
  m_.headingNames.clear();
}

void LineAnalysis::Directive(const Token& token) {
  if (IsSymbol(token, ';')) return;
  if (IsSymbol(token, '[')) {
    m_.mode = Mode::kDirectiveArgs;
    m_.directiveDepth = 1;
    return;
  }
  const bool name = token.kind == TokenKind::kIdentifier &&
                    (token.word == Word::kNone || token.word == Word::kForward || token.word == Word::kExternal);
  const bool startsDeclaration = NextIsSymbol(':') || NextIsSymbol(',') || NextIsSymbol('.') || NextIsSymbol('=');
  if (name && !startsDeclaration) {
    if (token.word == Word::kForward || token.word == Word::kExternal) MarkNoBody(ctx_);
    m_.mode = Mode::kDirectiveArgs;
    m_.directiveDepth = 0;
    return;
  }
  FinishHeading();
  Take(token);
}

void LineAnalysis::DirectiveArgs(const Token& token) {
  if (token.kind == TokenKind::kSymbol) {
    if (token.symbol == '(' || token.symbol == '[') ++m_.directiveDepth;
    if ((token.symbol == ')' || token.symbol == ']') && m_.directiveDepth > 0) --m_.directiveDepth;
    if (token.symbol == ';' && m_.directiveDepth == 0) m_.mode = Mode::kDirectives;
  }
}

void LineAnalysis::FinishHeading() {
  m_.mode = Mode::kNormal;
  FinishRoutineHeading(ctx_);
  Current().expectNames = true;
  Current().names.clear();
}

}  // namespace corvex::modern_detail
