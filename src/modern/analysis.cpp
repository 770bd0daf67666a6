// The modern dialect's line analysis: blocks, statements, declarations and uses, and
// the page references it leaves in the line. Type bodies and headings are in
// modern_headings.cpp.
#include "modern/analysis.h"

#include <algorithm>

#include "modern/line_analysis.h"
#include "modern/resolution.h"
#include "modern/routines.h"
#include "book/outside_calls.h"
#include "driver/run_context.h"
#include "output/listing_facts.h"
#include "text/utf8_text.h"

namespace corvex {
namespace modern_detail {

LineAnalysis::LineAnalysis(RunContext& ctx, Wanted wanted)
    : ctx_(ctx), m_(ctx.modern), wanted_(wanted), tokens_(ctx.modern.tokens), upper_(ctx.modern.upper) {}

void LineAnalysis::Run() { RunFrom(0); }

void LineAnalysis::RunFrom(std::size_t first) {
  for (index_ = first; index_ < tokens_.size(); ++index_) {
    const Token& token = tokens_[index_];
    if (token.kind == TokenKind::kDirective) {
      Condition(token.symbol);
      continue;
    }
    if (m_.skippedBranches > 0) continue;
    Take(token);
    Remember(token);
  }
  EndOfLine();
}

void LineAnalysis::Condition(char kind) {
  std::vector<bool>& open = m_.conditions;
  if (kind == 'I') {
    open.push_back(false);
  } else if (kind == 'E' && !open.empty() && !open.back()) {
    open.back() = true;
    ++m_.skippedBranches;
  } else if (kind == 'N' && !open.empty()) {
    if (open.back()) --m_.skippedBranches;
    open.pop_back();
  }
}

std::string_view LineAnalysis::TextOf(const Token& token) const {
  return std::string_view(upper_).substr(token.begin, token.end - token.begin);
}

std::string_view LineAnalysis::SpellingOf(const Token& token) const {
  return std::string_view(ctx_.reader.currentLine).substr(token.begin, token.end - token.begin);
}

ModernState::Name LineAnalysis::NameOf(const Token& token) const {
  return ModernState::Name{std::string(TextOf(token)), std::string(SpellingOf(token)), m_.model.Here(token.begin + 1u),
                           static_cast<std::int32_t>(ctx_.reader.globalLineNumber)};
}

void LineAnalysis::Remember(const Token& token) {
  if (token.kind == TokenKind::kSymbol) {
    // The names of a qualified use, left to right: a '.' after a name adds it, a '.'
    // after anything else (a call's ')', an index's ']', '^') leaves none.
    if (token.symbol == '.') {
      const std::string_view qualifier = m_.previousSymbol == '\0' ? Qualifier() : std::string_view();
      if (qualifier.empty()) {
        m_.chain.clear();
      } else {
        m_.chain.emplace_back(qualifier);
      }
    }
    m_.previousSymbol = token.symbol;
    m_.previousWord = Word::kNone;
    if (token.symbol != '.') Forget();
  } else if (token.kind == TokenKind::kIdentifier) {
    if (m_.previousSymbol != '.' && !m_.chain.empty()) m_.chain.clear();
    m_.previousSymbol = '\0';
    m_.previousWord = token.word;
    qualifier_ = &token;
    m_.previousIdentifier.clear();
  } else {
    m_.previousSymbol = '\0';
    m_.previousWord = Word::kNone;
    Forget();
  }
}

std::string_view LineAnalysis::Qualifier() const {
  return qualifier_ != nullptr ? TextOf(*qualifier_) : std::string_view(m_.previousIdentifier);
}

void LineAnalysis::Open(BlockKind kind) {
  ModernState::Block block;
  block.kind = kind;
  block.inner.section = Section::kStatements;
  m_.blocks.push_back(std::move(block));
  ++m_.lineOpens;
}

void LineAnalysis::OpenTypeBody(const std::string& owner, const std::string& spelling, model::TypeKind kind) {
  ModernState::Block block;
  block.kind = BlockKind::kTypeBody;
  block.isRecord = kind == model::TypeKind::kRecord;
  block.owner = owner;
  block.ownerSpelling = spelling;
  if (!owner.empty()) {
    const std::string outer = InTypeBody() ? m_.blocks.back().owner : std::string();
    AddModelType(ctx_, owner, spelling, kind, outer, 1);
  }
  block.inner.section = Section::kFields;
  if (wanted_.declarations && !owner.empty()) block.scopePushed = PushScope(ctx_, owner, kNoDeclaration);
  m_.blocks.push_back(std::move(block));
  ++m_.lineOpens;
}

void LineAnalysis::Close() {
  if (m_.blocks.empty()) return;  // the END of a unit or program
  ModernState::Block& block = m_.blocks.back();
  if (block.kind == BlockKind::kTypeBody && !block.owner.empty()) EndModelType(ctx_, block.owner);
  if (block.scopePushed) {
    m_.firstField[block.owner] = ctx_.declarations.scopes[ctx_.declarations.scopeDepth].firstLocal;
    PopScope(ctx_);
  }
  m_.blocks.pop_back();
  ++m_.lineCloses;
  // The END of a routine's body ends the routine.
  if (!m_.routines.empty() && m_.routines.back().body && m_.routines.back().blocksAtHeading == m_.blocks.size()) {
    EndRoutine(ctx_);
  }
}

void LineAnalysis::Take(const Token& token) {
  if (m_.typed.awaiting) TakeType(token);
  if (!m_.blocks.empty() && m_.blocks.back().kind == BlockKind::kAsm) {
    if (token.word == Word::kEnd) Close();
    return;
  }
  switch (m_.mode) {
    case Mode::kHeadingName:
      HeadingName(token);
      return;
    case Mode::kHeadingMore:
      HeadingMore(token);
      return;
    case Mode::kHeadingRest:
      HeadingRest(token);
      return;
    case Mode::kDirectives:
      Directive(token);
      return;
    case Mode::kDirectiveArgs:
      DirectiveArgs(token);
      return;
    case Mode::kTypePending:
      TypePending(token);
      return;
    case Mode::kHeritage:
      Heritage(token);
      return;
    case Mode::kNormal:
      break;
  }
  if (InStatements()) {
    Statement(token);
  } else {
    Declaration(token);
  }
}

void LineAnalysis::Statement(const Token& token) {
  if (token.kind != TokenKind::kIdentifier) return;
  switch (token.word) {
    case Word::kBegin:
      Open(BlockKind::kBegin);
      return;
    case Word::kTry:
      Open(BlockKind::kTry);
      return;
    case Word::kCase:
      Open(BlockKind::kCase);
      return;
    case Word::kRepeat:
      Open(BlockKind::kRepeat);
      return;
    case Word::kAsm:
      Open(BlockKind::kAsm);
      return;
    case Word::kEnd:
      Close();
      return;
    case Word::kUntil:
      if (!m_.blocks.empty() && m_.blocks.back().kind == BlockKind::kRepeat) Close();
      return;
    case Word::kExcept:
    case Word::kFinally:
      if (!m_.blocks.empty() && m_.blocks.back().kind == BlockKind::kTry) m_.lineInsideTry = true;
      return;
    case Word::kFinalization:
      if (m_.blocks.empty()) StartMainBody();
      return;
    case Word::kNone:
      Use(token);
      return;
    default:
      return;
  }
}

void LineAnalysis::Declaration(const Token& token) {
  ModernState::Declarations& d = Current();
  if (token.kind == TokenKind::kSymbol) {
    DeclarationSymbol(d, token.symbol);
    return;
  }
  if (token.kind == TokenKind::kNumber) return;
  if (m_.clause != ModernState::Clause::kNone && token.word == Word::kNone) {
    Clause(token);
    return;
  }
  const Word word = token.word;
  const bool classModifier = m_.classModifier;
  m_.classModifier = false;
  if (IsHeadingWord(word)) {
    if (!d.expectNames && d.depth > 0) return;  // a routine type in a parameter list
    const char before = m_.previousSymbol;
    const Word wordBefore = m_.previousWord;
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
      NewSection(d, InTypeBody() ? Section::kFields : Section::kVar);
      return;
    case Word::kConst:
    case Word::kResourcestring:
      if (d.depth > 0) return;
      NewSection(d, Section::kConst);
      return;
    case Word::kType:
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
      if (!m_.blocks.empty()) Close();
      return;
    case Word::kCase:
      if (InTypeBody() && m_.blocks.back().isRecord) {
        d.section = Section::kVariant;
        d.variantOf = false;
        d.expectNames = false;
        d.names.clear();
      }
      return;
    case Word::kProperty:
      d.skipStatement = true;
      d.expectNames = false;
      d.propertyName = true;
      return;
    case Word::kClass:
      if (m_.previousSymbol == '=' || m_.previousWord == Word::kPacked) {
        PendingType(d, model::TypeKind::kClass);
      } else {
        m_.classModifier = true;  // CLASS PROCEDURE, CLASS VAR, ...
      }
      return;
    case Word::kObject:
    case Word::kInterface:
    case Word::kDispinterface:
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
        m_.pendingIsRecord = false;
        return;
      }
      // TYPE T = RECORD, a field's or a variable's : RECORD, ARRAY OF RECORD.
      if (m_.previousSymbol == '=' || m_.previousSymbol == ':' || m_.previousWord == Word::kPacked ||
          m_.previousWord == Word::kOf) {
        std::string key;
        std::string spelling;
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
  if (d.section != Section::kSkip) Use(token);
}

void LineAnalysis::VariantName(ModernState::Declarations& d, const Token& token) {
  // CASE TAG: T OF 1, 2: (FIELD, FIELD: T; FIELD: T); ...: the tag and the names in
  // the parentheses are fields; the selector type and the labels are not.
  if (d.depth == 0) {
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
      if (d.expectNames && d.depth == 0) ++d.genericDepth;
      return;
    case '>':
      if (d.genericDepth > 0) --d.genericDepth;
      return;
    case ':':
    case '=':
      if (d.expectNames && d.depth == 0 && d.genericDepth == 0) {
        DeclareNames(d, c == ':');
        d.expectNames = false;
      } else if (c == ':' && d.skipStatement && d.depth == 0 && !d.names.empty()) {
        AwaitType(d.names, model::DeclarationKind::kProperty, true, true);  // a property's type
        d.names.clear();
      }
      return;
    case ';':
      if (d.depth == 0) {
        d.expectNames = true;
        d.skipStatement = false;
        d.routineType = false;
        d.names.clear();
      }
      return;
    default:
      return;
  }
}

void LineAnalysis::NewSection(ModernState::Declarations& d, Section section) {
  d.section = section;
  d.variantOf = false;
  d.expectNames = true;
  d.skipStatement = false;
  d.routineType = false;
  d.depth = 0;
  d.genericDepth = 0;
  d.names.clear();
}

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
  AddDeclaredName(ctx_, name.key);
  ctx_.reader.globalLineNumber = line;
}

void LineAnalysis::AwaitType(std::vector<ModernState::Name>& names, model::DeclarationKind kind, bool inModel,
                             bool typeFollows) {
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

void LineAnalysis::TakeType(const Token& token) {
  ModernState::Typed& typed = m_.typed;
  if (token.kind == TokenKind::kIdentifier && token.word == Word::kNone &&
      (typed.typeKey.empty() || m_.previousSymbol == '.')) {
    typed.typeKey.assign(TextOf(token));  // of a dotted name, its last part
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
  const bool member = InTypeBody() && !m_.blocks.back().owner.empty() && typed.kind != Kind::kParameter;
  const model::RoutineId routine = m_.routines.empty() ? model::kNone : m_.routines.back().id;
  const bool filling = typed.inModel && !m_.model.complete;
  for (ModernState::Name& name : typed.names) {
    if (filling) {
      AddModelDeclaration(ctx_, name.key, name.spelling, typed.kind, member ? model::kNone : routine,
                          member ? m_.blocks.back().owner : std::string(), typed.typeKey, name.place);
    }
    // Where the listing's uses see it (the first pass resolves no use).
    if (typed.kind == Kind::kType || typed.kind == Kind::kLabel || member || m_.fillOnly) continue;
    if (!m_.routines.empty()) {
      m_.locals.push_back(ModernName{std::move(name.key), typed.typeKey});
    } else {
      m_.globals.insert_or_assign(std::move(name.key), typed.typeKey);
    }
  }
  typed.names.clear();
}

void LineAnalysis::ResetUnitSection() {
  while (!m_.routines.empty()) EndRoutine(ctx_);
  m_.base = ModernState::Declarations{};
  m_.mode = Mode::kNormal;
}

void LineAnalysis::StartMainBody() {
  ProcedureTables& tables = ctx_.procedures;
  if (!ctx_.options.showProgramFlow || tables.inMainBody) return;
  tables.inMainBody = true;
  tables.flowTail = kNoRecord;
}

void LineAnalysis::BeginBody(BlockKind kind) {
  if (!m_.routines.empty()) {
    ModernState::Routine& routine = m_.routines.back();
    if (!routine.body && routine.blocksAtHeading == m_.blocks.size()) routine.body = true;
  } else if (m_.blocks.empty()) {
    StartMainBody();
  }
  Open(kind);
}

void LineAnalysis::StartClause(ModernState::Clause clause, model::FileKind kind) {
  m_.clause = clause;
  m_.clauseKind = kind;
  m_.clauseName.clear();
  m_.clauseAfterIn = false;
}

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
  if (m_.clauseName.empty() || model.complete || model.file.files.empty()) {
    m_.clauseName.clear();
    m_.clauseAfterIn = false;
    return;
  }
  model::SourceFile& file = model.file.files.front();
  std::string key;
  UpperCaseInto(m_.clauseName, key);
  if (m_.clause == ModernState::Clause::kHeading) {
    if (file.unitSpelling.empty()) {
      file.unitSpelling = m_.clauseName;
      file.unitKey = std::move(key);
      file.kind = m_.clauseKind;
    }
  } else {
    model::UsesEntry entry;
    entry.spelling = m_.clauseName;
    entry.key = std::move(key);
    entry.section = file.kind != model::FileKind::kUnit ? model::UsesSection::kProgram
                    : m_.unitInterface                 ? model::UsesSection::kInterface
                                                       : model::UsesSection::kImplementation;
    entry.place = m_.clausePlace;
    file.uses.push_back(std::move(entry));
  }
  m_.clauseName.clear();
  m_.clauseAfterIn = false;
}

void LineAnalysis::Use(const Token& token) {
  const std::string_view name = TextOf(token);
  // The listing's pass notes the names it meets for the model's uses; a name behind a
  // qualifier other than SELF is a member of something else.
  if (ctx_.modelWanted && m_.model.complete && !m_.fillOnly &&
      (m_.previousSymbol != '.' || Qualifier() == "SELF")) {
    const model::RoutineId routine = m_.routines.empty() ? model::kNone : m_.routines.back().id;
    m_.model.namesMet.push_back(
        model::NameMet{std::string(name), m_.model.Here(token.begin + 1u), ctx_.page.pageNumber, routine});
  }
  if (wanted_.headings) {
    const CallForm form = m_.previousWord == Word::kInherited ? CallForm::kInherited
                          : m_.previousSymbol == '.'           ? CallForm::kQualified
                                                               : CallForm::kPlain;
    model::RoutineId callee = ResolveModernCall(m_, name, form, m_.chain);
    if (callee != model::kNone) callee = ChooseOverload(m_, callee, Arguments());
    if (callee != model::kNone) {
      std::int16_t entry = 0;
      if (const std::int32_t page = RecordModernCall(ctx_, callee, token.begin + 1u, entry); page > 0) {
        // In a book the reference leads to the body wherever it is listed.
        const ModernModel::HeadingsOf& of = m_.model.headingsOf[callee];
        entry = BookHeadingEntry(ctx_.facts, of.body != model::kNone ? of.body : of.prototype, entry);
        m_.references.push_back(ModernState::Reference{token.end, static_cast<std::int16_t>(page), entry});
      }
    } else if (ctx_.outsideCalls != nullptr && (form != CallForm::kPlain || !NamesLocal(m_, name))) {
      // A call into another file of a book.
      std::string_view qualifier;
      if (form == CallForm::kQualified) qualifier = Qualifier().empty() ? std::string_view(".") : Qualifier();
      std::int32_t target = -1;
      if (const std::int16_t page = book::NoteOutsideCall(ctx_, *ctx_.outsideCalls, name, qualifier,
                                                          form == CallForm::kInherited, token.begin + 1u, &target);
          page > 0 && ctx_.options.indexNumbers) {
        m_.references.push_back(ModernState::Reference{token.end, page, BookEntry(target)});
      }
    }
  }
  if (wanted_.declarations) {
    // Most words name no declaration, which their length and ends tell.
    const std::size_t length = std::min(name.size(), ctx_.declarations.nameLimit);
    if (ctx_.declarations.names.MayHoldEnds(length, name[0], name[length - 1])) RecordUsage(ctx_, name);
  }
}

int LineAnalysis::Arguments() const {
  const Token* next = Next();
  if (next == nullptr) return -1;  // the arguments may follow on the next line
  if (!IsSymbol(*next, '(')) return 0;
  int depth = 0;
  int arguments = 0;
  for (std::size_t k = index_ + 1; k < tokens_.size(); ++k) {
    const Token& token = tokens_[k];
    if (token.kind != TokenKind::kSymbol) {
      if (depth == 1 && arguments == 0) arguments = 1;
      continue;
    }
    if (token.symbol == '(' || token.symbol == '[') {
      if (depth == 1 && arguments == 0) arguments = 1;
      ++depth;
    } else if (token.symbol == ')' || token.symbol == ']') {
      if (--depth == 0) return arguments;
    } else if (token.symbol == ',' && depth == 1) {
      ++arguments;
    } else if (depth == 1 && arguments == 0) {
      arguments = 1;
    }
  }
  return -1;
}

void LineAnalysis::EndOfLine() {
  // The identifier a '.' on the next line may follow.
  if (qualifier_ != nullptr) m_.previousIdentifier.assign(TextOf(*qualifier_));
  qualifier_ = nullptr;
  // A type keyword at the end of its line opens its body there; a helper's, once the
  // type it helps is named.
  if (m_.mode == Mode::kTypePending && !m_.pendingHelper &&
      (m_.pendingKind != model::TypeKind::kHelper || m_.pendingHelped)) {
    m_.mode = Mode::kNormal;
    OpenPendingTypeBody();
  }
  if (m_.mode == Mode::kHeadingMore && !m_.headingExpectPart && m_.headingGeneric == 0) FinishHeadingName();
}

}  // namespace modern_detail

namespace {

void BuildMask(RunContext& ctx) {
  ctx.scan.commentState = ctx.scan.lineStartCommentState;
  ModernCommentMaskInto(ctx.reader.currentLine, ctx.scan.commentState, ctx.scan.lineMask);
  AnalysedLineChanged(ctx.scan);
}

}  // namespace

void AnalyseModernLine(RunContext& ctx) {
  ModernState& m = ctx.modern;
  const ListingOptions& options = ctx.options;
  const bool listing = !m.fillOnly;
  const modern_detail::Wanted wanted{
      listing && (options.indexNumbers || options.procedureCrossIndex || options.showProgramFlow) &&
          !ctx.structure.indexStopped,
      options.showStructure || options.showProgramFlow, listing && (options.variableIndex || options.showProgramFlow)};
  StartModelLine(ctx);
  BuildMask(ctx);
  UpperCaseInto(ctx.reader.currentLine, m.upper);
  m.lineOpens = 0;
  m.lineCloses = 0;
  m.lineInsideTry = false;
  m.references.clear();
  if (ctx.facts.gathering) ForgetPendingReferences(ctx.facts);
  const auto levelBefore = static_cast<std::int16_t>(m.blocks.size());
  modern_detail::LineAnalysis analysis(ctx, wanted);
  if (!analysis.Skim()) {
    ModernTokens(m.upper, ctx.scan.lineMask, m.tokens);
    analysis.Run();
  }

  if (!m.references.empty()) {
    // Right to left, so that the places still to come stay where they were found.
    std::string& line = ctx.reader.currentLine;
    for (auto it = m.references.rbegin(); it != m.references.rend(); ++it) {
      const std::string reference = PageReference(ctx, it->page);
      const std::size_t at = std::min(it->at, line.size());
      line.insert(at, reference);
      if (ctx.facts.gathering) NoteInsertedReference(ctx.facts, at, reference.size(), it->entry);
    }
    BuildMask(ctx);
  }
  ctx.structure.level = wanted.structure ? static_cast<std::int16_t>(levelBefore + m.lineOpens) : 0;
}

void CloseModernLine(RunContext& ctx) {
  const bool structure = ctx.options.showStructure || ctx.options.showProgramFlow;
  ctx.structure.level = structure ? static_cast<std::int16_t>(ctx.modern.blocks.size()) : 0;
}

}  // namespace corvex
