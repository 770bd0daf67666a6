// The modern dialect's line analysis: the walk over a line's tokens, the blocks and
// statements, and the page references it leaves in the line. Declaration parts are in
// declarations.cpp, the uses of names (calls) in calls.cpp, type bodies and headings in
// headings.cpp.
#include "modern/analysis.h"

#include <algorithm>
#include <cctype>

#include "modern/line_analysis.h"
#include "modern/routines.h"
#include "driver/run_context.h"
#include "output/listing_facts.h"
#include "text/utf8_text.h"

namespace corvex {
namespace modern_detail {

// The tokens and the upper-case text are the ones kept in ctx.modern, not copies:
// AnalyseModernLine makes this object before the tokens are filled, and Run still sees them.
LineAnalysis::LineAnalysis(RunContext& ctx, Wanted wanted)
    : ctx_(ctx), m_(ctx.modern), wanted_(wanted), tokens_(ctx.modern.tokens), upper_(ctx.modern.upper) {}

void LineAnalysis::Run() { RunFrom(0); }

// Feeds the tokens from `first` on through Take. Symbol definitions are found in the text by
// TakeDefines, not from the tokens, and defineFrom_ at npos switches that off, as it does for a
// start past token 0.
void LineAnalysis::RunFrom(std::size_t first) {
  // Only a line that holds a directive may define a symbol.
  defineFrom_ = first == 0 && upper_.find("{$") != std::string::npos ? 0 : std::string::npos;
  for (index_ = first; index_ < tokens_.size(); ++index_) {
    const Token& token = tokens_[index_];
    if (token.kind == TokenKind::kDirective) {
      // Definitions left of this directive are settled first, under the branches open where they
      // stand: in `{$DEFINE A}{$IFDEF A}` the condition must already find A.
      TakeDefines(token.begin);
      Condition(token);
      continue;
    }
    // Passed-over text is not remembered either, so the next token followed sees the one before
    // the gap as its predecessor.
    if (m_.skippedBranches > 0) continue;
    // Take comes first because it reads previousSymbol, previousWord and the qualifier as the
    // state before this token; Remember overwrites them.
    Take(token);
    Remember(token);
  }
  TakeDefines(upper_.size());
  EndOfLine();
}

namespace {

// The symbol after a directive's name at `at` ("{$IFDEF DEBUG}": "DEBUG").
std::string_view SymbolAt(std::string_view upper, std::size_t at) {
  while (at < upper.size() && (upper[at] == ' ' || upper[at] == '\t')) ++at;
  std::size_t end = at;
  while (end < upper.size() && (std::isalnum(static_cast<unsigned char>(upper[end])) != 0 || upper[end] == '_')) ++end;
  return upper.substr(at, end - at);
}

}  // namespace

// Goes through the text from defineFrom_ up to `end` and leaves defineFrom_ where the next call
// goes on, so a definition is met once however many directives split the line.
void LineAnalysis::TakeDefines(std::size_t end) {
  if (defineFrom_ == std::string::npos) return;
  const std::string_view upper(upper_);
  while (defineFrom_ < end) {
    const std::size_t at = upper.find("{$", defineFrom_);
    if (at == std::string::npos || at >= end) {
      defineFrom_ = at == std::string::npos ? std::string::npos : at;
      return;
    }
    defineFrom_ = at + 2;
    const bool define = upper.substr(at + 2, 6) == "DEFINE";
    if (!define && upper.substr(at + 2, 5) != "UNDEF") continue;
    if (m_.skippedBranches > 0 || m_.assumedBranches > 0) continue;
    const std::string_view symbol = SymbolAt(upper, at + (define ? 8 : 7));
    // UNDEF stores false instead of erasing the symbol: Condition then knows it is undefined and
    // need not assume a branch.
    if (!symbol.empty()) m_.defines.insert_or_assign(std::string(symbol), define);
  }
}

// Keeps the stack and both counters in step: 'I' opens a condition, 'E' moves to its next branch,
// 'N' ends it. Conditions inside a passed-over branch are stacked too, so that their own 'N' does
// not end the outer one.
void LineAnalysis::Condition(const Token& token) {
  std::vector<ModernState::Condition>& open = m_.conditions;
  const char kind = token.symbol;
  if (kind == 'I') {
    bool taken = true;
    bool assumed = true;
    const std::string_view name = TextOf(token);
    const bool ifdef = name.size() == 7 && name.substr(2) == "IFDEF";
    const bool ifndef = name.size() == 8 && name.substr(2) == "IFNDEF";
    if (ifdef || ifndef) {
      const auto known = m_.defines.find(std::string(SymbolAt(upper_, token.end)));
      if (known != m_.defines.end()) {
        // With X defined, IFDEF gives true == true and is followed, IFNDEF gives true == false and
        // is passed over; with X undefined both turn round.
        taken = known->second == ifdef;
        assumed = false;
      }
    }
    open.push_back(ModernState::Condition{!taken, taken, assumed});
    if (!taken) ++m_.skippedBranches;
    if (assumed) ++m_.assumedBranches;
  } else if (kind == 'E' && !open.empty()) {
    ModernState::Condition& condition = open.back();
    const bool skip = condition.followed;  // a branch was followed: the rest are passed over
    // The count moves only when the state changes. After an untaken first branch, followed is
    // false, so this branch is followed and the count drops by 1; after a taken one it rises by 1,
    // and a further 'E' leaves it there.
    if (skip != condition.skipping) m_.skippedBranches += skip ? 1 : -1;
    condition.skipping = skip;
    condition.followed = true;
  } else if (kind == 'N' && !open.empty()) {
    if (open.back().skipping) --m_.skippedBranches;
    if (open.back().assumed) --m_.assumedBranches;
    open.pop_back();
  }
}

std::string_view LineAnalysis::TextOf(const Token& token) const {
  return std::string_view(upper_).substr(token.begin, token.end - token.begin);
}

// Offsets found in the upper-case text are used on the line as read, so upper-casing must keep the
// characters' places and page references may go in only after the analysis.
std::string_view LineAnalysis::SpellingOf(const Token& token) const {
  return std::string_view(ctx_.reader.currentLine).substr(token.begin, token.end - token.begin);
}

ModernState::Name LineAnalysis::NameOf(const Token& token) const {
  return ModernState::Name{std::string(TextOf(token)), std::string(SpellingOf(token)), m_.model.Here(token.begin + 1u),
                           static_cast<std::int32_t>(ctx_.reader.listedLines)};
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

// Ends the innermost block and, with it, the routine whose body it was. The type's model entry and
// scope go first because they need the block's owner, and firstField is read while the type's
// scope is still on top.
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
    // A heading read with 0 blocks open has its BEGIN at 1 and a nested BEGIN at 2: the first END
    // leaves 1, the second leaves 0 and comes here.
    EndRoutine(ctx_);
  }
}

void LineAnalysis::Take(const Token& token) {
  // A type awaited after ':' is read alongside the mode's own work, not in place of it.
  if (m_.typed.awaiting) TakeType(token);
  // Assembler text is passed over up to its END, so its words open no blocks and count as no uses.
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
  // The listing's pass follows WITH statements: their members hide other names.
  const bool withs = !m_.fillOnly && wanted_.headings;
  if (withs) WithBefore(token);
  StatementWord(token);
  if (withs && !m_.withs.empty()) WithAfter();
}

void LineAnalysis::StatementWord(const Token& token) {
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
      // An UNTIL without a REPEAT innermost closes nothing, so the other blocks keep their count.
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

void LineAnalysis::ResetUnitSection() {
  while (!m_.routines.empty()) EndRoutine(ctx_);
  m_.withs.clear();
  m_.withHeader = false;
  m_.base = ModernState::Declarations{};
  m_.mode = Mode::kNormal;
}

void LineAnalysis::StartMainBody() {
  ProcedureTables& tables = ctx_.procedures;
  if (tables.inMainBody) return;
  tables.inMainBody = true;
}

// Marks the body before opening its block, while the block count still equals the one at the
// heading; Close compares with the same count to find the routine's END. With neither routine nor
// block open, the block is the main body.
void LineAnalysis::BeginBody(BlockKind kind) {
  if (!m_.routines.empty()) {
    ModernState::Routine& routine = m_.routines.back();
    if (!routine.body && routine.blocksAtHeading == m_.blocks.size()) routine.body = true;
  } else if (m_.blocks.empty()) {
    StartMainBody();
  }
  Open(kind);
}

void LineAnalysis::EndOfLine() {
  // The identifier a '.' on the next line may follow.
  if (qualifier_ != nullptr) m_.previousIdentifier.assign(TextOf(*qualifier_));
  // The tokens are refilled for the next line, so no pointer into them may stay.
  qualifier_ = nullptr;
  // A type keyword at the end of its line opens its body there; a helper's, once the
  // type it helps is named.
  if (m_.mode == Mode::kTypePending && !m_.pendingHelper &&
      (m_.pendingKind != model::TypeKind::kHelper || m_.pendingHelped)) {
    m_.mode = Mode::kNormal;
    OpenPendingTypeBody();
  }
  // A line end also ends a heading's name, unless another part is expected or a '<' is still open.
  if (m_.mode == Mode::kHeadingMore && !m_.headingExpectPart && m_.headingGeneric == 0) FinishHeadingName();
}

}  // namespace modern_detail

namespace {

// Starts from the comment state at the line's beginning, not the current one, so it can be run
// twice on a line.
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
    // The inserted text shifts what follows, so the mask is made anew; m.upper and m.tokens keep
    // the text before the insertion.
    BuildMask(ctx);
  }
  // Closed blocks are not subtracted yet: with 1 block open, a line that opens and closes another
  // is written at level 2, and CloseModernLine then sets 1.
  ctx.structure.level = wanted.structure ? static_cast<std::int16_t>(levelBefore + m.lineOpens) : 0;
}

void CloseModernLine(RunContext& ctx) {
  const bool structure = ctx.options.showStructure || ctx.options.showProgramFlow;
  ctx.structure.level = structure ? static_cast<std::int16_t>(ctx.modern.blocks.size()) : 0;
}

}  // namespace corvex
