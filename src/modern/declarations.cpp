// The modern dialect's declaration parts: sections (VAR, CONST, TYPE, ...), the names
// they declare with their types, a record's variant part, and the unit's heading and
// uses clauses.
#include "modern/line_analysis.h"
#include "modern/routines.h"
#include "driver/run_context.h"
#include "text/utf8_text.h"

namespace corvex::modern_detail {
namespace {

// Matches upper-case text exactly, so the caller passes TextOf and not the spelling. Declaration
// drops a matching specifier word and treats the word after it as its argument, which is a use.
bool IsPropertySpecifier(std::string_view word) {
  for (const std::string_view specifier : {"READ", "WRITE", "STORED", "DEFAULT", "NODEFAULT", "INDEX", "IMPLEMENTS",
                                           "READONLY", "WRITEONLY", "DISPID"}) {
    if (word == specifier) return true;
  }
  return false;
}

}  // namespace

// Takes one token of a declaration part. The order of the tests matters: symbols and numbers
// first, then the names of an open clause, then heading words, section words and at last plain
// names. A plain name ends as a declared name, a property's name, a name passed over, or a use.
void LineAnalysis::Declaration(const Token& token) {
  ModernState::Declarations& d = Current();
  if (token.kind == TokenKind::kSymbol) {
    DeclarationSymbol(d, token.symbol);
    return;
  }
  if (token.kind == TokenKind::kNumber) {
    // The number was the specifier's argument, so the next word may be a specifier again. In INDEX
    // 3 READ GetX the flag would otherwise still be set at READ, which would then be taken for the
    // argument and counted as a use.
    d.specifierArgument = false;  // INDEX 3, DEFAULT 0
    return;
  }
  if (m_.clause != ModernState::Clause::kNone && token.word == Word::kNone) {
    Clause(token);
    return;
  }
  const Word word = token.word;
  // Read and cleared at once, so that CLASS bears on the word right after it and on no later one.
  const bool classModifier = m_.classModifier;
  m_.classModifier = false;
  if (IsHeadingWord(word)) {
    if (!d.expectNames && d.depth > 0) return;  // a routine type in a parameter list
    const char before = m_.previousSymbol;
    const Word wordBefore = m_.previousWord;
    // After ':', '=', '(' or ',' and after OF or TO the word can only begin a type, as in F:
    // FUNCTION. Where no name is expected it is a type too, unless CLASS or GENERIC stands before
    // it, since those lead into a real heading.
    if (before == ':' || before == '=' || before == '(' || before == ',' || wordBefore == Word::kOf ||
        wordBefore == Word::kTo || (!d.expectNames && !classModifier && wordBefore != Word::kGeneric)) {
      d.routineType = true;
      return;  // a routine type
    }
    StartHeading(word, classModifier);
    return;
  }
  switch (word) {
    case Word::kVar:
    case Word::kThreadvar:
      if (d.depth > 0) return;  // a VAR parameter of a routine type
      // In a type body VAR, with or without CLASS before it, goes on with fields; elsewhere it
      // opens a variable section.
      NewSection(d, InTypeBody() ? Section::kFields : Section::kVar);
      return;
    case Word::kConst:
    case Word::kResourcestring:
      if (d.depth > 0) return;
      NewSection(d, Section::kConst);
      return;
    case Word::kType:
      // This test comes before the one for a distinct type, which would also match the '=' and
      // return with the helper's body never opened.
      if (m_.previousSymbol == '=' && Next() != nullptr && TextOf(*Next()) == "HELPER") {
        PendingType(d, model::TypeKind::kHelper);  // TYPE HELPER FOR
        return;
      }
      if (d.depth > 0 || m_.previousSymbol == '=') return;  // TYPE Integer: a distinct type
      NewSection(d, Section::kType);
      return;
    case Word::kLabel:
      NewSection(d, Section::kLabel);
      return;
    case Word::kUses:
    case Word::kExports:
    case Word::kUnit:
    case Word::kProgram:
    case Word::kLibrary:
      // Names in these parts are neither declared nor counted as uses. A uses clause and a file
      // heading collect their names through the clause state instead.
      NewSection(d, Section::kSkip);
      if (word == Word::kUses) {
        StartClause(ModernState::Clause::kUses, model::FileKind::kOther);
      } else if (word != Word::kExports && m_.blocks.empty() && m_.routines.empty()) {
        StartClause(ModernState::Clause::kHeading, word == Word::kUnit      ? model::FileKind::kUnit
                                                   : word == Word::kProgram ? model::FileKind::kProgram
                                                                            : model::FileKind::kLibrary);
      }
      return;
    case Word::kImplementation:
      ResetUnitSection();
      // From here on a heading outside a type body is no longer taken for a prototype, and a uses
      // clause is filed under the implementation.
      m_.unitInterface = false;
      return;
    case Word::kInitialization:
    case Word::kFinalization:
      ResetUnitSection();
      m_.base.section = Section::kStatements;
      StartMainBody();
      return;
    case Word::kBegin:
    case Word::kAsm:
      BeginBody(word == Word::kAsm ? BlockKind::kAsm : BlockKind::kBegin);
      return;
    case Word::kEnd:
      // An END with no block open is passed over, as there is nothing to close.
      if (!m_.blocks.empty()) Close();
      return;
    case Word::kCase:
      // Only a record's body has a variant part. Until OF is met, variantOf stays false, which is
      // how VariantName tells a tag or selector type from a label.
      if (InTypeBody() && m_.blocks.back().isRecord) {
        d.section = Section::kVariant;
        d.variantOf = false;
        d.expectNames = false;
        d.names.clear();
      }
      return;
    case Word::kProperty:
      // skipStatement holds up to the ';' and keeps the specifiers from being declared.
      // propertyName lets just the next name through as the property's own.
      d.skipStatement = true;
      d.expectNames = false;
      d.propertyName = true;
      return;
    case Word::kClass:
      // CLASS begins a type only after '=' or PACKED; anywhere else it modifies the next word.
      if (m_.previousSymbol == '=' || m_.previousWord == Word::kPacked) {
        PendingType(d, model::TypeKind::kClass);
      } else {
        m_.classModifier = true;  // CLASS PROCEDURE, CLASS VAR, ...
      }
      return;
    case Word::kObject:
    case Word::kInterface:
    case Word::kDispinterface:
      // INTERFACE has two meanings: a type after '=' or PACKED, and the unit's section when no
      // block is open. With a block open and no '=' or PACKED before it, it changes nothing.
      if (m_.previousSymbol == '=' || m_.previousWord == Word::kPacked) {
        PendingType(d, word == Word::kObject ? model::TypeKind::kObject : model::TypeKind::kInterface);
      } else if (word == Word::kInterface && m_.blocks.empty()) {
        ResetUnitSection();
        m_.unitInterface = true;
      }
      return;
    case Word::kRecord:
      if ((m_.previousSymbol == '=' || m_.previousWord == Word::kPacked) && Next() != nullptr &&
          TextOf(*Next()) == "HELPER") {
        PendingType(d, model::TypeKind::kRecord);  // RECORD HELPER FOR
        // PendingType has just set this to true because the kind is kRecord. A helper keeps that
        // kind for now but is not marked as a record.
        m_.pendingIsRecord = false;
        return;
      }
      // TYPE T = RECORD, a field's or a variable's : RECORD, ARRAY OF RECORD.
      if (m_.previousSymbol == '=' || m_.previousSymbol == ':' || m_.previousWord == Word::kPacked ||
          m_.previousWord == Word::kOf) {
        std::string key;
        std::string spelling;
        // A record in a type declaration is named after the type: both T = RECORD and T = ARRAY OF
        // RECORD give T. For V: RECORD in a VAR section the key stays empty.
        if ((m_.previousSymbol == '=' || d.section == Section::kType) && !d.firstName.empty()) {
          QualifiedTypeName(d, key, spelling);
        }
        OpenTypeBody(key, spelling, model::TypeKind::kRecord);
      }
      return;
    case Word::kGeneric:
    case Word::kPacked:
      return;
    default:
      break;
  }
  if (IsVisibility(word)) {
    // A visibility word also ends a CONST or TYPE part inside the body, so the names after it are
    // fields again.
    if (InTypeBody()) NewSection(d, Section::kFields);
    return;
  }
  if (word == Word::kOf && d.section == Section::kVariant && d.depth == 0) d.variantOf = true;
  if (word != Word::kNone) return;
  if (d.section == Section::kVariant) {
    VariantName(d, token);
    return;
  }
  // A name.
  if (d.expectNames && d.depth == 0 && d.genericDepth == 0 && !d.skipStatement) {
    d.names.push_back(NameOf(token));
    // DeclareNames empties the list at the '=', before the CLASS or RECORD that needs the name is
    // read. The first name is therefore kept apart, and lasts until the next declaration replaces
    // it.
    if (d.names.size() == 1) {
      d.firstName = d.names.front().key;
      d.firstSpelling = d.names.front().spelling;
    }
    return;
  }
  if (d.propertyName) {
    // A property's name: a member of its type, with the type after its ':'.
    d.propertyName = false;
    if (InTypeBody() && d.depth == 0) d.names.push_back(NameOf(token));
    return;
  }
  if (d.genericDepth > 0) return;
  // A parameter's name in a routine type, a field's name in a record constant.
  if (d.depth > 0 && (NextIsSymbol(':') || (d.routineType && d.depth == 1 && NextIsSymbol(',')))) return;
  // A property's specifiers are no names: READ GetX names GetX (and READ Read the
  // method Read).
  if (d.skipStatement && d.depth == 0) {
    const bool argument = d.specifierArgument;
    d.specifierArgument = !argument && IsPropertySpecifier(TextOf(token));
    if (d.specifierArgument) return;
  }
  if (d.section != Section::kSkip) Use(token);
}

void LineAnalysis::VariantName(ModernState::Declarations& d, const Token& token) {
  // CASE TAG: T OF 1, 2: (FIELD, FIELD: T; FIELD: T); ...: the tag and the names in
  // the parentheses are fields; the selector type and the labels are not.
  if (d.depth == 0) {
    // In CASE KIND: T OF the ':' after KIND makes it the tag, hence a field. In CASE BOOLEAN OF no
    // ':' follows, so BOOLEAN is a use. After OF the names at depth 0 are labels, and neither
    // branch takes them.
    if (!d.variantOf && d.names.empty() && NextIsSymbol(':')) {
      d.names.push_back(NameOf(token));
    } else if (!d.variantOf && !m_.typed.awaiting) {
      Use(token);  // the selector type
    }
    return;
  }
  if (d.expectNames && d.depth == 1) {
    d.names.push_back(NameOf(token));
    return;
  }
  Use(token);
}

// Follows the field lists by depth. For 1: (A, B: INTEGER; C: CHAR) the ':' after the label does
// nothing, because variantOf is set at depth 0. The '(' then expects names, the next ':' declares
// A and B, the ';' expects names again and the ')' ends the list. Brackets inside a field's type
// reach depth 2 and leave the names alone.
void LineAnalysis::VariantSymbol(ModernState::Declarations& d, char c) {
  switch (c) {
    case '(':
    case '[':
      if (++d.depth == 1) {
        d.expectNames = true;
        d.names.clear();
      }
      return;
    case ')':
    case ']':
      if (d.depth > 0 && --d.depth == 0) d.expectNames = false;
      return;
    case ':':
      if ((d.depth == 0 && !d.variantOf) || (d.depth == 1 && d.expectNames)) {
        if (!d.names.empty()) DeclareNames(d, true);
        d.expectNames = false;
      }
      return;
    case ';':
      if (d.depth == 1) {
        d.expectNames = true;
        d.names.clear();
      }
      return;
    default:
      return;
  }
}

void LineAnalysis::DeclarationSymbol(ModernState::Declarations& d, char c) {
  // A clause's name is complete at ',' or ';', and is filed before the symbol has its usual effect
  // on the section. Only ';' ends the clause itself.
  if (m_.clause != ModernState::Clause::kNone && (c == ',' || c == ';')) {
    EndClauseName();
    if (c == ';') m_.clause = ModernState::Clause::kNone;
  }
  if (d.section == Section::kVariant) {
    VariantSymbol(d, c);
    return;
  }
  switch (c) {
    case '(':
    case '[':
      ++d.depth;
      return;
    case ')':
    case ']':
      if (d.depth > 0) --d.depth;
      return;
    case '<':
      // Counted only while names are expected, so K and V of TMAP<K, V> are not declared. In C = A
      // < B the '=' has already ended the names, and the '<' is a plain comparison.
      if (d.expectNames && d.depth == 0) ++d.genericDepth;
      return;
    case '>':
      if (d.genericDepth > 0) --d.genericDepth;
      return;
    case ':':
    case '=':
      // Only the first ':' or '=' after the names declares them. In C: INTEGER = 5 the ':' clears
      // expectNames, so the '=' finds nothing to do. One inside parentheses or a generic's list
      // does not count.
      if (d.expectNames && d.depth == 0 && d.genericDepth == 0) {
        DeclareNames(d, c == ':');
        d.expectNames = false;
      } else if (c == ':' && d.skipStatement && d.depth == 0 && !d.names.empty()) {
        AwaitType(d.names, model::DeclarationKind::kProperty, true, true);  // a property's type
        d.names.clear();
      }
      return;
    case ';':
      // A ';' inside parentheses parts the parameters of a routine type and does not end the
      // declaration.
      if (d.depth == 0) {
        d.expectNames = true;
        d.skipStatement = false;
        d.specifierArgument = false;
        d.routineType = false;
        d.names.clear();
      }
      return;
    default:
      return;
  }
}

// Drops whatever an unfinished declaration left behind, the depths included, so that an unclosed
// parenthesis does not hide the names of the new section.
void LineAnalysis::NewSection(ModernState::Declarations& d, Section section) {
  d.section = section;
  d.variantOf = false;
  d.expectNames = true;
  d.skipStatement = false;
  d.specifierArgument = false;
  d.routineType = false;
  d.depth = 0;
  d.genericDepth = 0;
  d.names.clear();
}

// Serves both records of a name: the classic table, for variables, constants and the fields of a
// body that pushed a scope, and the model through AwaitType. The classic part must run first,
// because AwaitType swaps the names out of the list.
void LineAnalysis::DeclareNames(ModernState::Declarations& d, bool typeFollows) {
  const bool declares = d.section == Section::kVar || d.section == Section::kConst ||
                        (d.section == Section::kFields && InTypeBody() && m_.blocks.back().scopePushed);
  if (declares && !d.skipStatement && wanted_.declarations) {
    for (const ModernState::Name& name : d.names) DeclareClassic(name);
  }
  if (!d.skipStatement) {
    using Kind = model::DeclarationKind;
    const Kind kind = d.section == Section::kConst    ? Kind::kConstant
                      : d.section == Section::kType   ? Kind::kType
                      : d.section == Section::kLabel  ? Kind::kLabel
                      : d.section == Section::kFields || d.section == Section::kVariant ? Kind::kField
                                                      : Kind::kVariable;
    if (d.section != Section::kSkip && d.section != Section::kStatements) AwaitType(d.names, kind, true, typeFollows);
  }
  d.names.clear();
}

void LineAnalysis::DeclareClassic(const ModernState::Name& name) {
  // The name is declared on its own line, which a list over several lines shows.
  const auto line = ctx_.reader.globalLineNumber;
  ctx_.reader.globalLineNumber = static_cast<decltype(ctx_.reader.globalLineNumber)>(name.line);
  const std::size_t before = ctx_.declarations.records.size();
  AddDeclaredName(ctx_, name.key);
  ctx_.reader.globalLineNumber = line;
  // The whole number, past the table's 16 bits.
  std::vector<std::int32_t>& lines = m_.declarationLines;
  // AddDeclaredName may add no record, and then no line is kept. Records that came without a line
  // get 0, so both lists share their indexes: with 5 records before and 3 lines kept, two zeros
  // are filled in and the new line becomes the sixth.
  if (ctx_.declarations.records.size() > before) {
    if (lines.size() < before) lines.resize(before, 0);
    lines.resize(ctx_.declarations.records.size(), name.line);
  }
}

void LineAnalysis::AwaitType(std::vector<ModernState::Name>& names, model::DeclarationKind kind, bool inModel,
                             bool typeFollows) {
  // Names still waiting are declared now with the type known so far. The swap below would
  // otherwise hand them back to the caller and they would be lost.
  if (m_.typed.awaiting) DeclareTyped();
  ModernState::Typed& typed = m_.typed;
  typed.names.swap(names);
  typed.kind = kind;
  typed.inModel = inModel;
  typed.typeKey.clear();
  // Constants, types and labels have no type to wait for; a ':' leads to one.
  typed.awaiting = true;
  if (!typeFollows) DeclareTyped();
}

// Reads the type's name one token at a time. For SYSTEM.TBYTES the key is first SYSTEM, the '.'
// keeps the wait open, and TBYTES replaces it and ends the wait. A type that starts with a
// reserved word or a symbol, such as ARRAY, leaves the key empty.
void LineAnalysis::TakeType(const Token& token) {
  ModernState::Typed& typed = m_.typed;
  if (token.kind == TokenKind::kIdentifier && token.word == Word::kNone &&
      (typed.typeKey.empty() || m_.previousSymbol == '.')) {
    typed.typeKey.assign(TextOf(token));  // of a dotted name, its last part
    // At the end of a line the following token is not known yet, so the wait goes on in case a '.'
    // starts the next line.
    if (!NextIsSymbol('.') && Next() != nullptr) DeclareTyped();
    return;
  }
  if (IsSymbol(token, '.') && !typed.typeKey.empty()) return;
  if (token.kind == TokenKind::kIdentifier && token.word == Word::kNone) typed.typeKey.clear();
  DeclareTyped();
}

void LineAnalysis::DeclareTyped() {
  ModernState::Typed& typed = m_.typed;
  typed.awaiting = false;
  using Kind = model::DeclarationKind;
  // Fields, and whatever else a named type body declares, belong to the type. The parameters of a
  // method's prototype stand in the same body but are not its members.
  const bool member = InTypeBody() && !m_.blocks.back().owner.empty() && typed.kind != Kind::kParameter;
  const model::RoutineId routine = m_.routines.empty() ? model::kNone : m_.routines.back().id;
  // Once the model is complete the names are not added again; they only feed the lists that uses
  // are looked up in.
  const bool filling = typed.inModel && !m_.model.complete;
  for (ModernState::Name& name : typed.names) {
    if (filling) {
      AddModelDeclaration(ctx_, name.key, name.spelling, typed.kind, member ? model::kNone : routine,
                          member ? m_.blocks.back().owner : std::string(), typed.typeKey, name.place);
    }
    // Where the listing's uses see it (the first pass resolves no use).
    if (typed.kind == Kind::kType || typed.kind == Kind::kLabel || member || m_.fillOnly) continue;
    // The key is moved away here, so the model must have had it before. Locals get an entry for
    // each declaration, while a global declared again just takes the later type.
    if (!m_.routines.empty()) {
      m_.locals.push_back(ModernName{std::move(name.key), typed.typeKey});
    } else {
      m_.globals.insert_or_assign(std::move(name.key), typed.typeKey);
    }
  }
  typed.names.clear();
}

void LineAnalysis::StartClause(ModernState::Clause clause, model::FileKind kind) {
  m_.clause = clause;
  m_.clauseKind = kind;
  m_.clauseName.clear();
  m_.clauseAfterIn = false;
}

// Joins the parts of a dotted name; its place is that of the first part. Words after IN are passed
// over until EndClauseName clears the flag, and an IN with no name before it does not count as
// one.
void LineAnalysis::Clause(const Token& token) {
  if (token.kind != TokenKind::kIdentifier) return;
  if (TextOf(token) == "IN" && !m_.clauseName.empty()) {
    m_.clauseAfterIn = true;
    return;
  }
  if (m_.clauseAfterIn) return;
  if (m_.clauseName.empty()) {
    m_.clausePlace = m_.model.Here(token.begin + 1u);
  } else {
    m_.clauseName += '.';  // a dotted name: System.SysUtils
  }
  m_.clauseName.append(SpellingOf(token));
}

void LineAnalysis::EndClauseName() {
  ModernModel& model = m_.model;
  // Without a name, without a file, or with a model already filled there is nothing to file, but
  // the collected state must still be dropped before the next name.
  if (m_.clauseName.empty() || model.complete || model.file.files.empty()) {
    m_.clauseName.clear();
    m_.clauseAfterIn = false;
    return;
  }
  model::SourceFile& file = model.file.files.front();
  std::string key;
  UpperCaseInto(m_.clauseName, key);
  if (m_.clause == ModernState::Clause::kHeading) {
    // Set once: a later name in the heading clause leaves the first in place.
    if (file.unitSpelling.empty()) {
      file.unitSpelling = m_.clauseName;
      file.unitKey = std::move(key);
      file.kind = m_.clauseKind;
    }
  } else {
    model::UsesEntry entry;
    entry.spelling = m_.clauseName;
    entry.key = std::move(key);
    // The kind comes from the file's heading, which is read before its uses clause. Only in a unit
    // does the interface flag choose the section; a program or a library files its entries under
    // kProgram.
    entry.section = file.kind != model::FileKind::kUnit ? model::UsesSection::kProgram
                    : m_.unitInterface                 ? model::UsesSection::kInterface
                                                       : model::UsesSection::kImplementation;
    entry.place = m_.clausePlace;
    file.uses.push_back(std::move(entry));
  }
  m_.clauseName.clear();
  m_.clauseAfterIn = false;
}

}  // namespace corvex::modern_detail
