// The modern dialect's uses of names in program text: the routine a call names, its
// page reference, and the use for the variable index.
#include <algorithm>

#include "modern/line_analysis.h"
#include "modern/resolution.h"
#include "modern/routines.h"
#include "book/outside_calls.h"
#include "driver/run_context.h"
#include "output/listing_facts.h"

namespace corvex::modern_detail {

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
      if (form == CallForm::kQualified) qualifier = Qualifier().empty() ? CastBefore() : Qualifier();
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
    if (ctx_.declarations.names.MayHoldEnds(length, name[0], name[length - 1])) {
      const std::size_t before = ctx_.usages.nodes.size();
      RecordUsage(ctx_, name);
      // The whole line number, past the list's 16 bits.
      if (ctx_.usages.nodes.size() > before) {
        if (m_.useLines.size() < before) m_.useLines.resize(before, 0);
        m_.useLines.resize(ctx_.usages.nodes.size(), static_cast<std::int32_t>(ctx_.reader.listedLines));
      }
    }
  }
}

std::string_view LineAnalysis::CastBefore() const {
  // ".NAME" after "TYPE(...)" on the line: the name before the parentheses.
  if (index_ < 2 || !IsSymbol(tokens_[index_ - 1], '.') || !IsSymbol(tokens_[index_ - 2], ')')) return ".";
  int depth = 0;
  for (std::size_t k = index_ - 1; k-- > 0;) {
    const Token& token = tokens_[k];
    if (IsSymbol(token, ')')) ++depth;
    if (IsSymbol(token, '(') && --depth == 0) {
      return k > 0 && tokens_[k - 1].kind == TokenKind::kIdentifier && tokens_[k - 1].word == Word::kNone
                 ? TextOf(tokens_[k - 1])
                 : std::string_view(".");
    }
  }
  return ".";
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

}  // namespace corvex::modern_detail
