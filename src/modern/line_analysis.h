#pragma once

// The state machine of the modern dialect's line analysis, shared by the files that
// implement it: analysis.cpp (the walk over a line's tokens, blocks, statements),
// declarations.cpp (declaration parts, uses clauses), calls.cpp (the uses of names),
// headings.cpp (type bodies, routine headings and their directives),
// with_statements.cpp (WITH statements) and statement_skim.cpp (the first pass's
// reading of routine bodies). Nothing outside them uses it.

#include <string>
#include <string_view>
#include <vector>

#include "modern/analysis.h"
#include "modern/tokens.h"

namespace corvex {

struct RunContext;

namespace modern_detail {

using Mode = ModernState::Mode;
using Section = ModernState::Section;
using BlockKind = ModernState::BlockKind;

// What one line's analysis may do, by the options.
struct Wanted {
  bool headings;      // headings, calls and page references
  bool structure;     // the structure level
  bool declarations;  // declarations, uses and scopes
};

inline bool IsHeadingWord(Word word) {
  return word == Word::kProcedure || word == Word::kFunction || word == Word::kConstructor ||
         word == Word::kDestructor || word == Word::kOperator;
}

inline bool IsVisibility(Word word) {
  return word == Word::kPrivate || word == Word::kProtected || word == Word::kPublic ||
         word == Word::kPublished || word == Word::kStrict || word == Word::kAutomated;
}

class LineAnalysis {
 public:
  LineAnalysis(RunContext& ctx, Wanted wanted);
  void Run();
  // The first pass's reading of a line that begins among statements (statement_skim.cpp):
  // false when the line is to be read by Run.
  bool Skim();
 private:
  // Whether a line's tokens from here on may be skimmed (see Skim).
  bool Skimming();
  void RunFrom(std::size_t first);
  std::string_view TextOf(const Token& token) const;
  // The token as written (TextOf is upper case).
  std::string_view SpellingOf(const Token& token) const;
  ModernState::Name NameOf(const Token& token) const;
  bool IsSymbol(const Token& token, char c) const { return token.kind == TokenKind::kSymbol && token.symbol == c; }
  const Token* Next() const { return index_ + 1 < tokens_.size() ? &tokens_[index_ + 1] : nullptr; }
  bool NextIsSymbol(char c) const { return Next() != nullptr && IsSymbol(*Next(), c); }
  void Remember(const Token& token);
  // The identifier before the '.' of a qualified name (see Remember), or empty.
  std::string_view Qualifier() const;
  // For a name after "TYPE(...).", TYPE (a cast, or a function's call); else ".".
  std::string_view CastBefore() const;
  void Forget() {
    qualifier_ = nullptr;
    m_.previousIdentifier.clear();
  }
  // A conditional directive: 'I', 'E' or 'N' (see TokenKind::kDirective).
  void Condition(const Token& token);
  // The {$DEFINE X} and {$UNDEF X} of the line before byte `end` not yet taken.
  void TakeDefines(std::size_t end);
  ModernState::Declarations& Current() { return m_.blocks.empty() ? m_.base : m_.blocks.back().inner; }
  bool InTypeBody() const { return !m_.blocks.empty() && m_.blocks.back().kind == BlockKind::kTypeBody; }
  bool InStatements() { return Current().section == Section::kStatements; }

  // --- blocks ---------------------------------------------------------------------
  void Open(BlockKind kind);
  void OpenTypeBody(const std::string& owner, const std::string& spelling, model::TypeKind kind);
  void Close();
  // --- tokens -----------------------------------------------------------------------
  void Take(const Token& token);
  // Inside BEGIN, TRY, CASE and REPEAT blocks and the initialization section.
  void Statement(const Token& token);
  void StatementWord(const Token& token);

  // In a declaration part, a section of the unit, or a type body.
  void Declaration(const Token& token);
  void DeclarationSymbol(ModernState::Declarations& d, char c);
  // A record's variant part (CASE ... OF in a record).
  void VariantName(ModernState::Declarations& d, const Token& token);
  void VariantSymbol(ModernState::Declarations& d, char c);
  void NewSection(ModernState::Declarations& d, Section section);
  void DeclareNames(ModernState::Declarations& d, bool typeFollows);
  // A name of the variable index, on the line it stands on.
  void DeclareClassic(const ModernState::Name& name);
  // Declared names wait for the type after their ':' (TakeType), which they are then
  // declared with: in the model, and where uses may see them.
  void AwaitType(std::vector<ModernState::Name>& names, model::DeclarationKind kind, bool inModel, bool typeFollows);
  void TakeType(const Token& token);
  void DeclareTyped();
  // A unit's section keyword: what was left open before it is given up.
  void ResetUnitSection();
  void StartMainBody();
  // BEGIN or ASM in a declaration part: a routine's body, or the main program's.
  void BeginBody(BlockKind kind);

  // --- types ------------------------------------------------------------------------
  void PendingType(ModernState::Declarations& d, model::TypeKind kind);
  void QualifiedTypeName(const ModernState::Declarations& d, std::string& key, std::string& spelling) const;
  void OpenPendingTypeBody();
  void TypePending(const Token& token);
  void Heritage(const Token& token);
  // --- headings ---------------------------------------------------------------------
  void StartHeading(Word word, bool classMethod);
  void HeadingName(const Token& token);
  void HeadingMore(const Token& token);
  void FinishHeadingName();
  void HeadingRest(const Token& token);
  void AppendSignature(const Token& token);
  void StartParameterGroup();
  void EndParameterGroup();
  void DeclareParameters(bool typeFollows);

  // After the ';' of a heading: its directives, then what follows.
  void Directive(const Token& token);
  void DirectiveArgs(const Token& token);
  void FinishHeading();

  // The unit's heading (PROGRAM, UNIT, LIBRARY, PACKAGE) or a uses clause.
  void StartClause(ModernState::Clause clause, model::FileKind kind);
  void Clause(const Token& token);
  void EndClauseName();

  // --- WITH statements (with_statements.cpp) ----------------------------------------
  bool IsWord(const Token& token, std::string_view word) const;
  // A token among statements, before it is taken: reads a WITH's expressions up to its
  // DO, and ends the WITH statements whose simple statement it ends.
  void WithBefore(const Token& token);
  void ReadWithHeader(const Token& token);
  // After it is taken: ends the WITH statements whose block it closed.
  void WithAfter();

  // --- uses -------------------------------------------------------------------------
  void Use(const Token& token);
  // The number of arguments after the name at index_, when the line shows them all, or -1.
  int Arguments() const;
  void EndOfLine();

  RunContext& ctx_;
  ModernState& m_;
  Wanted wanted_;
  std::vector<Token>& tokens_;
  const std::string& upper_;
  std::size_t index_ = 0;
  // The last identifier met on this line, while only a '.' has followed it; before
  // one is met, m_.previousIdentifier holds the one the last line left.
  const Token* qualifier_ = nullptr;
  // Where the line's next {$DEFINE} or {$UNDEF} is looked for (npos: none is there).
  std::size_t defineFrom_ = std::string::npos;
};


}  // namespace modern_detail
}  // namespace corvex
