// The modern dialect's line analysis: blocks, statements, declarations and uses, and
// the page references it leaves in the line. Type bodies and headings are in
// modern_headings.cpp.
#include "modern/analysis.h"

#include <algorithm>

#include "modern/line_analysis.h"
#include "modern/routines.h"
#include "book/outside_calls.h"
#include "driver/run_context.h"
#include "output/listing_facts.h"
#include "text/utf8_text.h"

namespace corvex {
namespace modern_detail {

LineAnalysis::LineAnalysis(RunContext& ctx, Wanted wanted)
    : ctx_(ctx), m_(ctx.modern), wanted_(wanted), tokens_(ctx.modern.tokens), upper_(ctx.modern.upper) {}

void LineAnalysis::Run() {
  for (index_ = 0; index_ < tokens_.size(); ++index_) {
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

void LineAnalysis::Remember(const Token& token) {
  if (token.kind == TokenKind::kSymbol) {
    m_.previousSymbol = token.symbol;
    m_.previousWord = Word::kNone;
    if (token.symbol != '.') Forget();
  } else if (token.kind == TokenKind::kIdentifier) {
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

void LineAnalysis::OpenTypeBody(const std::string& owner, bool isRecord) {
  ModernState::Block block;
  block.kind = BlockKind::kTypeBody;
  block.isRecord = isRecord;
  block.owner = owner;
  block.inner.section = Section::kFields;
  if (wanted_.declarations && !owner.empty()) block.scopePushed = PushScope(ctx_, owner, kNoDeclaration);
  m_.blocks.push_back(std::move(block));
  ++m_.lineOpens;
}

void LineAnalysis::Close() {
  if (m_.blocks.empty()) return;  // the END of a unit or program
  ModernState::Block& block = m_.blocks.back();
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
  const Word word = token.word;
  const bool classModifier = m_.classModifier;
  m_.classModifier = false;
  if (IsHeadingWord(word)) {
    if (!d.expectNames && d.depth > 0) return;  // a routine type in a parameter list
    const char before = m_.previousSymbol;
    const Word wordBefore = m_.previousWord;
    if (before == ':' || before == '=' || before == '(' || before == ',' || wordBefore == Word::kOf ||
        wordBefore == Word::kTo || (!d.expectNames && !classModifier && wordBefore != Word::kGeneric)) {
      return;  // a routine type
    }
    StartHeading(word == Word::kOperator);
    return;
  }
  switch (word) {
    case Word::kVar:
    case Word::kThreadvar:
      NewSection(d, InTypeBody() ? Section::kFields : Section::kVar);
      return;
    case Word::kConst:
    case Word::kResourcestring:
      if (d.depth > 0) return;
      NewSection(d, Section::kConst);
      return;
    case Word::kType:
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
      if (InTypeBody() && m_.blocks.back().isRecord) d.section = Section::kVariant;
      return;
    case Word::kProperty:
      d.skipStatement = true;
      d.expectNames = false;
      return;
    case Word::kClass:
      if (m_.previousSymbol == '=' || m_.previousWord == Word::kPacked) {
        PendingType(d, false);
      } else {
        m_.classModifier = true;  // CLASS PROCEDURE, CLASS VAR, ...
      }
      return;
    case Word::kObject:
    case Word::kInterface:
    case Word::kDispinterface:
      if (m_.previousSymbol == '=' || m_.previousWord == Word::kPacked) {
        PendingType(d, false);
      } else if (word == Word::kInterface && m_.blocks.empty()) {
        ResetUnitSection();
        m_.unitInterface = true;
      }
      return;
    case Word::kRecord:
      if (m_.previousSymbol == '=' || m_.previousSymbol == ':' || m_.previousWord == Word::kPacked) {
        OpenTypeBody(m_.previousSymbol == '=' || d.section == Section::kType ? d.firstName : std::string(), true);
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
  if (word != Word::kNone) return;
  // A name.
  if (d.expectNames && d.depth == 0 && d.genericDepth == 0 && !d.skipStatement) {
    d.names.emplace_back(TextOf(token));
    if (d.names.size() == 1) d.firstName = d.names.front();
    return;
  }
  if (d.genericDepth > 0) return;
  if (d.section != Section::kSkip) Use(token);
}

void LineAnalysis::DeclarationSymbol(ModernState::Declarations& d, char c) {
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
        DeclareNames(d);
        d.expectNames = false;
      }
      return;
    case ';':
      if (d.depth == 0) {
        d.expectNames = true;
        d.skipStatement = false;
        d.names.clear();
      }
      return;
    default:
      return;
  }
}

void LineAnalysis::NewSection(ModernState::Declarations& d, Section section) {
  d.section = section;
  d.expectNames = true;
  d.skipStatement = false;
  d.depth = 0;
  d.genericDepth = 0;
  d.names.clear();
}

void LineAnalysis::DeclareNames(ModernState::Declarations& d) {
  const bool declares = d.section == Section::kVar || d.section == Section::kConst ||
                        (d.section == Section::kFields && InTypeBody() && m_.blocks.back().scopePushed);
  if (declares && !d.skipStatement && wanted_.declarations) {
    for (const std::string& name : d.names) AddDeclaredName(ctx_, name);
  }
  d.names.clear();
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

void LineAnalysis::Use(const Token& token) {
  const std::string_view name = TextOf(token);
  if (wanted_.headings) {
    const CallForm form = m_.previousWord == Word::kInherited ? CallForm::kInherited
                          : m_.previousSymbol == '.'           ? CallForm::kQualified
                                                               : CallForm::kPlain;
    const std::int16_t entry = ResolveCall(ctx_, name, form, Qualifier());
    if (entry != 0) {
      if (const std::int16_t page = RecordModernCall(ctx_, entry); page > 0) {
        m_.references.push_back(ModernState::Reference{token.end, page, entry});
      }
    } else if (ctx_.outsideCalls != nullptr && form != CallForm::kInherited && ctx_.options.indexNumbers) {
      // A call into another file of a book.
      if (const std::int16_t page = book::OutsidePage(*ctx_.outsideCalls, name, form == CallForm::kQualified, Qualifier());
          page > 0) {
        m_.references.push_back(ModernState::Reference{token.end, page, 0});
      }
    }
  }
  if (wanted_.declarations) {
    // Most words name no declaration, which their length and ends tell.
    const std::size_t length = std::min(name.size(), kMaxName);
    if (ctx_.declarations.names.MayHoldEnds(length, name[0], name[length - 1])) RecordUsage(ctx_, name);
  }
}

void LineAnalysis::EndOfLine() {
  // The identifier a '.' on the next line may follow.
  if (qualifier_ != nullptr) m_.previousIdentifier.assign(TextOf(*qualifier_));
  qualifier_ = nullptr;
  // A type keyword at the end of its line opens its body there.
  if (m_.mode == Mode::kTypePending) {
    m_.mode = Mode::kNormal;
    OpenTypeBody(m_.pendingOwner, m_.pendingIsRecord);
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
  const modern_detail::Wanted wanted{
      (options.indexNumbers || options.procedureCrossIndex || options.showProgramFlow) && !ctx.structure.indexStopped,
      options.showStructure || options.showProgramFlow, options.variableIndex || options.showProgramFlow};
  BuildMask(ctx);
  m.lineOpens = 0;
  m.lineCloses = 0;
  m.lineInsideTry = false;
  m.references.clear();
  if (ctx.facts.gathering) ForgetPendingReferences(ctx.facts);
  const auto levelBefore = static_cast<std::int16_t>(m.blocks.size());
  UpperCaseInto(ctx.reader.currentLine, m.upper);
  ModernTokens(m.upper, ctx.scan.lineMask, m.tokens);
  modern_detail::LineAnalysis(ctx, wanted).Run();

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
