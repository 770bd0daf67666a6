// The modern dialect's type bodies and routine headings: what follows CLASS, OBJECT,
// INTERFACE and RECORD in a type declaration, and a heading's name, parameters and
// directives. The rest of the line analysis is in analysis.cpp.
#include "modern/line_analysis.h"
#include "modern/routines.h"
#include "driver/run_context.h"

namespace corvex::modern_detail {

// The body is not opened yet, since CLASS may still turn out to be a forward declaration or CLASS
// OF; TypePending decides that from the tokens that follow. The owner stays empty outside a type
// section, and then no parent is recorded either.
void LineAnalysis::PendingType(ModernState::Declarations& d, model::TypeKind kind) {
  m_.mode = Mode::kTypePending;
  m_.pendingOwner.clear();
  m_.pendingSpelling.clear();
  if (d.section == Section::kType && !d.firstName.empty()) QualifiedTypeName(d, m_.pendingOwner, m_.pendingSpelling);
  m_.pendingKind = kind;
  m_.pendingIsRecord = kind == model::TypeKind::kRecord;
  m_.pendingHeritageDone = false;
  m_.pendingHelper = false;
  m_.pendingHelped = false;
  m_.pendingParent.clear();
}

void LineAnalysis::QualifiedTypeName(const ModernState::Declarations& d, std::string& key,
                                     std::string& spelling) const {
  // A type declared in a type body is named after the types around it.
  key.clear();
  spelling.clear();
  // With TINNER declared in the body of TOUTER the key becomes TOUTER.TINNER. The spelling is
  // built the same way from the names as written.
  if (InTypeBody() && !m_.blocks.back().owner.empty()) {
    key = m_.blocks.back().owner + ".";
    spelling = m_.blocks.back().ownerSpelling + ".";
  }
  key += d.firstName;
  spelling += d.firstSpelling;
}

// Reads what stands between CLASS, RECORD or the like and the body. Each token is a modifier to
// pass over, the start of a helper's or a heritage's name, the end of a declaration without a
// body, or the body's first token.
void LineAnalysis::TypePending(const Token& token) {
  if (m_.pendingHelper) {
    // HELPER FOR the helped type: the helper's methods see its members.
    if (token.kind == TokenKind::kIdentifier) {
      // Each part of a dotted name overwrites the one before, so the last part is what stays as
      // the parent. The wait ends at the part with no '.' after it.
      if (!NextIsSymbol('.')) {
        m_.pendingHelper = false;
        m_.pendingHelped = true;
      }
      m_.pendingParent.assign(TextOf(token));
      return;
    }
    if (IsSymbol(token, '.')) return;
    m_.pendingHelper = false;
  }
  if (IsSymbol(token, ';') || token.word == Word::kOf) {
    m_.mode = Mode::kNormal;  // a forward declaration, or CLASS OF
    // The ';' also ends the type's declaration and is passed on, so that names are expected again.
    // OF is used up here.
    if (token.word != Word::kOf) Take(token);
    return;
  }
  // CLASS EXTERNAL 'package' NAME 'Name' (the strings are no tokens) comes before the
  // heritage or the body, or is a forward declaration; SEALED and ABSTRACT may too.
  if (token.kind == TokenKind::kIdentifier && token.word == Word::kNone) {
    const std::string_view text = TextOf(token);
    if (text == "NAME" || text == "SEALED" || text == "ABSTRACT") return;
    if (text == "HELPER") {
      // RECORD HELPER arrives with the kind kRecord. The change to kHelper is what lets the FOR
      // below be recognised.
      m_.pendingKind = model::TypeKind::kHelper;
      return;
    }
    if (text == "FOR" && m_.pendingKind == model::TypeKind::kHelper) {
      m_.pendingHelper = true;
      return;
    }
  }
  if (token.word == Word::kExternal) return;
  // Only one heritage list is read. A '(' after it counts as the body's first token.
  if (IsSymbol(token, '(') && !m_.pendingHeritageDone) {
    m_.mode = Mode::kHeritage;
    m_.heritageDepth = 1;
    return;
  }
  // The token already belongs to the body: in CLASS X: INTEGER; END it is the field X. The body is
  // opened first and the token then taken again, or the field would be lost or declared outside
  // its type.
  m_.mode = Mode::kNormal;
  OpenPendingTypeBody();
  Take(token);
}

void LineAnalysis::OpenPendingTypeBody() {
  OpenTypeBody(m_.pendingOwner, m_.pendingSpelling, m_.pendingKind);
  // Both names are needed: a type without a key has no entry to hang a parent on, and a type
  // without heritage has no parent.
  if (!m_.pendingOwner.empty() && !m_.pendingParent.empty()) {
    SetModelTypeParent(ctx_, m_.pendingOwner, m_.pendingParent);
  }
}

// Keeps the first name of the list as the parent, so CLASS(TBASE, IFOO) gives TBASE. Inner
// parentheses are counted, so that only the matching ')' ends the list. Control then returns to
// TypePending, because a ';' may still follow in place of a body.
void LineAnalysis::Heritage(const Token& token) {
  if (m_.heritageDepth == 1 && token.kind == TokenKind::kIdentifier && m_.pendingParent.empty()) {
    m_.pendingParent.assign(TextOf(token));
  }
  if (IsSymbol(token, '(')) ++m_.heritageDepth;
  if (IsSymbol(token, ')') && --m_.heritageDepth == 0) {
    m_.mode = Mode::kTypePending;
    m_.pendingHeritageDone = true;
  }
}

// Clears all that the last heading left and waits for the name. The routine itself is started only
// in FinishHeadingName, when the full name is known.
void LineAnalysis::StartHeading(Word word, bool classMethod) {
  m_.mode = Mode::kHeadingName;
  m_.headingName.clear();
  m_.headingSpelling.clear();
  m_.headingExpectPart = true;
  m_.headingIsOperator = word == Word::kOperator;
  m_.headingKind = word == Word::kFunction      ? model::RoutineKind::kFunction
                   : word == Word::kConstructor ? model::RoutineKind::kConstructor
                   : word == Word::kDestructor  ? model::RoutineKind::kDestructor
                   : word == Word::kOperator    ? model::RoutineKind::kOperator
                                                : model::RoutineKind::kProcedure;
  m_.headingClassMethod = classMethod;
  // A heading in a type body is a prototype, and so is one in a unit's interface outside any
  // routine. FORWARD is not known yet here; Directive deals with it later.
  m_.headingPrototype = InTypeBody() || (m_.unitInterface && m_.routines.empty());
  m_.headingDepth = 0;
  m_.headingGeneric = 0;
  m_.headingExpectNames = false;
  m_.headingNames.clear();
  m_.headingSignature.clear();
  m_.headingTypes.clear();
  m_.headingSignatureSpace = false;
  m_.headingParameters = 0;
  m_.headingOptional = 0;
  StartParameterGroup();
}

void LineAnalysis::HeadingName(const Token& token) {
  // An operator may be named by a symbol, as in OPERATOR +. The '(' is left out because it opens
  // the parameters.
  if (token.kind == TokenKind::kIdentifier || (m_.headingIsOperator && token.kind == TokenKind::kSymbol && token.symbol != '(')) {
    m_.headingName.assign(TextOf(token));
    m_.headingSpelling.assign(SpellingOf(token));
    m_.headingColumn = token.begin + 1u;
    m_.headingExpectPart = false;
    m_.mode = Mode::kHeadingMore;
    return;
  }
  m_.mode = Mode::kNormal;  // no name: a routine type after all
  Take(token);
}

// Goes on with the name until a token cannot belong to it, then closes the name and gives that
// token to HeadingRest. It also serves dotted names and operators made of several symbols.
void LineAnalysis::HeadingMore(const Token& token) {
  // Type parameters are no part of the name. For TMAP<K, TLIST<V>>.ADD the count goes 1, 2, 1, 0
  // and the name becomes TMAP.ADD.
  if (m_.headingGeneric > 0) {
    if (IsSymbol(token, '<')) ++m_.headingGeneric;
    if (IsSymbol(token, '>')) --m_.headingGeneric;
    return;
  }
  // After an operator's '.' (TVec.<>, TVec.<=) a '<' is the operator's, not a generic's.
  if (IsSymbol(token, '<') && !(m_.headingIsOperator && m_.headingExpectPart)) {
    ++m_.headingGeneric;
    return;
  }
  if (IsSymbol(token, '.')) {
    m_.headingExpectPart = true;
    return;
  }
  // A part of the name: an identifier, or an operator's symbols (TVec.+, TVec.:=).
  const bool operatorSymbol = m_.headingIsOperator && token.kind == TokenKind::kSymbol && token.symbol != '(';
  if (m_.headingExpectPart && (token.kind == TokenKind::kIdentifier || operatorSymbol)) {
    m_.headingName += '.';
    m_.headingName += TextOf(token);
    m_.headingSpelling += '.';
    m_.headingSpelling += SpellingOf(token);
    m_.headingExpectPart = false;
    return;
  }
  // For "<=" HeadingName took the '<' and the '=' is joined to it here. A ':' or ';' is kept out,
  // since it may begin the result type or end the heading.
  if (operatorSymbol && !m_.headingExpectPart && token.symbol != ':' && token.symbol != ';') {
    m_.headingName += token.symbol;  // ":=", "<=", "**"
    m_.headingSpelling += token.symbol;
    return;
  }
  if (operatorSymbol && token.symbol == ':' && Next() != nullptr && IsSymbol(*Next(), '=')) {
    m_.headingName += token.symbol;  // the ':' of ":="
    m_.headingSpelling += token.symbol;
    return;
  }
  if (IsSymbol(token, '=') && !m_.headingIsOperator && InTypeBody()) {
    // FUNCTION IFOO.NAME = OTHER; in a class maps an interface's method to one of the
    // class: no routine of its own (OTHER is a use).
    m_.mode = Mode::kNormal;
    // StartRoutine has not been called yet, so there is no routine to undo. The rest is read like
    // a property's specifiers up to the ';', which keeps OTHER from being declared.
    Current().skipStatement = true;
    Current().expectNames = false;
    return;
  }
  // The token at hand, often '(', ':' or ';', is the first after the name and still has to be read
  // as part of the heading.
  FinishHeadingName();
  HeadingRest(token);
}

void LineAnalysis::FinishHeadingName() {
  m_.mode = Mode::kHeadingRest;
  // A prototype in a type body is a method of that type.
  if (InTypeBody() && !m_.blocks.back().owner.empty() && m_.headingName.find('.') == std::string::npos) {
    m_.headingName.insert(0, m_.blocks.back().owner + ".");
    m_.headingSpelling.insert(0, m_.blocks.back().ownerSpelling + ".");
  }
  StartRoutine(ctx_, m_.headingPrototype, wanted_.headings, wanted_.declarations);
}

// Rebuilds the parameters and result with even spacing, whatever the source's layout. A space
// follows ',', ';', ':' and '=', and parts two words; none follows an opening bracket, '.', '^' or
// '<'. So ( A,B :Integer ) becomes (A, B: Integer).
void LineAnalysis::AppendSignature(const Token& token) {
  std::string& signature = m_.headingSignature;
  const bool word = token.kind == TokenKind::kIdentifier || token.kind == TokenKind::kNumber;
  if (m_.headingSignatureSpace || (word && !signature.empty() && signature.back() != '(' &&
                                   signature.back() != '[' && signature.back() != ' ' && signature.back() != '.' &&
                                   signature.back() != '^' && signature.back() != '<')) {
    signature += ' ';
  }
  signature.append(SpellingOf(token));
  m_.headingSignatureSpace = token.kind == TokenKind::kSymbol && (token.symbol == ',' || token.symbol == ';' ||
                                                                   token.symbol == ':' || token.symbol == '=');
}

// A group is the run of names that share one modifier and one type, up to a ';' or the closing
// parenthesis.
void LineAnalysis::StartParameterGroup() {
  m_.headingGroupType.clear();
  m_.headingModifier.clear();
  m_.headingGroupNames = 0;
  m_.headingInType = false;
  m_.headingInDefault = false;
}

// Writes the type once for each name, so VAR A, B: INTEGER adds 2 parameters and the text VAR
// INTEGER,VAR INTEGER. With a default value the whole group counts as optional. An empty list ()
// has no names and adds nothing.
void LineAnalysis::EndParameterGroup() {
  m_.headingParameters = static_cast<std::uint16_t>(m_.headingParameters + m_.headingGroupNames);
  if (m_.headingInDefault) m_.headingOptional = static_cast<std::uint16_t>(m_.headingOptional + m_.headingGroupNames);
  for (int k = 0; k < m_.headingGroupNames; ++k) {
    if (!m_.headingTypes.empty()) m_.headingTypes += ',';
    m_.headingTypes += m_.headingModifier;
    if (!m_.headingModifier.empty()) m_.headingTypes += ' ';
    m_.headingTypes += m_.headingGroupType;
  }
  StartParameterGroup();
}

void LineAnalysis::HeadingRest(const Token& token) {
  // A ';' inside the parentheses only parts two groups; the one at depth 0 ends the heading and
  // stays out of the signature.
  const bool ends = m_.headingDepth == 0 && IsSymbol(token, ';');
  if (!ends) AppendSignature(token);
  if (m_.headingDepth == 0) {
    if (IsSymbol(token, '(')) {
      m_.headingDepth = 1;
      m_.headingExpectNames = true;
      m_.headingNames.clear();
    } else if (ends) {
      m_.mode = Mode::kDirectives;
    } else if (token.kind == TokenKind::kIdentifier && token.word == Word::kNone) {
      Use(token);  // the result type
    }
    return;
  }
  // The parameter list.
  if (m_.headingInType && !m_.headingInDefault && !(m_.headingDepth == 1 && token.kind == TokenKind::kSymbol &&
                                                     (token.symbol == ';' || token.symbol == ')' || token.symbol == '='))) {
    if (!m_.headingGroupType.empty() && token.kind != TokenKind::kSymbol &&
        m_.headingGroupType.back() != '.' && m_.headingGroupType.back() != '<') {
      m_.headingGroupType += ' ';
    }
    m_.headingGroupType += TextOf(token);
  }
  if (token.kind == TokenKind::kSymbol) {
    switch (token.symbol) {
      case '(':
      case '[':
        ++m_.headingDepth;
        return;
      case ')':
      case ']':
        // The last group has no ';' after it, so the closing parenthesis must finish it.
        // DeclareParameters does nothing when a ':' has already declared the names.
        if (--m_.headingDepth == 0) {
          DeclareParameters(false);
          EndParameterGroup();
        }
        return;
      case ':':
        if (m_.headingDepth == 1 && m_.headingExpectNames) {
          DeclareParameters(true);
          m_.headingExpectNames = false;
          m_.headingInType = true;
        }
        return;
      case '=':
        if (m_.headingDepth == 1) {
          // In A: INTEGER = 5 the ':' has declared A already and this call finds no names. The
          // flag set below stops the type's text and makes the group optional.
          DeclareParameters(false);
          m_.headingExpectNames = false;
          m_.headingInDefault = true;
        }
        return;
      case ';':
        if (m_.headingDepth == 1) {
          DeclareParameters(false);
          EndParameterGroup();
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
    // The modifier holds for the whole group and is cleared with it, so in VAR A, B both are VAR.
    if (word == Word::kVar || word == Word::kConst || word == Word::kOut || word == Word::kConstref) {
      m_.headingModifier.assign(TextOf(token));
      return;
    }
    m_.headingNames.push_back(NameOf(token));
    ++m_.headingGroupNames;
    return;
  }
  if (token.word == Word::kNone) Use(token);
}

void LineAnalysis::DeclareParameters(bool typeFollows) {
  if (m_.headingNames.empty()) return;
  // The classic table takes the names only if the routine pushed a scope to hold them.
  if (wanted_.declarations && !m_.routines.empty() && m_.routines.back().scopesPushed > 0) {
    for (const ModernState::Name& name : m_.headingNames) DeclareClassic(name);
  }
  // The names wait for their type, the next word in the list.
  AwaitType(m_.headingNames, model::DeclarationKind::kParameter, !m_.headingPrototype, typeFollows);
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
  // A word that could be a directive may also be the next declaration's name. In NAME: STRING the
  // ':' shows a field called NAME, so the heading is finished and the word taken as a declaration.
  const bool startsDeclaration = NextIsSymbol(':') || NextIsSymbol(',') || NextIsSymbol('.') || NextIsSymbol('=');
  if (name && !startsDeclaration) {
    // FORWARD and EXTERNAL have word codes of their own, which is why the test for a plain name
    // above lists them as well.
    if (token.word == Word::kForward || token.word == Word::kExternal) MarkNoBody(ctx_);
    if (!m_.routines.empty()) {
      HeadingEnd& end = m_.routines.back().end;
      const std::string_view text = TextOf(token);
      if (token.word == Word::kExternal) end.external = true;
      if (text == "ABSTRACT") end.abstract = true;
      if (text == "OVERRIDE" || text == "MESSAGE") end.isOverride = true;
    }
    m_.mode = Mode::kDirectiveArgs;
    m_.directiveDepth = 0;
    return;
  }
  // The token is not a directive, so the heading is complete. It is closed first and the token
  // then handed on, as it may be BEGIN, VAR or the next heading.
  FinishHeading();
  Take(token);
}

void LineAnalysis::DirectiveArgs(const Token& token) {
  // [EXTERNAL NAME 'x'], [INTERNPROC: n]: the Free Pascal runtime's own forms of a
  // routine whose body is not here.
  if (m_.directiveDepth == 1 && token.kind == TokenKind::kIdentifier &&
      (token.word == Word::kExternal || TextOf(token) == "INTERNPROC" || TextOf(token) == "INTERNCONST")) {
    MarkNoBody(ctx_);
    if (!m_.routines.empty()) m_.routines.back().end.external = true;
  }
  if (token.kind == TokenKind::kSymbol) {
    if (token.symbol == '(' || token.symbol == '[') ++m_.directiveDepth;
    if ((token.symbol == ')' || token.symbol == ']') && m_.directiveDepth > 0) --m_.directiveDepth;
    // Back to Directive, as several may follow one another: VIRTUAL; ABSTRACT; is read in two
    // rounds. A ';' inside brackets does not count.
    if (token.symbol == ';' && m_.directiveDepth == 0) m_.mode = Mode::kDirectives;
  }
}

void LineAnalysis::FinishHeading() {
  m_.mode = Mode::kNormal;
  FinishRoutineHeading(ctx_);
  // What follows may be a declaration, so names are expected again, and none from before the
  // heading may be left to join them.
  Current().expectNames = true;
  Current().names.clear();
}

}  // namespace corvex::modern_detail
